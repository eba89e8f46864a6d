// What a player relies on from one processor to the next (the ARM64 suite runs these under the
// emulator, the native suite as they are):
// - the content the game reads is byte for byte what the build machine made;
// - a session recorded with --record on x86-64 (fixtures/recorded-x86-64) replays to the screen,
//   gold, pearls, experience and level written beside it when it was recorded.
// In a cross build, ten minutes of seeded random play (--soak) end with the same figures here
// and on the build machine (soak-across.sh), and so does a save (save-across.sh).
// The committed save fixture loading with every value is tests/progress/SaveFixtureTest.cpp.
//
// To record the session again (only when the game deliberately plays differently), under Xvfb:
//   tests/portable/fixtures/recorded-x86-64/record.sh build
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "apisign/Md5.h"
#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "common/TargetProgram.h"
#include "engine/platform/FileUtils.h"
#include "progress/User.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::path(SEABRISK_RESOURCES_DIR).parent_path();
const fs::path kFixture = fs::path(SEABRISK_SOURCE_DIR) / "tests/portable/fixtures/recorded-x86-64";

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return "cannot start: " + command;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) out += "\n(exit status " + std::to_string(WEXITSTATUS(st)) + ")";
  return out;
}

// "name value" lines; '#' starts a comment.
std::map<std::string, std::string> readFigures(const fs::path& path) {
  std::map<std::string, std::string> m;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string k, v;
    if (words >> k >> v) m[k] = v;
  }
  return m;
}

// The player's figures in the save a run left in `data`, read as the game reads them.
std::map<std::string, std::string> savedFigures(const fs::path& data) {
  std::map<std::string, std::string> m;
  DesktopHostBridge device(data.string() + "/");
  HostBridge::setCurrent(&device);
  auto* fu = engine::FileUtils::getInstance();
  const std::string oldWritable = fu->getWritablePath();
  fu->setWritablePath(data.string() + "/");
  UserHooks userHooks = User::defaultHooks();
  User::setHooks(&userHooks);
  userHooks.periodicSave = nullptr;
  {
    User u;
    if (u.loadFileFromDisk()) {
      m["gold"] = std::to_string(u.getGold());
      m["pearls"] = std::to_string(u.getPearl());
      m["exp"] = std::to_string(u.getExp());
      m["level"] = std::to_string(u.getLevel());
    }
  }
  User::setHooks(nullptr);
  fu->setWritablePath(oldWritable);
  HostBridge::setCurrent(nullptr);
  return m;
}

// The screen a session ends on: its last expect-screen.
std::string lastScreen(const fs::path& session) {
  std::string last;
  std::ifstream in(session);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("expect-screen ", 0) == 0) last = line.substr(14);
  return last;
}

}  // namespace

TEST(CrossMachine, EveryContentFileReadsAsTheBuildMachineMadeIt) {
  // Written at build time by the build machine's own cmake (cmake/ResourceDigests.cmake), from
  // the native build's content in a cross build.
  std::ifstream list(kBuild / "resource-digests.txt");
  ASSERT_TRUE(list) << kBuild / "resource-digests.txt";
  auto* fu = engine::FileUtils::getInstance();
  int files = 0;
  for (std::string digest, name; list >> digest >> name; ++files) {
    const std::vector<unsigned char> data = fu->getDataFromFile((fs::path(SEABRISK_RESOURCES_DIR) / name).string());
    EXPECT_EQ(apisign::md5Hex(std::string(data.begin(), data.end())), digest) << name;
  }
  EXPECT_GT(files, 500) << "the content's list is short";
}

TEST(CrossMachine, ARecordedSessionReplaysToTheFiguresItWasRecordedWith) {
  const auto want = readFigures(kFixture / "figures.txt");
  ASSERT_EQ(want.size(), 6u) << "seed, screen, gold, pearls, exp, level";
  char tmpl[] = "/tmp/seabrisk-crossmachine-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl, data = dir / "data";
  // Undrawn: the figures are the play's, and the pictures of the two processors' SDL builds
  // are not the same bits anyway (docs/PORTABILITY.md).
  const std::string out =
      run("cd '" + dir.string() + "' && " + testcommon::shellProgram((kBuild / "host/desktop/seabrisk").string()) +
          " --headless=none --seed " + want.at("seed") + " --server-url http://127.0.0.1:9/ --data-dir '" +
          data.string() + "' --script '" + (kFixture / "session.txt").string() + "'");
  // Every expect-screen of the recording held, down to the last: the screen the session ended on.
  ASSERT_EQ(out.find("(exit status"), std::string::npos) << out;
  EXPECT_EQ(lastScreen(kFixture / "session.txt"), want.at("screen"));
  const auto got = savedFigures(data);
  ASSERT_FALSE(got.empty()) << "the replay left no save that loads";
  for (const char* k : {"gold", "pearls", "exp", "level"}) EXPECT_EQ(got.at(k), want.at(k)) << k;
  fs::remove_all(dir);
}

// Writes figures.txt from the save the recording session itself left (record.sh calls it).
TEST(CrossMachine, DISABLED_WriteFigures) {
  const char* data = std::getenv("SEABRISK_RECORDED_DATA");
  const char* seed = std::getenv("SEABRISK_RECORDED_SEED");
  if (!data || !seed) GTEST_SKIP() << "set SEABRISK_RECORDED_DATA and SEABRISK_RECORDED_SEED";
  const auto got = savedFigures(data);
  ASSERT_FALSE(got.empty()) << "no save that loads in " << data;
  const char* to = std::getenv("SEABRISK_FIGURES_OUT");
  std::ofstream out(to ? fs::path(to) : kFixture / "figures.txt");
  out << "# The session's own figures, from the save it left when it was recorded (record.sh)\n"
      << "seed " << seed << "\nscreen " << lastScreen(kFixture / "session.txt") << "\n";
  for (const auto& [k, v] : got) out << k << " " << v << "\n";
}
