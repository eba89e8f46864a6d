// The scene selection: the list's rules (the countdown text, pages of eight, a fresh player's
// icons), one loading from a double tap, the login request answered by a loopback server, and
// the two dialogs of a failed play loading.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ScreensFixture.h"
#include "widgets/StrokeLabelTTF.h"
#include "engine/base/NotificationCenter.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "frontend/SceneIcoSprite.h"
#include "frontend/SceneSelectCell.h"
#include "frontend/SceneSelectLayer.h"
#include "media/LoopbackServer.h"
#include "progress/CannonUnlockLayer.h"
#include "progress/DailyRewardLayer.h"
#include "progress/MissonLayer.h"
#include "progress/SceneUnlockLayer.h"
#include "shell/LoadingController.h"
#include "shell/LoadingLayer.h"

namespace {

// Builds the selection from prepared user data and reads back its entries, icons and labels, then
// drives it by taps, notifications and HTTP answers. Ownership comes from the user's scene map and
// missions, so these are filled before the list is built; a later change needs a new screen or a
// refresh. Timed scenes are measured against the fixture's own clock value, which the tests move
// by hand. Answers and loadings arrive from other threads, so those tests run frames until the
// work is done before they look.
class SceneSelect : public ScreensTest {
 protected:
  SceneSelectLayer* select(SceneType t = kSceneSelect) { return dynamic_cast<SceneSelectLayer*>(show(t)); }
  // The icons row by row, as the player sees them left to right.
  static std::vector<SceneIcoSprite*> icons(SceneSelectLayer* s, int row) {
    std::vector<SceneIcoSprite*> out;
    engine::Node* container = s->getScrollView()->getContainer();
    // Cells with a positive y form the upper row and the rest the lower one. Nothing is sorted:
    // the result follows child order, so it reads left to right because the cells were added that
    // way.
    for (engine::Node* c : container->getChildren())
      if (auto* cell = dynamic_cast<SceneSelectCell*>(c))
        if ((row == 0) == (cell->getPositionY() > 0))
          for (engine::Node* i : cell->getChildren())
            if (auto* icon = dynamic_cast<SceneIcoSprite*>(i)) out.push_back(icon);
    return out;
  }
  // Writes -1, the value that scene 0 shows in a fresh player's entries, where a timed scene holds
  // the time of its unlocking. Naming an id twice just writes the same value again.
  void openScenes(std::initializer_list<int> ids) {
    for (int id : ids) user->sceneMap[id] = -1;
  }
};

TEST(SceneIcoRules, CountdownShowsWholeHoursAndMinutes) {
  // Seconds are dropped, not rounded: 3 h 5 min 59 s is 11159 s, which gives 3 whole hours and 359
  // s over, so 5 minutes. Negative time is held at 00:00.
  struct Case { long long seconds; const char* text; } cases[] = {
      {3 * 3600 + 5 * 60 + 59, "03:05"}, {0, "00:00"}, {59, "00:00"}, {60, "00:01"},
      {3600, "01:00"}, {86399, "23:59"}, {-5, "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(SceneIcoSprite::leftTimeText(c.seconds), c.text) << c.seconds;
}

TEST(SceneIcoRules, EightEntriesFitAPageAndNineScroll) {
  // One page of two rows of four is 650 wide, and each further column adds 165. Nine entries need
  // one more, 815; twelve need four, 650 + 660 = 1310; thirteen to sixteen fill the lower row at
  // no extra width, and the seventeenth starts another column, 1475.
  struct Case { size_t n; float width; } cases[] = {
      {1, 650}, {4, 650}, {8, 650}, {9, 815}, {12, 1310}, {16, 1310}, {17, 1475},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SceneSelectLayer::containerWidth(c.n), c.width) << c.n;
}

TEST_F(SceneSelect, AFreshPlayerSeesSceneZeroTheTwoLockedMissionScenesAndThePlus) {
  // The second argument is the scene that the mission asks for, and neither scene is owned yet.
  missionOn(0, 2);
  missionOn(1, 5);
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  using E = SceneSelectLayer::Entry;
  // Each entry is a scene id with its state: scene 0 is open at -1, the two mission scenes are
  // locked at 0, and the plus closes the list with the id -1.
  EXPECT_EQ(s->getEntries(), (std::vector<E>{{0, -1}, {2, 0}, {5, 0}, {-1, 0}}));
  std::vector<SceneIcoSprite*> row = icons(s, 0);
  ASSERT_EQ(row.size(), 4u);
  EXPECT_TRUE(icons(s, 1).empty());
  struct Want { int id; bool locked; bool flagged; } want[] = {{0, false, false}, {2, true, true}, {5, true, true}, {-1, false, false}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(row[k]->getSceneId(), want[k].id);
    EXPECT_EQ(row[k]->isLocked(), want[k].locked);
    EXPECT_EQ(row[k]->getChildByTag(SceneIcoSprite::kLockTag) != nullptr, want[k].locked);
    EXPECT_EQ(row[k]->getChildByTag(SceneIcoSprite::kFlagTag) != nullptr, want[k].flagged);
    // Columns are 165 apart from 77, so the four icons stand at 77, 242, 407 and 572.
    EXPECT_FLOAT_EQ(row[k]->getPositionX(), 77 + 165.0f * k);
    EXPECT_FLOAT_EQ(row[k]->getPositionY(), 82);
    // Every icon lies inside the list's window.
    engine::Rect box = row[k]->getBoundingBox();
    // The box is in the cell's coordinates while the view is in world ones, so both corners are
    // converted first. The comparisons allow one unit of rounding.
    engine::Vec2 lo = row[k]->getParent()->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY()));
    engine::Vec2 hi = row[k]->getParent()->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    engine::Rect view = s->getScrollView()->getViewRect();
    EXPECT_GE(lo.x, view.getMinX() - 1);
    EXPECT_LE(hi.x, view.getMaxX() + 1);
    EXPECT_LE(hi.y, view.getMaxY() + 1);
  }
  ASSERT_NE(s->getMissionCountLabel(), nullptr);
  EXPECT_EQ(s->getMissionCountLabel()->getString(), "3");  // three missions, none paid
  frames(2);
  shot("screens_scene_select.png");

  // A locked scene's icon offers its unlocking instead of a play; the plus and the unlock
  // buttons open the panels with nothing picked.
  struct Press { engine::Vec2 at; int scene; bool cannon; } presses[] = {
      {worldOf(row[1]), 2, false}, {worldOf(row[3]), -1, false}, {{490, 43}, -1, false}, {{310, 43}, -1, true}};
  // The mission button opens the board with the day's missions, tagged 302.
  tap(engine::Vec2(668, 436));
  frames(2);
  auto* board = dynamic_cast<MissonLayer*>(s->getChildByTag(SceneSelectLayer::kMissionPanelTag));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->getZOrder(), SceneSelectLayer::kPanelZ);
  shot("screens_scene_select_missions.png");
  // Has to go before the loop, which looks for its panels at this same z order and would find the
  // board as well.
  board->removeFromParent();
  for (const Press& p : presses) {
    SCOPED_TRACE(p.scene);
    tap(p.at);
    frames(2);
    EXPECT_EQ(type(), kSceneSelect);
    engine::Node* panel = nullptr;
    // Finds the panel by its z order and not its class, so a wrong kind of panel is caught by the
    // casts that follow.
    for (engine::Node* c : s->getChildren())
      if (c->getZOrder() == SceneSelectLayer::kPanelZ) panel = c;
    ASSERT_NE(panel, nullptr);
    if (p.cannon) {
      EXPECT_NE(dynamic_cast<CannonUnlockLayer*>(panel), nullptr);
    } else {
      auto* unlock = dynamic_cast<SceneUnlockLayer*>(panel);
      ASSERT_NE(unlock, nullptr);
      // front() on an empty list is undefined, so this has to stop the test first.
      ASSERT_FALSE(unlock->lockSceneIds.empty());
      // Nothing picked: the panel starts on its first locked scene.
      EXPECT_EQ(unlock->getCurrentSelectSceneId(), p.scene == -1 ? unlock->lockSceneIds.front() : p.scene);
    }
    if (p.scene == 2) shot("screens_scene_select_unlock.png");
    // Clears the way for the next tap, which would otherwise land on the open panel.
    panel->removeFromParent();
  }
}

TEST_F(SceneSelect, NineEntriesMakeTheList815WideAndTheNinthStartsPageTwo) {
  openScenes({1, 2, 3, 6, 7, 8, 9});  // with scene 0: eight scenes and the plus
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->getEntries().size(), 9u);
  EXPECT_FLOAT_EQ(s->getScrollView()->getContainer()->getContentSize().width, 815);
  // The first page takes four entries above (0, 1, 2, 3) and four below (6, 7, 8, 9). The ninth
  // goes back to the upper row in a fifth column, hence five icons over four.
  std::vector<SceneIcoSprite*> top = icons(s, 0), bottom = icons(s, 1);
  ASSERT_EQ(top.size(), 5u);
  ASSERT_EQ(bottom.size(), 4u);
  EXPECT_EQ(top[4]->getSceneId(), -1);  // the ninth, the plus, opens page two
  EXPECT_FLOAT_EQ(top[4]->getPositionX(), 77 + 165 * 4);
  EXPECT_EQ(bottom[0]->getSceneId(), 6);
  frames(2);
  shot("screens_scene_select_full.png");
}

TEST_F(SceneSelect, ATimedSceneCountsDownAndLocksWhenItsTimeIsUp) {
  const SceneInfo* row = Scene_Reader::getInstance()->getSceneInfo(3);
  ASSERT_NE(row, nullptr);
  // The scene must stay open for longer than the time to be left, or the unlocking computed below
  // would lie in the future.
  ASSERT_GT(row->lockAgain, 3 * 3600 + 6 * 60);
  const long long left = 3 * 3600 + 5 * 60 + 59;
  // Stores when the scene was unlocked, worked back from the time left. If lockAgain were 86400,
  // the unlocking would be 86400 - 11159 = 75241 s ago, leaving 11159 s, shown as 03:05.
  user->sceneMap[3] = static_cast<int>(now - (row->lockAgain - left));
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  std::vector<SceneIcoSprite*> row0 = icons(s, 0);
  ASSERT_EQ(row0.size(), 3u);  // scene 0, scene 3, the plus
  SceneIcoSprite* timed = row0[1];
  ASSERT_EQ(timed->getSceneId(), 3);
  EXPECT_FALSE(timed->isLocked());
  ASSERT_NE(timed->getLeftTimeLabel(), nullptr);
  EXPECT_EQ(timed->getLeftTimeLabel()->getString(), "03:05");
  ASSERT_NE(timed->getProgress(), nullptr);
  // The sweep shows the share already used up, not the share left: 75241 of 86400 would be about
  // 87.1 percent.
  EXPECT_NEAR(timed->getProgress()->getPercentage(), 100.0 * (row->lockAgain - left) / row->lockAgain, 0.1);
  frames(1);
  shot("screens_scene_select_timed.png");
  // A minute later the label follows the clock.
  now += 60;
  director->setRenderer(nullptr);  // a minute of frames, nothing to look at
  director->runFrames(clock, 1500);
  // Put back before the next picture, which needs a renderer. The label has lost 60 s by now:
  // 11099 s is 3 hours and 299 s, so 4 whole minutes.
  director->setRenderer(renderer.get());
  EXPECT_EQ(timed->getLeftTimeLabel()->getString(), "03:04");

  // Two seconds before the end: the sweep runs out, the icon locks itself and asks for a new
  // list, which leaves the scene out (the icon goes while its own sweep is finishing).
  user->sceneMap[3] = static_cast<int>(now - (row->lockAgain - 2));
  // Rebuilds the list from the changed map, so the icon is fetched again below and the old pointer
  // is not used any more.
  s->refreshTable();
  timed = icons(s, 0).at(1);
  ASSERT_EQ(timed->getSceneId(), 3);
  ASSERT_FALSE(timed->isLocked());
  // Added after the refresh, so the list was built from the owned scene; the mission must learn of
  // the lock from the running icon.
  missionOn(0, 3);
  // Three seconds pass the two that were left, so the scene has expired by the clock when the
  // frames run.
  now += 3;
  frames(60);
  EXPECT_EQ(user->missionMap[0].isLocked, 1) << "the mission learns its scene is locked";
  std::vector<SceneIcoSprite*> after = icons(s, 0);
  // Scene 0, scene 3 and the plus. Without the mission the expired scene would drop out and two
  // would remain.
  ASSERT_EQ(after.size(), 3u);  // still listed for its mission, now locked
  EXPECT_EQ(after[1]->getSceneId(), 3);
  EXPECT_TRUE(after[1]->isLocked());
  EXPECT_EQ(after[1]->getProgress(), nullptr);
}

TEST_F(SceneSelect, AnExpiredTimedSceneShowsOnlyForAMissionAndLocked) {
  // Two days count as expired as long as the table keeps scene 3 open for less than 172800 s.
  user->sceneMap[3] = static_cast<int>(now - 2 * 86400);
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  // Scene 0 and the plus; the expired scene is not listed while no mission asks for it.
  EXPECT_EQ(s->getEntries().size(), 2u);
  missionOn(0, 3);
  // A new screen is needed to pick up the mission, and the icons have to be read from this one.
  s = select(kSceneSelectBack);
  std::vector<SceneIcoSprite*> row0 = icons(s, 0);
  ASSERT_EQ(row0.size(), 3u);
  EXPECT_EQ(row0[1]->getSceneId(), 3);
  EXPECT_TRUE(row0[1]->isLocked());
  // An icon that is locked from the start carries no countdown.
  EXPECT_EQ(row0[1]->getLeftTimeLabel(), nullptr);
}

TEST_F(SceneSelect, ADoubleTapOnAnOpenSceneStartsOneLoading) {
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  SceneIcoSprite* first = icons(s, 0).at(0);
  // Starts from 0 so that the 1 expected at the end can come from nothing but the tap. The icon's
  // own scene id is 0, so the play's number is one higher.
  Game_Config::getGameConfig()->sceneId = 0;
  // Worked out once, while the icon is on stage, because the later taps come after the switch has
  // begun.
  const engine::Vec2 p = worldOf(first);
  tap(p);
  // Comparing this object shows a second loading that the screen type alone would hide.
  engine::Node* loading = SceneManager::getInstance()->getCurrentScene();
  ASSERT_NE(dynamic_cast<LoadingLayer*>(loading), nullptr);
  tap(p);  // before the switch has happened
  EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), loading);
  // Lets the switch happen, so the third tap falls on the loading screen at the same spot.
  frames(1);
  tap(p);
  EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), loading);
  EXPECT_EQ(type(), kPlayLoading);
  EXPECT_EQ(Game_Config::getGameConfig()->sceneId, 1);
}

TEST_F(SceneSelect, NetErrorWinsOverDownloadErrorAndRetryStartsTheLoadingAgain) {
  auto* nc = engine::NotificationCenter::getInstance();
  Game_Config::getGameConfig()->sceneId = 4;
  // Set through the switcher with no frame run, so both errors are waiting before the selection
  // gets its first chance to show one.
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelectBack);
  auto* s = dynamic_cast<SceneSelectLayer*>(SceneManager::getInstance()->getCurrentScene());
  ASSERT_NE(s, nullptr);
  // The download error is posted first, so the network error wins by rank and not by arriving
  // earlier.
  nc->postNotification(SceneSelectLayer::kDownloadError);
  nc->postNotification(SceneSelectLayer::kNetError);
  frames(2);
  CommonDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->titleText, "提示");
  EXPECT_EQ(d->messageText, "网络错误，请检查网络连接");
  EXPECT_FALSE(s->hasNetError());
  EXPECT_TRUE(s->hasDownloadError()) << "only the shown one is cleared";
  shot("screens_scene_select_net_error.png");
  tap(worldOf(d->menu_sure));
  frames(1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(type(), kSceneSelectBack);  // the list is live again

  // The second half uses another selection, so both the screen and the dialog pointers are taken
  // again.
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelectBack);
  s = dynamic_cast<SceneSelectLayer*>(SceneManager::getInstance()->getCurrentScene());
  nc->postNotification(SceneSelectLayer::kDownloadError);
  frames(2);
  d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->messageText, SceneSelectLayer::kDownloadErrorText);
  EXPECT_EQ(d->sureText, "确 定");
  EXPECT_EQ(d->cancelText, "取 消");
  EXPECT_FALSE(s->hasDownloadError());
  shot("screens_scene_select_download_error.png");
  // The loading is current right after the tap, with no frame between, and the scene number 4 set
  // at the start is still in force.
  tap(worldOf(d->menu_sure));
  EXPECT_EQ(type(), kPlayLoading);
  EXPECT_EQ(Game_Config::getGameConfig()->sceneId, 4) << "the retry plays the same scene";
}

TEST_F(SceneSelect, BackGoesToTheTitleUnlessSomethingIsOverTheList) {
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  auto* keys = director->getKeypadDispatcher();
  // A bare node at the panels' z order is enough to hold Back. It does not handle the key itself,
  // so it stays until it is removed by hand.
  engine::Node* panel = engine::Node::create();
  s->addChild(panel, SceneSelectLayer::kPanelZ);
  keys->dispatchBack();
  EXPECT_EQ(type(), kSceneSelect);
  panel->removeFromParent();
  CommonDialog::show("", "x", s, nullptr);
  keys->dispatchBack();  // the dialog's one answer, not the screen's Back
  EXPECT_EQ(type(), kSceneSelect);
  EXPECT_EQ(dialog(), nullptr);
  // The third press finds nothing above the list and reaches the screen.
  keys->dispatchBack();
  EXPECT_EQ(type(), kTitleBack);
}

TEST_F(SceneSelect, TheLoginRequestIsAnsweredByTheServer) {
  testsupport::LoopbackServer server;
  // The handler runs on a server thread while the test changes the answer and reads the requests,
  // so both are touched under this lock.
  std::mutex mutex;
  std::vector<std::string> seen;
  std::string answer;
  std::atomic<bool> holdAnswer{false};  // the server answers only once the test lets it
  server.http().Post("/api.php", [&](const httplib::Request& req, httplib::Response& res) {
    // Waits before taking the lock, so the test can still change the answer meanwhile. The limit
    // of 5000 naps of 1 ms keeps a failed test from holding the server thread for good.
    for (int i = 0; holdAnswer && i < 5000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(req.get_param_value("m") + " " + req.get_param_value("a") + " " + req.get_param_value("device_id"));
    res.set_content(answer, "application/json");
  });
  server.start();
  Settings::getInstance()->setOverride("Server", "SERVER_URL", server.url("/"));
  // The panel needs a filled day count together with enable at 1. An empty or absent count, enable
  // at 0, or a body that is not JSON all open nothing and must do no harm.
  struct Case { const char* body; bool panel; } cases[] = {
      {R"({"login_day_count":"3","enable":"1"})", true},
      {R"({"login_day_count":3,"enable":1})", true},  // numbers read as their text
      {R"({"login_day_count":"3","enable":"0"})", false},
      {R"({"login_day_count":"","enable":"1"})", false},
      {R"({"enable":"1"})", false},
      {"not json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    {
      std::lock_guard<std::mutex> lock(mutex);
      answer = c.body;
      seen.clear();
    }
    // The request goes out when a selection is shown with this flag off, so it is cleared before
    // each one.
    user->dailyRewardChecked = false;
    SceneSelectLayer* s = select();
    ASSERT_NE(s, nullptr);
    // Waits up to 5 s for the client to have nothing outstanding; the frames after it let the
    // screen act on the answer.
    ASSERT_TRUE(testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }, 5));
    frames(2);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Comparing the whole list checks the three parameters and also that exactly one request was
      // made.
      EXPECT_EQ(seen, (std::vector<std::string>{"main loginfuc screens-device"}));
    }
    DailyRewardLayer* panel = nullptr;
    // Counted as well as fetched, since the pointer alone would not reveal two panels on top of
    // each other.
    int panels = 0;
    for (engine::Node* child : s->getChildren())
      if (child->getZOrder() == SceneSelectLayer::kDailyRewardZ) {
        ++panels;
        panel = dynamic_cast<DailyRewardLayer*>(child);
      }
    EXPECT_EQ(panels, c.panel ? 1 : 0);
    EXPECT_EQ(s->getChildByTag(SceneSelectLayer::kTagOfflineNote), nullptr) << "the server answered";
    if (c.panel) {
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->currentDay(), 3);
      shot("screens_scene_select_daily_reward.png");
    }
  }
  // An answer that comes after the player has left the screen opens nothing.
  {
    std::lock_guard<std::mutex> lock(mutex);
    // This answer would open the panel if the player had stayed, so its absence below is due to
    // leaving.
    answer = R"({"login_day_count":"3","enable":"1"})";
  }
  user->dailyRewardChecked = false;
  // Raised before the selection is shown, so the answer cannot arrive ahead of the move to the
  // title.
  holdAnswer = true;
  // Holds a reference of its own, which keeps the left screen alive so that its children can be
  // inspected afterwards.
  engine::RefPtr<SceneSelectLayer> gone(select());
  show(kTitle);
  holdAnswer = false;
  ASSERT_TRUE(testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }, 5));
  frames(2);
  for (engine::Node* child : gone->getChildren()) EXPECT_NE(child->getZOrder(), SceneSelectLayer::kDailyRewardZ);

  // Once the reward is checked the screen asks no more.
  user->dailyRewardChecked = true;
  {
    std::lock_guard<std::mutex> lock(mutex);
    seen.clear();
  }
  select(kSceneSelectBack);
  // Neither check is enough alone: a request already answered is no longer pending but would be in
  // the list, and one still on its way would be pending but not yet listed.
  EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0);
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_TRUE(seen.empty());
}

TEST_F(SceneSelect, NoServerLeavesALineSayingWhyNoDailyRewardComes) {
  Settings::getInstance()->setOverride("Server", "SERVER_URL",
                                       "http://127.0.0.1:" + std::to_string(testsupport::refusedPort()) + "/");
  // With the flag on, no request would be sent and no line would have a reason to appear.
  user->dailyRewardChecked = false;
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }, 5));
  frames(2);
  auto* note = dynamic_cast<StrokeLabelTTF*>(s->getChildByTag(SceneSelectLayer::kTagOfflineNote));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->getString(), SceneSelectLayer::kDailyRewardOfflineText);
  // On the bottom row, on screen and clear of the two unlock buttons.
  // Drawn around its position by its own anchor (the node's box starts at the position).
  const engine::Size ns = note->getContentSize();
  const engine::Vec2 na = note->getStrokeAnchor();
  // The left edge is the position less the anchor's share of the width. A note 200 wide at x 680
  // with anchor 0.5 spans 580 to 780, inside the window and right of the 550 required below.
  const engine::Rect box(note->getPositionX() - ns.width * na.x, note->getPositionY() - ns.height * na.y, ns.width,
                         ns.height);
  EXPECT_GE(box.getMinX(), 0.0f);
  EXPECT_LE(box.getMaxX(), 800.0f);
  EXPECT_LT(box.getMaxY(), 78.0f) << "under the list";
  EXPECT_GT(box.getMinX(), 490.0f + 60) << "right of the scene unlock button";
  EXPECT_FALSE(user->dailyRewardChecked) << "asked again next time";
  shot("screens_scene_select_offline.png");
}

}  // namespace

namespace {

// The road back from a failed play loading: the resource server is down for a fish picture the
// device lacks, the scene selection says so, and its retry plays once the server is up.
class FailedPlayLoading : public SceneSelect {
 protected:
  // Swaps the loading's inputs for small ones, so that a single fish resource is all a play has to
  // fetch.
  void SetUp() override {
    SceneSelect::SetUp();
    loadingHooks = LoadingController::defaultHooks();
    // The controller is handed a pointer to this member and not a copy, so changes to the hooks
    // below still count and the member must live until TearDown unhooks it.
    LoadingController::setHooks(&loadingHooks);
    LoadingHooks& h = loadingHooks;
    h = LoadingController::defaultHooks();
    h.readPaths = [] { return true; };
    h.readSceneTables = [] {};
    // The one resource that the loading finds missing; the test later serves its sheet and its
    // picture.
    h.sceneFishResources = [] { return std::vector<FishResourceNames>{{"reef.plist", ""}}; };
    h.sceneBackgrounds = [] { return std::vector<int>{}; };
    // The controller is shared between tests, so progress left by an earlier one is dropped.
    LoadingController::getInstance()->resetForTests();
    // The folder where the test expects the downloaded files, searched so that the loading can
    // find them there.
    fu->addSearchPath(dir + "/AllFishes");
  }
  void TearDown() override {
    // The thread is running only if the test got as far as starting it. The stop has to come
    // before the join, because listening blocks until then, and destroying an unjoined thread
    // would end the whole program.
    if (up.joinable()) {
      server.stop();
      up.join();
    }
    // Unhooked before the fixture, and the hooks in it, goes away.
    LoadingController::setHooks(nullptr);
    LoadingController::getInstance()->resetForTests();
    SceneSelect::TearDown();
  }
  // Frames (with the network's answers) until the switcher shows `want`.
  bool runUntil(SceneType want, double seconds = 20) {
    // Measured in real time, because the network's answers do not follow the test clock.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The type can already be right while no screen exists yet, so both are waited for.
    while (type() != want || SceneManager::getInstance()->getCurrentScene() == nullptr) {
      if (std::chrono::steady_clock::now() > end) return false;
      director->runFrames(clock, 1);
      // Gives the network threads time to work between frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Two more frames let the screen just reached put up its dialog.
    frames(2);
    return true;
  }
  LoadingHooks loadingHooks;
  httplib::Server server;
  // Runs the server's blocking listen call; not joinable until a test starts it.
  std::thread up;
};

TEST_F(FailedPlayLoading, TheDownloadErrorDialogRetriesOnceTheServerIsUp) {
  int port = 0;
  {
    testsupport::LoopbackServer down;  // a port that answered once and now refuses
    down.start();
    // Read while the server is up. Leaving the block closes it, and the number is used again
    // later, so the address in the settings stays right for both the failure and the retry.
    port = down.port();
  }
  Settings::getInstance()->setOverride("Server", "RESOURCE_URL",
                                       "http://127.0.0.1:" + std::to_string(port) + "/img/");
  SceneSelectLayer* s = select();
  ASSERT_NE(s, nullptr);
  tap(worldOf(icons(s, 0).at(0)));
  ASSERT_EQ(type(), kPlayLoading);
  // The refused download has to bring the player back to the selection by itself, with no tap in
  // between.
  ASSERT_TRUE(runUntil(kSceneSelectBack));
  CommonDialog* d = dialog();
  ASSERT_NE(d, nullptr) << "the player is told, not left on a dead screen";
  EXPECT_EQ(d->messageText, SceneSelectLayer::kDownloadErrorText);
  shot("screens_failed_play_loading.png");

  // A sheet with an empty frames dictionary is enough here, as the test follows the files and not
  // what is drawn from them.
  const std::string sheet = "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict/></dict></plist>";
  int served = 0;
  // The handler is in place before listening starts. matches[1] is the part of the path after
  // /img/, and a name other than the two expected gets a 404.
  server.Get("/img/(.*)", [&](const httplib::Request& req, httplib::Response& res) {
    ++served;
    if (req.matches[1] == "reef.plist") res.set_content(sheet, "application/xml");
    else if (req.matches[1] == "reef.png") res.set_content(std::string(64, 'p'), "image/png");
    else res.status = 404;
  });
  // Binding is separate from listening so that a taken port fails the test here, on its own
  // thread, before another is started.
  ASSERT_TRUE(server.bind_to_port("127.0.0.1", port));
  up = std::thread([this] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // Tapped once the server is running, since an earlier retry could be refused like the first
  // attempt.
  tap(worldOf(d->menu_sure));
  EXPECT_EQ(type(), kPlayLoading);
  ASSERT_TRUE(runUntil(kPlay));
  // At least two, the sheet and its picture; a repeated request would do no harm.
  EXPECT_GE(served, 2);
  EXPECT_TRUE(std::filesystem::exists(dir + "/AllFishes/reef.plist"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/AllFishes/reef.png"));
}

}  // namespace
