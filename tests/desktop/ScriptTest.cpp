// The script language of --script and --record: what a line becomes, the start time a
// recording writes and a replay takes, and the clock a session starts on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptDriver.h"

namespace fs = std::filesystem;

namespace {

using K = desktop::ScriptStep::Kind;

struct Tmp {
  fs::path dir;
  Tmp() {
    std::string t = (fs::temp_directory_path() / "seabrisk-script-XXXXXX").string();
    if (mkdtemp(t.data())) dir = t;
  }
  ~Tmp() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Script, EachCommandBecomesItsStepsAtItsFrame) {
  struct Case {
    const char* script;
    std::vector<std::pair<K, int>> steps;  // kind and frames after the step before
  } cases[] = {
      {"tap 1 2", {{K::Down, 0}, {K::Up, 0}, {K::End, 0}}},
      {"wait 4\ntap 1 2\nwait 3", {{K::Down, 4}, {K::Up, 0}, {K::End, 3}}},
      {"hold 10 20 7\ntap 1 1", {{K::Down, 0}, {K::Up, 7}, {K::Down, 0}, {K::Up, 0}, {K::End, 0}}},
      {"wait 2\nhold 10 20 0", {{K::Down, 2}, {K::Up, 0}, {K::End, 0}}},
      {"drag 0 0 10 0 2", {{K::Down, 0}, {K::Move, 1}, {K::Move, 1}, {K::Up, 0}, {K::End, 0}}},
      {"key back\nwait 1\nkey menu", {{K::KeyBack, 0}, {K::KeyMenu, 1}, {K::End, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<desktop::ScriptStep> steps;
    std::string err;
    ASSERT_TRUE(desktop::parseScript(c.script, steps, &err)) << c.script << ": " << err;
    ASSERT_EQ(steps.size(), c.steps.size()) << c.script;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].kind, c.steps[i].first) << c.script << " step " << i;
      EXPECT_EQ(steps[i].delay, c.steps[i].second) << c.script << " step " << i;
    }
  }
}

TEST(Script, TheClockLineGivesTheStartAndComesFirst) {
  struct Case {
    const char* script;
    bool ok;
    long long start;
  } cases[] = {
      {"tap 1 1", true, -1},
      {"# recorded\nclock 1767225600  # its start\ntap 1 1", true, 1767225600},
      {"clock 0", true, 0},
      {"tap 1 1\nclock 1767225600", false, -1},
      {"wait 3\nclock 1767225600", false, -1},
      {"clock -5", false, -1},
      {"clock 12x", false, -1},
      {"clock", false, -1},
      {"clock 99999999999999999999", false, -1},
  };
  for (const Case& c : cases) {
    std::vector<desktop::ScriptStep> steps;
    std::string err;
    int64_t start = 42;
    EXPECT_EQ(desktop::parseScript(c.script, steps, &err, &start), c.ok) << c.script << ": " << err;
    if (c.ok) {
      EXPECT_EQ(start, c.start) << c.script;
    }
  }
}

// A recording starts on the wall clock's time of day and writes it down; its replay starts on
// that time, not on the day the replay runs.
TEST(Script, ARecordingKeepsItsStartTimeAndTheReplayPlaysOnIt) {
  Tmp tmp;
  ASSERT_FALSE(tmp.dir.empty());
  const std::string rec = (tmp.dir / "session.txt").string();
  const long long before = std::time(nullptr);
  desktop::Options o;
  o.record = rec;
  o.seed = 9;
  desktop::SessionDriver recording;
  std::string err;
  ASSERT_TRUE(recording.setUp(o, &err)) << err;
  const long long after = std::time(nullptr);
  EXPECT_GE(recording.startUnix(), before);
  EXPECT_LE(recording.startUnix(), after);
  recording.finish(desktop::AppHooks());
  const std::string text = slurp(rec);
  EXPECT_NE(text.find("\nclock " + std::to_string(recording.startUnix()) + " "), std::string::npos) << text;

  // The same file a day later still starts where the session did.
  desktop::Options replay;
  replay.headless = desktop::Headless::None;
  replay.script = rec;
  desktop::SessionDriver again;
  ASSERT_TRUE(again.setUp(replay, &err)) << err;
  EXPECT_EQ(again.startUnix(), recording.startUnix());
  std::ofstream(tmp.dir / "old.txt") << "clock 1767225600\nwait 1\n";  // recorded a year ago
  replay.script = (tmp.dir / "old.txt").string();
  desktop::SessionDriver old;
  ASSERT_TRUE(old.setUp(replay, &err)) << err;
  EXPECT_EQ(old.startUnix(), 1767225600);

  // A script without a clock line starts on the wall clock too, never on a fixed date.
  std::ofstream(tmp.dir / "plain.txt") << "wait 1\n";
  desktop::Options plain;
  plain.headless = desktop::Headless::None;
  plain.script = (tmp.dir / "plain.txt").string();
  desktop::SessionDriver third;
  ASSERT_TRUE(third.setUp(plain, &err)) << err;
  EXPECT_GE(third.startUnix(), before);
}

}  // namespace
