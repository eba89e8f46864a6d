// The loading's steps, percentages and the download queue into "AllFishes".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/FileUtils.h"
#include "shell/LoadingController.h"

namespace fs = std::filesystem;

namespace {

// Real files in a temporary writable directory; what the loading asks of the rest of the game
// is written down in `log` so the order of the work can be checked.
class Loading : public ::testing::Test {
 protected:
  // The controller is a singleton, so the hooks go in first and the reset follows; every test then
  // begins at step 1 with its own directory and empty records.
  void SetUp() override {
    char tmpl[] = "/tmp/seabrisk-loading-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    loadingHooks_ = LoadingController::defaultHooks();
    LoadingController::setHooks(&loadingHooks_);
    LoadingHooks& h = loadingHooks_;
    h = LoadingController::defaultHooks();  // real folder creation and atomic file writes
    h.isPlayLoading = [this] { return play_; };
    h.requestVersion = [this] { log_.push_back("version"); };
    h.readTables = [this] { log_.push_back("tables"); };
    h.makeUser = [this] { log_.push_back("user"); };
    h.addSheet = [this](const std::string& s, GameType t) {
      log_.push_back((t == kGameTypeMenu ? "menu:" : "play:") + s);
    };
    h.dropSheets = [this](GameType t) { log_.push_back("drop:" + std::to_string(t)); };
    h.readPaths = [this] {
      log_.push_back("paths");
      return true;
    };
    h.readSceneTables = [this] { log_.push_back("scene tables"); };
    h.sceneFishResources = [this] { return fish_; };
    h.sceneBackgrounds = [this] { return backgrounds_; };
    // A name counts as present when it is listed as packaged or really lies in the download
    // folder. A file written by downloadFinished is therefore found by the next check without
    // further setup.
    h.isFileInDisk = [this](const std::string& n) {
      return packaged_.count(n) || fs::exists(downloads() + "/" + n);
    };
    h.isOnline = [this] { return online_; };
    h.resourceBaseUrl = [] { return std::string("http://127.0.0.1:9/img/"); };
    // Nothing is sent. The request is noted and stays in flight until the test itself calls
    // downloadFinished with the same tag, which lets it choose the moment and the outcome.
    h.startDownload = [this](const std::string& url, const std::string& tag) {
      requested_.push_back(url);
      tags_.push_back(tag);
    };
    c()->resetForTests();
  }
  // The hooks capture this fixture, so they are taken out before its members are destroyed. The
  // old writable path is put back before the directory goes.
  void TearDown() override {
    LoadingController::setHooks(nullptr);
    c()->resetForTests();
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    fs::remove_all(dir_);
  }
  static LoadingController* c() { return LoadingController::getInstance(); }
  std::string downloads() const { return dir_ + "/AllFishes"; }
  // Makes a file look fetched by an earlier loading; the content does not matter, since presence
  // is what isFileInDisk looks at.
  void putDownloaded(const std::string& name) {
    fs::create_directories(downloads());
    std::ofstream(downloads() + "/" + name) << "x";
  }
  int logCount(const std::string& entry) const {
    return static_cast<int>(std::count(log_.begin(), log_.end(), entry));
  }
  // Runs frames until the loading reports completion; returns how many calls that took.
  int runToEnd(std::vector<float>* percentages = nullptr, int limit = 500) {
    // The percentage is taken after each call, the completing one included, so the vector has as
    // many entries as the number returned. The limit turns a loading that does not end into -1.
    for (int n = 1; n <= limit; ++n) {
      bool done = c()->loadingPicResource();
      if (percentages) percentages->push_back(c()->getLoadingProcess());
      if (done) return n;
    }
    return -1;
  }

  std::string dir_, oldWritable_;
  LoadingHooks loadingHooks_;
  // play_ chooses between the first loading (false) and the play loading (true).
  bool play_ = false, online_ = true;
  std::vector<std::string> log_, requested_, tags_;
  std::vector<FishResourceNames> fish_;
  std::vector<int> backgrounds_;
  std::set<std::string> packaged_;
};

TEST_F(Loading, FirstLoadingStepsAndPercentages) {
  std::vector<float> p;
  // Sixteen steps, then six more calls before completion is reported, although the percentage is
  // already 100 after step 16.
  EXPECT_EQ(runToEnd(&p), 22);
  // Calls 1..16 are the steps; even steps do the work.
  const float expected[16] = {0, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60, 70, 70, 80, 80, 100};
  // p[i] belongs to call i + 1. The value moves on even calls: call 2 gives 20, call 3 still 20,
  // call 4 gives 30.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(p[i], expected[i]) << "call " << i + 1;
  EXPECT_EQ(log_, (std::vector<std::string>{"version", "tables", "menu:publicMenu.plist", "user",
                                            "menu:mission.plist",
                                            "menu:BottomTopButtonAnimation.plist",
                                            "menu:outsideMenu.plist",
                                            "menu:Paotai_In_WeaponFactory.plist"}));
  EXPECT_EQ(c()->getLoadingProcess(), 0) << "reset when complete";
}

TEST_F(Loading, PlayLoadingWithNothingToDownload) {
  play_ = true;
  std::vector<float> p;
  EXPECT_EQ(runToEnd(&p), 17) << "100 on step 16, done on the next frame";
  // Eight working steps share 100, so each is worth 12.5. The whole-number division gives odd
  // steps the value of the step before: step 5 is 12.5 * 2 = 25, and step 16 is 12.5 * 8 = 100.
  for (int step = 1; step <= 16; ++step)
    EXPECT_FLOAT_EQ(p[step - 1], 12.5f * (step / 2)) << "step " << step;
  EXPECT_EQ(log_.front(), "drop:1") << "the previous play's sheets go first";
  EXPECT_EQ(logCount("paths"), 1);
  EXPECT_EQ(logCount("scene tables"), 1);
  EXPECT_EQ(logCount("play:net.plist"), 1);
  EXPECT_EQ(logCount("play:task_anim_7.plist"), 1);
  EXPECT_FALSE(c()->hasNetError());
  EXPECT_TRUE(c()->failedDownloads().empty());

  // The next play drops this play's sheets first and does not read the paths again.
  log_.clear();
  // There is no reset in between: the second loading starts by itself from step 1, while the paths
  // flag outlives the first one.
  EXPECT_EQ(runToEnd(), 17);
  EXPECT_EQ(log_.front(), "drop:1");
  EXPECT_EQ(logCount("paths"), 0);
  EXPECT_TRUE(c()->isPathsLoaded());
}

TEST_F(Loading, TwoDownloadsMakeTenPercentSteps) {
  play_ = true;
  // An empty second name means that this fish has no animation sheet.
  fish_ = {{"fish_31.plist", ""}};
  packaged_ = {"fish_31.plist"};  // sheet packaged, picture missing
  backgrounds_ = {0};
  packaged_.insert("bg_1_frame.jpg");
  backgrounds_.push_back(6);  // bg_7_frame.jpg missing
  std::vector<float> p;
  // All sixteen steps pass without completion, because two downloads are still owed.
  for (int i = 0; i < 16; ++i) {
    ASSERT_FALSE(c()->loadingPicResource());
    p.push_back(c()->getLoadingProcess());
  }
  // Downloads share the scale with the eight working steps: 100 / (8 + 2) = 10. The steps bring 80
  // and each finished download another 10.
  EXPECT_FLOAT_EQ(c()->getStepSize(), 10.0f);
  EXPECT_FLOAT_EQ(p.back(), 80.0f);
  EXPECT_EQ(c()->pendingDownloads(), (std::vector<std::string>{"fish_31.png", "bg_7_frame.jpg"}));
  EXPECT_EQ(logCount("play:fish_31.plist"), 0) << "its picture is not on the device yet";

  // Step 17 is odd; step 18 starts the first download; nothing else starts while it runs.
  c()->loadingPicResource();
  c()->loadingPicResource();
  ASSERT_EQ(requested_, std::vector<std::string>{"http://127.0.0.1:9/img/fish_31.png"});
  for (int i = 0; i < 6; ++i) c()->loadingPicResource();
  EXPECT_EQ(requested_.size(), 1u) << "one download at a time";

  std::vector<char> body = {'P', 'N', 'G'};
  // Stands in for the end of the transfer. One call writes the file, adds a step to the percentage
  // and adds the sheet that was waiting for this picture.
  c()->downloadFinished("fish_31.png", true, &body);
  EXPECT_FLOAT_EQ(c()->getLoadingProcess(), 90.0f);
  EXPECT_TRUE(fs::exists(downloads() + "/fish_31.png"));
  EXPECT_EQ(logCount("play:fish_31.plist"), 1) << "the arriving picture completes the sheet";

  // A start needs an even step, so the second request may take more than one call; the counter
  // keeps a missing request from looping forever.
  int calls = 0;
  while (requested_.size() < 2 && calls++ < 4) c()->loadingPicResource();
  ASSERT_EQ(requested_.size(), 2u);
  EXPECT_EQ(tags_[1], "bg_7_frame.jpg");
  c()->downloadFinished("bg_7_frame.jpg", true, &body);
  EXPECT_FLOAT_EQ(c()->getLoadingProcess(), 100.0f);
  // The last download already brought 100, so the next call just reports completion.
  EXPECT_EQ(runToEnd(), 1);
  EXPECT_TRUE(c()->failedDownloads().empty());
}

TEST_F(Loading, QueueRulesForSheetsPicturesAnimationsAndBackgrounds) {
  play_ = true;
  putDownloaded("have_both.plist");
  putDownloaded("have_both.png");
  putDownloaded("sheet_only.plist");
  putDownloaded("anim_have.plist");
  fish_ = {
      {"have_both.plist", ""},          // both there: sheet added, nothing queued
      {"sheet_only.plist", ""},         // picture missing: queued, sheet waits for it
      {"neither.plist", "anim_need"},   // both missing, and its animation
      {"neither.plist", "anim_need"},   // a second kind with the same files queues nothing more
      {"", "anim_have"},                // empty base: nothing for sheet and picture
      {".plist", ""},                   // base empty too
      {"multi.part.plist", ""},         // base stops at the first "."
  };
  // Index 2 stands for bg_3_frame.jpg, as file numbers start at 1. The repeated 2 is queued once.
  backgrounds_ = {2, 2, 4};
  c()->loadingPicResource();
  // The second call is the first working step, and it builds the whole list.
  c()->loadingPicResource();
  // Fish come first in table order, each as sheet, picture, animation sheet, and the backgrounds
  // follow. An animation asks for a .plist and no picture of its own.
  EXPECT_EQ(c()->pendingDownloads(),
            (std::vector<std::string>{"sheet_only.png", "neither.plist", "neither.png",
                                      "anim_need.plist", "multi.plist", "multi.png",
                                      "bg_3_frame.jpg", "bg_5_frame.jpg"}));
  EXPECT_EQ(logCount("play:have_both.plist"), 1);
  EXPECT_EQ(logCount("play:sheet_only.plist"), 0);
  EXPECT_TRUE(fs::is_directory(downloads()));
  // Eight working steps and eight queued files make 16 shares of 6.25 each.
  EXPECT_FLOAT_EQ(c()->getStepSize(), 100.0f / 16);
  EXPECT_TRUE(c()->isDownloadListMade());
}

TEST_F(Loading, SheetDownloadedBeforeItsPictureIsAddedWhenThePictureArrives) {
  play_ = true;
  fish_ = {{"late.plist", ""}};
  std::vector<char> body = {'d'};
  // One budget of 40 calls serves both waits below.
  int guard = 0;
  while (requested_.empty() && guard++ < 40) c()->loadingPicResource();
  ASSERT_EQ(tags_.back(), "late.plist");
  c()->downloadFinished("late.plist", true, &body);
  // A sheet without its picture is held back even when it has just been written.
  EXPECT_EQ(logCount("play:late.plist"), 0) << "no picture yet";
  while (requested_.size() < 2 && guard++ < 40) c()->loadingPicResource();
  ASSERT_EQ(tags_.back(), "late.png");
  c()->downloadFinished("late.png", true, &body);
  // Exactly one: the sheet's own arrival and the picture's must not both add it.
  EXPECT_EQ(logCount("play:late.plist"), 1);
}

TEST_F(Loading, OfflineWithDownloadsStopsWithNetError) {
  play_ = true;
  online_ = false;
  fish_ = {{"gone.plist", ""}};
  EXPECT_FALSE(c()->loadingPicResource());
  // The second call makes the list, finds files to fetch and no network, and gives up by pushing
  // the percentage to 100 or more. That is what lets the following call complete.
  EXPECT_FALSE(c()->loadingPicResource());
  EXPECT_TRUE(c()->hasNetError());
  EXPECT_GE(c()->getLoadingProcess(), 100.0f);
  EXPECT_TRUE(c()->loadingPicResource()) << "ends on the next frame";
  EXPECT_TRUE(c()->hasNetError()) << "the screen reads it after completion";
  EXPECT_TRUE(requested_.empty());

  // Offline but with everything on the device: an ordinary loading.
  fish_.clear();
  // Still offline: the network matters when the list has entries. The new loading also clears the
  // error left by the last one.
  EXPECT_EQ(runToEnd(), 17);
  EXPECT_FALSE(c()->hasNetError());
}

TEST_F(Loading, FailedDownloadsAreCollectedAndTheOthersGoOn) {
  play_ = true;
  fish_ = {{"a.plist", ""}};  // a.plist and a.png
  backgrounds_ = {0};         // bg_1_frame.jpg
  std::vector<char> body = {'1'}, empty;
  struct Outcome {
    bool ok;
    // Matched by position with the queue: a.plist fails outright, a.png succeeds with no bytes,
    // bg_1_frame.jpg succeeds with one byte.
    const std::vector<char>* body;
  } outcomes[] = {{false, nullptr}, {true, &empty}, {true, &body}};
  size_t next = 0;
  bool done = false;
  for (int i = 0; i < 200 && !done; ++i) {
    done = c()->loadingPicResource();
    if (c()->downloadsInFlight().size() == 1) {
      // Keeps an unexpected fourth request from reading past the three outcomes.
      ASSERT_LT(next, 3u);
      c()->downloadFinished(tags_[next], outcomes[next].ok, outcomes[next].body);
      ++next;
    }
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(tags_, (std::vector<std::string>{"a.plist", "a.png", "bg_1_frame.jpg"}));
  // The empty a.png is not in the list: a completion reported as successful is not counted as
  // failed, even though no file was written.
  EXPECT_EQ(c()->failedDownloads(), std::vector<std::string>{"a.plist"});
  EXPECT_FALSE(fs::exists(downloads() + "/a.png")) << "an empty body writes nothing";
  EXPECT_TRUE(fs::exists(downloads() + "/bg_1_frame.jpg"));
}

TEST_F(Loading, UnsafeNamesAreNeverFetchedNorWritten) {
  play_ = true;
  fish_ = {{"../../evil.plist", ""}, {"ok.plist", ""}};
  packaged_ = {"ok.plist"};
  int guard = 0;
  bool done = false;
  std::vector<char> body = {'z'};
  while (!done && guard++ < 200) {
    done = c()->loadingPicResource();
    // Every request is answered with success, so a bad name would be written if it ever got this
    // far.
    if (!c()->downloadsInFlight().empty())
      c()->downloadFinished(c()->downloadsInFlight().front(), true, &body);
  }
  ASSERT_TRUE(done);
  // The base of "../../evil.plist" is empty (it stops at the first "."), so it asks for nothing.
  EXPECT_EQ(tags_, std::vector<std::string>{"ok.png"});

  struct Case {
    const char* name;
    // Two dots inside a longer name are fine; a name that is just dots, either kind of slash, a
    // line break or an empty name is refused.
    bool safe;
  } cases[] = {{"fish_1.png", true}, {"bg_3_frame.jpg", true}, {"a..b.png", true},
               {"", false},          {".", false},             {"..", false},
               {"x/y.png", false},   {"/etc/passwd", false},   {"..\\up.png", false},
               {"new\nline", false}};
  for (const auto& k : cases) EXPECT_EQ(LoadingController::isSafeFileName(k.name), k.safe) << k.name;

  // Written names are checked again at the last moment.
  EXPECT_FALSE(LoadingController::hooks().writeDownload("sub/../../x.png", body));
  EXPECT_FALSE(fs::exists(dir_ + "/x.png"));
  EXPECT_EQ(LoadingController::escapeForUrl("a b&c?.png"), "a%20b%26c%3F.png");
}

TEST_F(Loading, UnsafeQueuedNameCountsAsFailedWithoutARequest) {
  play_ = true;
  fish_ = {{"dir/fish.plist", ""}};  // base "dir/fish": a folder part
  bool done = false;
  // Refused names still have to use up their place in the queue, otherwise the loading would wait
  // for them and not complete.
  for (int i = 0; i < 100 && !done; ++i) done = c()->loadingPicResource();
  EXPECT_TRUE(done);
  EXPECT_TRUE(requested_.empty());
  EXPECT_EQ(c()->failedDownloads(), (std::vector<std::string>{"dir/fish.plist", "dir/fish.png"}));
}

TEST_F(Loading, StaleCompletionIsIgnored) {
  play_ = true;
  fish_ = {{"s.plist", ""}};
  // With the sheet packaged, s.png is the single download.
  packaged_ = {"s.plist"};
  int guard = 0;
  while (requested_.empty() && guard++ < 40) c()->loadingPicResource();
  float before = c()->getLoadingProcess();
  std::vector<char> body = {'q'};
  // A completion is matched by its tag. One that is not in flight changes neither percentage nor
  // disk, and the real download goes on waiting.
  c()->downloadFinished("other.png", true, &body);
  EXPECT_FLOAT_EQ(c()->getLoadingProcess(), before);
  EXPECT_FALSE(fs::exists(downloads() + "/other.png"));
  EXPECT_EQ(c()->downloadsInFlight(), std::vector<std::string>{"s.png"});
}

}  // namespace
