// The installed game: `cmake --install` into a temporary prefix, the program run from another
// folder finds its resources beside its bin folder, plays headless and draws what the build's
// own program draws, writes nothing under the prefix; a second install changes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/render/PvrCcz.h"
#include "engine/render/TextureLoader.h"
#include "common/TargetProgram.h"

namespace fs = std::filesystem;

namespace {

// The resources folder must sit directly inside the build folder: /b/Resources gives /b. Both the
// install command and the path of the build's own program hang on this.
fs::path buildDir() { return fs::path(SEABRISK_RESOURCES_DIR).parent_path(); }

// A status of -1 means the command could not be started or did not exit normally, so it never
// passes for an exit code.
struct Shell {
  int status = -1;
  std::string out;
};

// The redirection added here binds to the last command of the string only: in "cd X && prog", what
// cd writes to standard error is not captured, what prog writes is.
Shell sh(const std::string& cmd) {
  Shell r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // The loop has read to end of file by now; closing the pipe earlier could kill a program that is
  // still writing. The result is a wait status, not an exit code, hence the unpacking.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Single quotes keep spaces and dollar signs literal for the shell. The path itself must hold no
// single quote, which would end the quoting early.
std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// A file that cannot be opened reads as an empty string, so two missing files compare equal.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every file under a folder with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> tree(const fs::path& root) {
  // Folders are entries too, with size 0, so an added empty folder shows up. Contents are not
  // compared: a rewrite of the same length shows only through its modification time.
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> t;
  for (const auto& e : fs::recursive_directory_iterator(root))
    t[fs::relative(e.path(), root).string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  return t;
}

// Googletest builds a new fixture for each test, so each one installs afresh into its own folder
// and may edit or move the prefix without disturbing the others.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "seabrisk-install-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and tmpl holds the
    // real folder name afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    prefix = dir / "prefix";
    Shell r = sh(std::string("'") + SEABRISK_CMAKE_COMMAND + "' --install " + q(buildDir()) + " --prefix " + q(prefix));
    ASSERT_EQ(r.status, 0) << r.out;
    firstInstall = r.out;
  }
  void TearDown() override { fs::remove_all(dir); }
  // The name keys the working folder, the data folder and the screenshot, so two runs in one test
  // share nothing. The resource root variable is removed so that the program has to find its
  // resources by itself; the fixed seed and frame count make the pictures of two runs comparable.
  Shell play(const fs::path& program, const std::string& name) {
    fs::path elsewhere = dir / ("cwd-" + name);
    fs::create_directories(elsewhere);
    return sh("cd " + q(elsewhere) + " && env -u SEABRISK_RESOURCE_ROOT " + testcommon::shellProgram(program.string()) +
              " --headless --frames 100 --seed 3 --server-url http://127.0.0.1:9/ --data-dir " +
              q(dir / ("data-" + name)) + " --screenshot " + q(dir / (name + ".png")));
  }
  fs::path dir, prefix;
  std::string firstInstall;
};

TEST_F(Installed, TheLayoutADesktopExpects) {
  const char* files[] = {"bin/seabrisk",
                         "share/seabrisk/Resources/toll.conf",
                         "share/seabrisk/Resources/Paotai_In_Game.plist",
                         "share/applications/org.seabrisk.seabrisk.desktop",
                         "share/metainfo/org.seabrisk.seabrisk.metainfo.xml",
                         "share/icons/hicolor/64x64/apps/org.seabrisk.seabrisk.png",
                         "share/icons/hicolor/128x128/apps/org.seabrisk.seabrisk.png",
                         "share/icons/hicolor/256x256/apps/org.seabrisk.seabrisk.png",
                         "share/seabrisk/screenshots/play.png",
                         "share/doc/seabrisk/fonts/FONTS.txt",
                         "share/doc/seabrisk/copyright",
                         "share/doc/seabrisk/changelog.gz",
                         "share/man/man6/seabrisk.6.gz"};
  for (const char* f : files) EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
  for (int size : {64, 128, 256}) {
    engine::pvrccz::Image icon;
    std::string name = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                       "/apps/org.seabrisk.seabrisk.png";
    // Stops at the first icon that does not decode, since the sizes below mean nothing without a
    // picture.
    ASSERT_TRUE(engine::decodeImageFile((prefix / name).string(), icon)) << name;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
  EXPECT_FALSE(fs::exists(prefix / "share/seabrisk/Resources/manifest")) << "the build's lists stay in the build";
  EXPECT_FALSE(fs::exists(prefix / "games")) << "the package's own layout is the package's only";
  std::string entry = slurp(prefix / "share/applications/org.seabrisk.seabrisk.desktop");
  // The newlines on both sides demand the whole line: "TryExec=seabrisk" or "Exec=seabrisk %U"
  // would not match.
  EXPECT_NE(entry.find("\nExec=seabrisk\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=org.seabrisk.seabrisk\n"), std::string::npos) << entry;
}

TEST_F(Installed, RunsFromAnotherFolderAndDrawsWhatTheBuildDraws) {
  // Taken after the install and before the first run, so any difference at the end comes from
  // running the program.
  auto before = tree(prefix);
  Shell installed = play(prefix / "bin/seabrisk", "installed");
  ASSERT_EQ(installed.status, 0) << installed.out;
  EXPECT_NE(installed.out.find("after 100 frames"), std::string::npos) << installed.out;
  Shell built = play(buildDir() / "host/desktop/seabrisk", "built");
  ASSERT_EQ(built.status, 0) << built.out;
  engine::pvrccz::Image shot;
  ASSERT_TRUE(engine::decodeImageFile((dir / "installed.png").string(), shot));
  EXPECT_EQ(shot.width, 800);
  EXPECT_EQ(shot.height, 480);
  // The title screen, not a blank or placeholder frame: many colours on it.
  std::map<uint32_t, int> colours;
  // Packs red, green and blue into one key and leaves alpha out: 255, 128, 0 becomes 0xFF8000.
  // Only the number of distinct keys is used, not the counts.
  for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4)
    ++colours[(uint32_t(shot.rgba[i]) << 16) | (uint32_t(shot.rgba[i + 1]) << 8) | shot.rgba[i + 2]];
  EXPECT_GT(colours.size(), 2000u);
  // Compares the PNG files byte for byte. The installed one has already decoded, so it is not
  // empty, and a missing built.png fails here.
  EXPECT_EQ(slurp(dir / "installed.png"), slurp(dir / "built.png")) << "the same resources, the same frame";
  EXPECT_TRUE(before == tree(prefix)) << "the installed program wrote under its prefix";
  EXPECT_TRUE(fs::exists(dir / "data-installed")) << "it writes its data where it is told";
}

TEST_F(Installed, ReadsTheTablesUnderItsOwnPrefixNotTheBuilds) {
  // A scene table of two scenes in the installed copy only: the installed program must see it.
  std::ofstream(prefix / "share/seabrisk/Resources/toll.conf")
      << "[1]\nTOLL_GATE_BACKGROUND = 1,2,3\n[2]\nTOLL_GATE_BACKGROUND = 4,5,6\n";
  // Scene 3 lies just past the two-row table, and the refusal quotes the range of the table that
  // was read, which tells the edited copy from the build's longer one.
  Shell refused =
      sh(testcommon::shellProgram((prefix / "bin/seabrisk").string()) + " --headless --scene 3 --data-dir " + q(dir / "d"));
  EXPECT_EQ(refused.status, 2) << refused.out;
  EXPECT_NE(refused.out.find("(scenes 1 to 2)"), std::string::npos) << refused.out;
  // The edited table travels with the folder, and the old prefix no longer exists, so a path fixed
  // at install time would lead nowhere. Nothing later in this test may use prefix.
  Shell moved = sh("mv " + q(prefix) + " " + q(dir / "elsewhere") + " && " + testcommon::shellProgram((dir / "elsewhere/bin/seabrisk").string()) +
                   " --headless --scene 3 --data-dir " + q(dir / "d"));
  EXPECT_NE(moved.out.find("(scenes 1 to 2)"), std::string::npos) << "any prefix: " << moved.out;
}

// A player's first start of the installed game: no server named anywhere (a fresh
// configuration folder), no sound device asked for. It plays through the title and the scene
// selection into a play without a failed request or a driver's complaint on standard error.
TEST_F(Installed, AFirstRunWithNoServerIsQuiet) {
  const fs::path script = dir / "road.txt";
  std::ofstream(script) << "wait-screen LoginLayer 500\nwait 70\ntap 400 142\nwait-screen SceneSelectLayer 100\n"
                           "wait 50\ntap 152 326\nwait-screen Game_Scene 1000\nwait 50\ntap 300 240\nwait 25\nquit\n";
  fs::create_directories(dir / "fresh-config");
  // The order of the inner redirections matters: standard error is first pointed at the pipe, then
  // standard output alone goes to /dev/null. Swapped, both would be discarded and the noise checks
  // would pass on empty text.
  Shell r = sh("cd " + q(dir) + " && (env -u SEABRISK_RESOURCE_ROOT -u SDL_AUDIODRIVER XDG_CONFIG_HOME=" +
               q(dir / "fresh-config") + " " + testcommon::shellProgram((prefix / "bin/seabrisk").string()) +
               " --headless --seed 4 --script " +
               q(script) + " --data-dir " + q(dir / "first") + " 2>&1 >/dev/null)");  // standard error only
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* noise : {"http [", "Failed", "ALSA", "audio:", "error"})
    EXPECT_EQ(r.out.find(noise), std::string::npos) << noise << " on standard error:\n" << r.out;
  // said once, not once a request
  const std::string offline = "no game server is set";
  // Must stop here when the text is absent: npos + 1 wraps to 0. With a first hit at 40, the next
  // search starts at 41 and finds only a repeat.
  ASSERT_NE(r.out.find(offline), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(offline, r.out.find(offline) + 1), std::string::npos) << r.out;
}

TEST_F(Installed, ASecondInstallChangesNothing) {
  auto before = tree(prefix);
  Shell again = sh(std::string("'") + SEABRISK_CMAKE_COMMAND + "' --install " + q(buildDir()) + " --prefix " + q(prefix));
  ASSERT_EQ(again.status, 0) << again.out;
  // Empty output would satisfy this check too, so the next one also requires that CMake reported
  // files as up to date.
  EXPECT_EQ(again.out.find("-- Installing:"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("-- Up-to-date:"), std::string::npos) << again.out;
  EXPECT_TRUE(before == tree(prefix));
}

TEST_F(Installed, VersionIsTheOneTheVersionCheckSends) {
  Shell v = sh(testcommon::shellProgram((prefix / "bin/seabrisk").string()) + " --version");
  EXPECT_EQ(v.status, 0);
  // An exact match on both output streams together, so even a stray warning fails it.
  EXPECT_EQ(v.out, std::string("seabrisk ") + SEABRISK_VERSION_NAME + "\n");
}

}  // namespace
