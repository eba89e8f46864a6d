// The desktop program driven by scripts, headless, the way a player goes: launch to play and
// back, the settings across a restart, the guide on a first play only; the script parser's
// errors; and a session recorded in a real window (under Xvfb) replayed twice to the same pixels.
// Every run's screenshots are kept in build/screenshots/road_<run>_*.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "common/TargetProgram.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureLoader.h"
#include "core/MissionEntity.h"
#include "progress/MissionGenerater.h"
#include "progress/SaveWriter.h"
#include "progress/User.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::path(SEABRISK_RESOURCES_DIR).parent_path();
const fs::path kScripts = fs::path(SEABRISK_SOURCE_DIR) / "tests" / "road" / "scripts";

struct ProgramRun {
  int status = -1;
  std::string out;
};

const std::string kProgram = (kBuild / "host/desktop/seabrisk").string();

// Runs a command in `cwd` (where a script's shots land). env: variables for this run only.
ProgramRun runShell(const fs::path& cwd, const std::string& command, const std::string& env = "") {
  ProgramRun r;
  const std::string cmd = "cd '" + cwd.string() + "' && " + env + " " + command + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

ProgramRun runProgram(const fs::path& cwd, const std::string& args) {
  return runShell(cwd, testcommon::shellProgram(kProgram) + " " + args);
}

std::string slurp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Image {
  engine::pvrccz::Image img;
  // The pixel at a design point (y up) as one number, for comparisons.
  uint32_t at(int x, int y) const {
    const size_t i = (size_t(img.height - 1 - y) * img.width + x) * 4;
    return uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2];
  }
};

::testing::AssertionResult load(const fs::path& path, Image& out) {
  if (!engine::decodeImageFile(path.string(), out.img)) return ::testing::AssertionFailure() << "no picture " << path;
  if (out.img.width != 800 || out.img.height != 480) return ::testing::AssertionFailure() << "not 800 x 480: " << path;
  return ::testing::AssertionSuccess();
}

// The box (design points) where two pictures differ; empty when they are the same.
struct Box {
  int x0 = 800, y0 = 480, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};
Box difference(const Image& a, const Image& b) {
  Box box;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      }
  return box;
}

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    std::string tmpl = (fs::temp_directory_path() / "seabrisk-road-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A fresh working folder for one run; its data folder is `data` below it unless given.
  fs::path runDir(const std::string& name) {
    fs::path d = dir / name;
    fs::create_directories(d);
    return d;
  }
  // Plays a script headless; the run's shots are kept as road_<name>_<shot>.
  ProgramRun play(const std::string& name, const std::string& script, const fs::path& data, uint32_t seed = 11) {
    const fs::path cwd = runDir(name);
    ProgramRun r = runProgram(cwd, "--headless --seed " + std::to_string(seed) + " --data-dir '" + data.string() +
                                "' --script '" + (kScripts / script).string() + "'");
    keepShots(cwd, name);
    return r;
  }
  static void keepShots(const fs::path& cwd, const std::string& name) {
    const fs::path out = kBuild / "screenshots";
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& e : fs::directory_iterator(cwd))
      if (e.path().extension() == ".png")
        fs::copy_file(e.path(), out / ("road_" + name + "_" + e.path().filename().string()),
                      fs::copy_options::overwrite_existing, ec);
  }
  // The user defaults a run left in its data folder, read the way the game reads them.
  static engine::UserDefault* defaultsIn(const fs::path& data) {
    engine::FileUtils::getInstance()->setWritablePath(data.string() + "/");
    engine::UserDefault::purgeForTests();
    return engine::UserDefault::getInstance();
  }
  fs::path dir;
};

TEST_F(Road, BadScriptLinesStopTheRunWithTheirLineNumber) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"wait 3\n# a comment\ntapp 1 2\n", 3, "unknown command 'tapp'"},
      {"wait many\n", 1, "wait takes one count of frames"},
      {"wait -2\n", 1, "wait takes one count of frames"},
      {"\n\ntap 400\n", 3, "tap takes a point"},
      {"tap 1 2 3\n", 1, "tap takes a point"},
      {"tap nan 4\n", 1, "tap takes a point"},
      {"hold 1 2\n", 1, "hold takes X Y FRAMES"},
      {"drag 1 2 3 4 0\n", 1, "drag takes X1 Y1 X2 Y2 FRAMES"},
      {"drag 1 2 3 4 90000000\n", 1, "drag takes X1 Y1 X2 Y2 FRAMES (1 to 10000)"},
      {"key home\n", 1, "key takes back or menu"},
      {"wait 1\nshot\n", 2, "shot takes a file name"},
      {"expect-screen\n", 1, "expect-screen takes one screen name"},
      {"quit now\n", 1, "quit takes nothing"},
      {"wait-screen Game_Scene\n", 1, "wait-screen takes a screen name and the most frames"},
      {"wait 99999999\nwait 99999999\n", 2, "the script runs past"},
  };
  const fs::path cwd = runDir("bad");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream(cwd / "bad.txt") << c.script;
    ProgramRun r = runProgram(cwd, "--headless --script bad.txt --data-dir data");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("bad.txt:" + std::to_string(c.line) + ": " + c.says), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(cwd / "data")) << "nothing starts before the script reads well";
  }
  ProgramRun r = runProgram(cwd, "--headless --script missing.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("cannot read the script missing.txt"), std::string::npos) << r.out;
  r = runProgram(cwd, "--headless --record rec.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("--record"), std::string::npos) << r.out;
}

TEST_F(Road, AWrongScreenFailsTheRunAndSaysWhatIsUp) {
  const fs::path cwd = runDir("expect");
  std::ofstream(cwd / "expect.txt") << "wait 3\nexpect-screen LoadingLayer\nexpect-screen 1\nwait 2\n"
                                       "expect-screen SceneSelectLayer\nshot never.png\n";
  std::ofstream(cwd / "waiting.txt") << "wait-screen kFirstLoading 0\nwait-screen Game_Scene 4\nshot never.png\n";
  ProgramRun r = runProgram(cwd, "--headless --script expect.txt --data-dir data");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("expect.txt:5: expected the screen SceneSelectLayer at frame 5, but the running screen is "
                       "kFirstLoading (LoadingLayer)"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(cwd / "never.png")) << "the run stops at the failed step";

  r = runProgram(cwd, "--headless --script waiting.txt --data-dir data");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(r.out.find("waiting.txt:2: the screen Game_Scene did not come within 4 frames; the running screen is "
                       "kFirstLoading (LoadingLayer)"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(cwd / "never.png"));
}

TEST_F(Road, LaunchToPlayAndBackToTheSceneSelection) {
  ProgramRun r = play("launch", "launch_to_play.txt", dir / "launch-data");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* shot : {"01_first_loading.png", "02_title.png", "03_scene_select.png", "04_play_loading.png",
                           "05_play.png", "06_play_shots.png", "07_settings_over_play.png",
                           "08_back_to_scene_select.png"}) {
    Image img;
    EXPECT_TRUE(load(dir / "launch" / shot, img));
  }
  Image play, shots;
  ASSERT_TRUE(load(dir / "launch/05_play.png", play));
  ASSERT_TRUE(load(dir / "launch/06_play_shots.png", shots));
  EXPECT_FALSE(difference(play, shots).empty()) << "the sea moved and the cannon fired";
}

TEST_F(Road, TheSettingsPanelsValuesLastAcrossARestart) {
  const fs::path data = dir / "settings-data";
  ProgramRun r = play("settings_change", "settings_change.txt", data);
  ASSERT_EQ(r.status, 0) << r.out;
  struct Key {
    const char* name;
    float want;
  };
  const Key floats[] = {{"UserDefaultKey_BackgroundMusicVolume", 1}, {"UserDefaultKey_SoundEffectVolume", 0}};
  for (const Key& k : floats) EXPECT_EQ(defaultsIn(data)->getFloatForKey(k.name, -1), k.want) << k.name;
  EXPECT_TRUE(defaultsIn(data)->getBoolForKey("IsLowDevice", false));

  r = play("settings_reopen", "settings_reopen.txt", data);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const Key& k : floats) EXPECT_EQ(defaultsIn(data)->getFloatForKey(k.name, -1), k.want) << k.name;
  EXPECT_TRUE(defaultsIn(data)->getBoolForKey("IsLowDevice", false));

  // The reopened panel shows the sliders and the switch as they were left: the panel's rows
  // are the same pixels in both pictures.
  Image opened, changed, reopened;
  ASSERT_TRUE(load(dir / "settings_change/1_opened.png", opened));
  ASSERT_TRUE(load(dir / "settings_change/2_changed.png", changed));
  ASSERT_TRUE(load(dir / "settings_reopen/3_reopened.png", reopened));
  size_t moved = 0, kept = 0;
  for (int y = 130; y <= 350; ++y)
    for (int x = 180; x <= 620; ++x) {
      moved += opened.at(x, y) != changed.at(x, y);
      kept += changed.at(x, y) != reopened.at(x, y);
    }
  EXPECT_GT(moved, 500u) << "the sliders and the switch changed";
  EXPECT_EQ(kept, 0u) << "the reopened panel differs from the one closed";
}

TEST_F(Road, TheGuideShowsOnAFirstPlayAndNeverAgain) {
  const fs::path first = dir / "first-data", again = dir / "again-data";
  // Beside the first play, the same play by a player who has seen the guide: same seed, same
  // touches, only the key differs. The two run side by side.
  fs::create_directories(again);
  defaultsIn(again)->setBoolForKey("UserDefaultKey_FirstLogin", false);
  auto later = std::async(std::launch::async, [&] { return play("guide_later_play", "guide.txt", again); });
  ProgramRun r = play("guide_first_play", "guide.txt", first);
  ProgramRun r2 = later.get();
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r2.status, 0) << r2.out;
  EXPECT_FALSE(defaultsIn(first)->getBoolForKey("UserDefaultKey_FirstLogin", true)) << "cleared by the second page";
  EXPECT_FALSE(defaultsIn(again)->getBoolForKey("UserDefaultKey_FirstLogin", true));

  struct Page {
    const char* shot;
    Box within;  // where the guide draws on that page (design points)
  };
  const Page pages[] = {
      {"1_first_page.png", {460, 0, 770, 145}},    // the caption at (624, 120), the hand at (520, 55)
      // the frame at (533, 437) with the hand and the skill caption below it, the +/- caption
      // above the "-" button at (258, 64)
      {"2_second_page.png", {150, 40, 800, 480}},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.shot);
    Image a, b;
    ASSERT_TRUE(load(dir / "guide_first_play" / p.shot, a));
    ASSERT_TRUE(load(dir / "guide_later_play" / p.shot, b));
    const Box d = difference(a, b);
    ASSERT_FALSE(d.empty()) << "the later play showed the guide too";
    EXPECT_GE(d.x0, p.within.x0);
    EXPECT_GE(d.y0, p.within.y0);
    EXPECT_LE(d.x1, p.within.x1);
    EXPECT_LE(d.y1, p.within.y1);
  }
}

// F11 on a display without a window manager (nothing there carries out a full-screen request):
// the window itself must cover the screen, or the picture is drawn for a size it never got.
TEST_F(Road, F11WithoutAWindowManagerCoversTheScreenAndComesBack) {
  if (std::system("for p in xvfb-run xauth xdotool; do command -v $p >/dev/null 2>&1 || exit 1; done") != 0)
    GTEST_SKIP() << "needs xvfb-run, xauth and xdotool (Debian packages xvfb, xauth, xdotool)";
  const fs::path cwd = runDir("fullscreen");
  std::ofstream(cwd / "player.sh") << R"(
$SEABRISK_EMULATOR "$1" --data-dir f11-data --frames 250 > program.log 2>&1 & pid=$!
w=""; for i in $(seq 100); do w=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1); [ -n "$w" ] && break; sleep 0.1; done
[ -n "$w" ] || { echo "no window"; kill "$pid"; exit 1; }
# Each F11 is waited for by its effect (while the program runs: an emulated or loaded one is slow
# to get to the key), not by a fixed time.
settle() { for i in $(seq 300); do xdotool getwindowgeometry "$w" | grep Geometry > "$1"; cmp -s "$1" "$2" || return 0; sleep 0.2; done; }
sleep 2
xdotool getwindowgeometry "$w" | grep Geometry > before.txt
xdotool key --window "$w" F11
settle full.txt before.txt
xdotool key --window "$w" F11
settle back.txt full.txt
wait "$pid"
)";
  ProgramRun run = runShell(cwd, "xvfb-run -a -s '-screen 0 1024x768x24' sh player.sh '" + kProgram + "'",
                            "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 SEABRISK_EMULATOR='" SEABRISK_TARGET_EMULATOR "'");
  if (run.status != 0 && run.out.find("Xvfb failed to start") != std::string::npos)
    GTEST_SKIP() << "no virtual display could start here:\n" << run.out;
  ASSERT_EQ(run.status, 0) << run.out << slurp(cwd / "program.log");
  auto geometry = [&](const char* file) {
    std::string line = slurp(cwd / file);
    const size_t at = line.find("Geometry:");
    return at == std::string::npos ? line : line.substr(at + 10, line.find_first_of("\r\n", at) - at - 10);
  };
  EXPECT_EQ(geometry("before.txt"), "800x480");
  EXPECT_EQ(geometry("full.txt"), "1024x768") << "the window did not get the screen it is drawn for";
  EXPECT_EQ(geometry("back.txt"), "800x480");
}

// Records a short session in a real window on a virtual display (xdotool plays the player),
// then replays the recording headless twice with the same seed.
TEST_F(Road, ARecordedWindowSessionReplaysToTheSameFrames) {
  if (std::system("for p in xvfb-run xauth xdotool; do command -v $p >/dev/null 2>&1 || exit 1; done") != 0)
    GTEST_SKIP() << "needs xvfb-run, xauth and xdotool (Debian packages xvfb, xauth, xdotool) to record in a window";
  const fs::path cwd = runDir("record");
  // Window pixels of an 800 x 480 window: y counts from the top. The title comes at about 4.5 s.
  std::ofstream(cwd / "player.sh") << R"(
$SEABRISK_EMULATOR "$1" --seed 5 --data-dir rec-data --record session.txt --frames 200 > program.log 2>&1 & pid=$!
w=""; for i in $(seq 100); do w=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1); [ -n "$w" ] && break; sleep 0.1; done
[ -n "$w" ] || { echo "no window"; kill "$pid"; exit 1; }
sleep 5
xdotool mousemove --window "$w" 600 250 mousedown 1 mousemove --window "$w" 640 260 mouseup 1
sleep 0.4
xdotool mousemove --window "$w" 400 340 click 1
wait "$pid"
)";
  // Window runs keep a few bytes of the video libraries to the end: no leak checks there.
  ProgramRun rec = runShell(cwd, "xvfb-run -a -s '-screen 0 1024x768x24' sh player.sh '" + kProgram + "'",
                     "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 SEABRISK_EMULATOR='" SEABRISK_TARGET_EMULATOR "'");
  if (rec.status != 0 && rec.out.find("Xvfb failed to start") != std::string::npos)
    GTEST_SKIP() << "no virtual display could start here:\n" << rec.out;
  ASSERT_EQ(rec.status, 0) << rec.out << slurp(cwd / "program.log");
  const std::string session = slurp(cwd / "session.txt");
  ASSERT_NE(session.find("--seed 5"), std::string::npos) << session;
  EXPECT_TRUE(session.find("\ntap ") != std::string::npos || session.find("\ndown ") != std::string::npos)
      << "the player's touches are in the recording\n" << session;
  EXPECT_NE(session.find("\nexpect-screen "), std::string::npos) << session;

  auto replay = [&](const std::string& name) {
    return runProgram(cwd, "--headless --seed 5 --data-dir " + name + "-data --script session.txt --screenshot " +
                               name + ".png");
  };
  auto second = std::async(std::launch::async, replay, "replay2");
  for (const ProgramRun& r : {replay("replay1"), second.get()})
    ASSERT_EQ(r.status, 0) << "the replay ended on another screen than the session\n" << r.out << session;
  const std::string a = slurp(cwd / "replay1.png"), b = slurp(cwd / "replay2.png");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b) << "two replays of one recording drew different last frames";
  keepShots(cwd, "record");
}

// The player's save as the game reads it, on this test's side: the device is the data
// folder's, and `edit` may change the record before it is written back.
struct SaveReading {
  bool loaded = false;
  std::string date;
  std::map<int, MissionEntity> missions;
};
SaveReading readSave(const fs::path& data, const std::function<void(User&)>& edit = nullptr) {
  auto* fu = engine::FileUtils::getInstance();
  const std::string oldWritable = fu->getWritablePath();
  fu->setWritablePath(data.string() + "/");
  DesktopHostBridge host(data.string());
  HostBridge::setCurrent(&host);
  UserHooks userHooks = User::defaultHooks();
  User::setHooks(&userHooks);
  userHooks.periodicSave = nullptr;
  SaveReading r;
  {
    User u;
    r.loaded = u.loadFileFromDisk();
    if (edit) {
      edit(u);
      u.saveFileToDisk();
      SaveWriter::flushIfRunning();
    }
    r.date = u.missionDate;
    r.missions = u.missionMap;
  }
  User::setHooks(nullptr);
  HostBridge::setCurrent(nullptr);
  fu->setWritablePath(oldWritable);
  return r;
}

// A session recorded in a window plays on the real date: the day's missions and their
// progress go through it and through the ordinary launch after it unchanged.
TEST_F(Road, AWindowRecordingKeepsTheDaysMissionsAndTheirProgress) {
  if (std::system("for p in xvfb-run xauth; do command -v $p >/dev/null 2>&1 || exit 1; done") != 0)
    GTEST_SKIP() << "needs xvfb-run and xauth (Debian packages xvfb, xauth) to record in a window";
  const fs::path cwd = runDir("record-day"), data = cwd / "data";
  // Ordinary launches, in a window as a player starts the game.
  auto window = [&](const std::string& args) {
    std::ofstream(cwd / "player.sh") << "$SEABRISK_EMULATOR \"$1\" --data-dir data --server-url http://127.0.0.1:9/ --frames 200 "
                                     << args << " > program.log 2>&1\n";
    return runShell(cwd, "xvfb-run -a -s '-screen 0 1024x768x24' sh player.sh '" + kProgram + "'",
                    "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 SEABRISK_EMULATOR='" SEABRISK_TARGET_EMULATOR "'");
  };
  auto launch = [&](const std::string& name) {
    ProgramRun r = window("");
    EXPECT_EQ(r.status, 0) << name << "\n" << r.out << slurp(cwd / "program.log");
  };
  launch("the first launch");
  if (!fs::exists(data / "cundang.plist")) GTEST_SKIP() << "no virtual display could start here";
  const SaveReading first = readSave(data, [](User& u) {
    if (!u.missionMap.empty()) u.missionMap.begin()->second.missionProgress = 5;
  });
  ASSERT_TRUE(first.loaded);
  ASSERT_EQ(first.missions.size(), 3u);
  ASSERT_EQ(first.missions.begin()->second.missionProgress, 5);
  const std::string today = first.date;

  ProgramRun rec = window("--seed 5 --record session.txt");
  if (rec.status != 0 && rec.out.find("Xvfb failed to start") != std::string::npos)
    GTEST_SKIP() << "no virtual display could start here:\n" << rec.out;
  ASSERT_EQ(rec.status, 0) << rec.out << slurp(cwd / "program.log");
  const SaveReading recorded = readSave(data);
  EXPECT_EQ(recorded.date, today) << "the recording played on another day than today's";
  EXPECT_EQ(recorded.missions, first.missions) << "the recording lost the day's missions";
  EXPECT_NE(slurp(cwd / "session.txt").find("\nclock "), std::string::npos) << "the recording keeps its start time";

  launch("the launch after the recording");
  const SaveReading after = readSave(data);
  EXPECT_EQ(after.date, today);
  EXPECT_EQ(after.missions, first.missions) << "the ordinary launch after the recording lost the missions";
}

// Two games on one data folder would overwrite each other's saves: while one plays there, a
// second one says so and exits 2; once the first is gone the folder is free again.
TEST_F(Road, ASecondGameOnTheSameDataFolderDoesNotStart) {
  const fs::path cwd = runDir("two"), data = cwd / "data";
  fs::create_directories(data);
  const std::string dataArg = "--data-dir=" + data.string();
  std::vector<std::string> args = testcommon::emulatorArgv();  // in a cross build, the program runs through it
  for (const char* a : {kProgram.c_str(), "--headless=none", "--frames", "100000000", "--server-url",
                        "http://127.0.0.1:9/"})
    args.push_back(a);
  args.push_back(dataArg);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t first = -1;
  ASSERT_EQ(posix_spawn(&first, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  // The first game holds the lock once it has started: wait for that, not for a time.
  const std::string lockFile = (data / "seabrisk.lock").string();
  bool held = false;
  for (int i = 0; i < 60000 && !held; ++i) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      if (!held) ::flock(fd, LOCK_UN);
      ::close(fd);
    }
    if (!held) {
      int st;
      if (::waitpid(first, &st, WNOHANG) == first) break;  // it ended before it locked
      ::usleep(1000);
    }
  }
  ASSERT_TRUE(held) << "the first game never locked its data folder";
  ProgramRun second = runProgram(cwd, "--headless=none --frames 30 --server-url http://127.0.0.1:9/ " + dataArg);
  // Asked to end, a headless game quits through its record as a closed window does.
  ::kill(first, SIGTERM);
  int st = -1;
  ::waitpid(first, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st;
  EXPECT_EQ(second.status, 2) << second.out;
  EXPECT_NE(second.out.find("already playing on the data folder " + data.string()), std::string::npos) << second.out;
  EXPECT_FALSE(fs::exists(data / "cundang.plist.tmp")) << "the second game wrote nothing";

  ProgramRun third = runProgram(cwd, "--headless=none --frames 30 --server-url http://127.0.0.1:9/ " + dataArg);
  EXPECT_EQ(third.status, 0) << "the folder is free once the first game is gone\n" << third.out;
  // Another folder was never locked.
  ProgramRun other = runProgram(cwd, "--headless=none --frames 30 --server-url http://127.0.0.1:9/ --data-dir other");
  EXPECT_EQ(other.status, 0) << other.out;
}

}  // namespace
