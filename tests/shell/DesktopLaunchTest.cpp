// The shipped program starts the game itself: the first-loading screen, the start logged.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/TextureLoader.h"
#include "common/TargetProgram.h"

namespace {

// Runs the built desktop program as a child process and judges it by what it leaves behind: exit
// status, analytics log and screenshot. program() works out the binary's path from the resource
// folder, run() executes it through the shell and gathers its output, and the test reads the files
// from a temporary folder of its own.
std::string program() {
  return (std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path() / "host" / "desktop" / "seabrisk").string();
}

int run(const std::string& args, std::string* out) {
  FILE* p = popen((testcommon::shellProgram(program()) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  int st = pclose(p);
  // A child ended by a signal has no exit status, so it is reported as -1, which cannot equal the
  // 0 the test asks for.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(DesktopLaunch, StartsOnTheFirstLoadingScreen) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "seabrisk-launch-XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  std::string shot = dir + "/first.png", out;
  ASSERT_EQ(run("--headless --frames 5 --data-dir '" + dir + "/data' --screenshot '" + shot + "'", &out), 0) << out;

  std::ifstream log(dir + "/data/analytics.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find(" start key="), std::string::npos) << text;
  EXPECT_NE(text.find("channel=desktop"), std::string::npos) << text;

  engine::pvrccz::Image img;
  ASSERT_TRUE(engine::decodeImageFile(shot, img));
  ASSERT_EQ(img.width, 800);
  // The first screen is not left black: the loading screen sits on a sea-blue backdrop.
  const unsigned char* px = &img.rgba[0];
  // In the first pixel blue must beat red and exceed 40; a black pixel fails both checks.
  EXPECT_LT(px[0], px[2]);
  EXPECT_GT(px[2], 40);
  std::filesystem::remove_all(dir);
}

}  // namespace
