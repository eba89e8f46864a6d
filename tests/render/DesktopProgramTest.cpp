// The desktop program run as it ships: flags, headless frames, screenshots, determinism.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/TextureLoader.h"
#include "common/TargetProgram.h"

namespace {

std::string program() {
  return (std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path() / "host" / "desktop" / "seabrisk").string();
}

struct ProgramRun {
  int status = -1;
  std::string out;
};

// env: variables for this run only. Mesa's GL driver keeps a few allocations to the end, so
// leak checks stay on the software path and GL runs switch them off.
ProgramRun run(const std::string& args, const std::string& env = "") {
  ProgramRun r;
  std::string cmd = env + " " + testcommon::shellProgram(program()) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class DesktopProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(program())) << program();
    std::string tmpl = (std::filesystem::temp_directory_path() / "seabrisk-desk-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

}  // namespace

TEST_F(DesktopProgram, FlagsAreCheckedBeforeAnythingOpens) {
  struct Case { std::string args; int status; const char* says; };
  const Case cases[] = {
      {"--help", 0, "--screenshot FILE"},
      {"--help", 0, "--scene N"},  // the game's own flags are listed beside the host's
      {"--frames", 2, "--frames needs"},
      {"--frames -3", 2, "--frames needs"},
      {"--frames 12x", 2, "--frames needs"},
      {"--seed banana", 2, "--seed needs"},
      {"--headless=vulkan", 2, "soft or gl"},
      {"--renderer vulkan", 2, "--renderer takes sdl or gles2"},
      {"--renderer", 2, "--renderer needs a value (--renderer NAME)"},
      {"--screenshot", 2, "--screenshot needs"},
      {"--data-dir", 2, "--data-dir needs"},
      // the game's flags: a scene must be a row of the scene table
      {"--headless --scene 11", 2, "not a scene of the table (scenes 1 to 10)"},
      {"--headless --scene abc", 2, "--scene needs a scene number, not 'abc'"},
      {"--headless --scene=0", 2, "--scene needs a scene number"},
      {"--headless --scene -1", 2, "--scene needs a scene number"},
      {"--headless --scene 99999999999", 2, "--scene needs a scene number"},
      {"--headless --scene", 2, "--scene needs a value"},
      {"--headless --server-url", 2, "--server-url needs a value"},
      {"--headless --resource-url=", 2, "--resource-url needs a URL"},
  };
  for (const Case& c : cases) {
    ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

// What a slip on the command line gets: the reason, the list of flags and status 2, before
// any window, sound or file is opened.
TEST_F(DesktopProgram, BadCommandLinesAreRefusedWithTheListOfFlags) {
  const std::string big = dir + "/big.txt";
  std::ofstream(big) << "wait 1\n";
  std::filesystem::resize_file(big, (size_t(32) << 20) + 1);  // one byte past the limit (sparse)
  const std::string data = " --data-dir '" + dir + "/data'";
  struct Case { std::string args; const char* says; };
  const Case cases[] = {
      {"--frmes 5", "unknown flag --frmes (did you mean --frames?)"},
      {"--headless --colour blue", "unknown flag --colour"},
      {"--headless extra", "'extra' is not a flag"},
      {"--headless --frames 5 6", "'6' is not a flag"},
      {"-x", "'-x' is not a flag"},
      {"--", "'--' is not a flag"},
      {"--stats=yes", "--stats takes no value"},
      {"--headless=", "--headless= needs a value"},
      {"--headless --script '" + dir + "'", "is not a regular file"},
      {"--headless --script /dev/zero", "the script /dev/zero is not a regular file"},
      {"--headless --script '" + big + "'", "is larger than 32 MiB"},
      {"--headless --script '" + dir + "/missing'", "no such file"},
  };
  for (const Case& c : cases) {
    ProgramRun r = run(c.args + data);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    if (c.args.find("--script") == std::string::npos) {
      EXPECT_NE(r.out.find("usage: seabrisk [flags]\n  --headless"), std::string::npos) << c.args << "\n" << r.out;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/data")) << "a refused run touches nothing";
}

// Started where there is no display and without --headless, the program says so and fails,
// instead of playing on in a window nobody sees.
TEST_F(DesktopProgram, WithoutADisplayAWindowRunSaysSoAndFails) {
  ProgramRun r = run("--frames 5 --data-dir '" + dir + "/data'", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no display to open a window on"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

// A headless run opens the sound device only when asked: SDL's disk driver writes its file
// only when the device opens.
TEST_F(DesktopProgram, HeadlessOpensTheSoundDeviceOnlyWithSound) {
  for (bool sound : {false, true}) {
    const std::string device = dir + (sound ? "/with.raw" : "/without.raw");
    ProgramRun r = run(std::string("--headless --frames 30") + (sound ? " --sound" : "") + " --data-dir '" + dir + "/data'",
                       "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + device + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(std::filesystem::exists(device), sound) << (sound ? "--sound" : "no --sound") << "\n" << r.out;
  }
}

TEST_F(DesktopProgram, HeadlessRunsWriteTheLastFrameAndRepeatExactly) {
  std::string a = dir + "/a.png", b = dir + "/b.png", data = dir + "/data";
  auto r1 = run("--example --headless --frames 20 --seed 7 --data-dir '" + data + "' --screenshot '" + a + "'");
  ASSERT_EQ(r1.status, 0) << r1.out;
  EXPECT_NE(r1.out.find("after 20 frames"), std::string::npos) << r1.out;
  EXPECT_TRUE(std::filesystem::is_directory(data));
  auto r2 = run("--example --headless --frames=20 --seed=7 --data-dir='" + data + "' --screenshot='" + b + "'");
  ASSERT_EQ(r2.status, 0) << r2.out;
  engine::pvrccz::Image img;
  ASSERT_TRUE(engine::decodeImageFile(a, img));
  EXPECT_EQ(img.width, 800);
  EXPECT_EQ(img.height, 480);
  // The clock steps by exactly the frame interval, so the same run gives the same pixels.
  EXPECT_EQ(slurp(a), slurp(b));
  auto r3 = run("--example --headless --frames 21 --seed 7 --data-dir '" + data + "' --screenshot '" + b + "'");
  ASSERT_EQ(r3.status, 0);
  EXPECT_NE(slurp(a), slurp(b));  // one frame later the fish have turned
}

TEST_F(DesktopProgram, OffscreenGlGivesTheSamePictureWithinTolerance) {
  std::string soft = dir + "/soft.png", gl = dir + "/gl.png";
  ASSERT_EQ(run("--example --headless --frames 10 --data-dir '" + dir + "' --screenshot '" + soft + "'").status, 0);
  auto r = run("--example --headless=gl --frames 10 --data-dir '" + dir + "' --screenshot '" + gl + "'",
               "ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(r.status, 0) << r.out;
  engine::pvrccz::Image a, b;
  ASSERT_TRUE(engine::decodeImageFile(soft, a));
  ASSERT_TRUE(engine::decodeImageFile(gl, b));
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  size_t far = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
    if (d > 60) ++far;
  }
  // Edges differ (filtering, rasterisation rules); the picture does not.
  EXPECT_LT(far, a.rgba.size() / 4 / 25) << far;
}

TEST_F(DesktopProgram, OurGles2BackendDrawsThePictureSdlsGlDraws) {
  const std::string gl = dir + "/gl.png", gles = dir + "/gles.png";
  ASSERT_EQ(run("--example --headless=gl --seed 7 --frames 10 --data-dir '" + dir + "' --screenshot '" + gl + "'",
                "ASAN_OPTIONS=detect_leaks=0")
                .status,
            0);
  auto r = run("--example --headless=gl --renderer gles2 --seed 7 --frames 10 --stats --data-dir '" + dir + "' --screenshot '" +
                   gles + "'",
               "ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("draw calls a frame:"), std::string::npos) << r.out;
  engine::pvrccz::Image a, b;
  ASSERT_TRUE(engine::decodeImageFile(gl, a));
  ASSERT_TRUE(engine::decodeImageFile(gles, b));
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  // Both rasterise on the same GL driver: only rounding tells them apart.
  size_t far = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 16) {
        ++far;
        break;
      }
  EXPECT_LT(far, a.rgba.size() / 4 / 1000) << far;
}

TEST_F(DesktopProgram, OurGles2BackendDrawsInARealWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs xvfb-run and xauth (Debian packages xvfb, xauth)";
  // The window's own GLES 2 context, and nothing else made current beside it.
  const std::string shot = dir + "/window.png";
  auto r = run("--example --renderer gles2 --frames 30 --data-dir '" + dir + "' --screenshot '" + shot + "'",
               "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1024x768x24'");
  if (r.status != 0 && r.out.find("Xvfb failed to start") != std::string::npos) GTEST_SKIP() << r.out;
  ASSERT_EQ(r.status, 0) << r.out;
  engine::pvrccz::Image img;
  ASSERT_TRUE(engine::decodeImageFile(shot, img));
  // The example's sea: mostly blue, not the black of a frame drawn into the wrong context.
  size_t blue = 0, n = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4 * 101, ++n) blue += img.rgba[i + 2] > img.rgba[i] + 30;
  EXPECT_GT(blue, n / 2) << blue << " of " << n;
}

TEST_F(DesktopProgram, AWindowRunUnderTheDummyDriverStillQuitsAfterItsFrames) {
  std::string shot = dir + "/w.png";
  // Window runs keep a few bytes of the video and desktop libraries to the end; the leak
  // checks belong on the offscreen runs above.
  auto r = run("--example --frames 3 --data-dir '" + dir + "' --screenshot '" + shot + "'",
               "SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(DesktopProgram, HeadlessNonePlaysWithoutDrawingAndReportsFrameTimes) {
  std::string data = dir + "/data";
  // 150 frames of 0.04 s pass the player's first 3-second save: the game ran, nothing drew.
  auto r = run("--headless=none --frames 150 --stats --seed 3 --data-dir '" + data + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(data + "/cundang.plist")) << r.out;
  ASSERT_NE(r.out.find("frame times over 150 frames"), std::string::npos) << r.out;
  for (const char* row : {"logic", "drawing"}) {
    size_t at = r.out.find(std::string("  ") + row + " ");
    ASSERT_NE(at, std::string::npos) << row << "\n" << r.out;
    double mean = -1, p50 = -1, p99 = -1, worst = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at + 2 + std::strlen(row), "%lf %lf %lf %lf", &mean, &p50, &p99, &worst), 4)
        << r.out;
    EXPECT_GE(p50, 0) << row;
    EXPECT_LE(p50, p99) << row;
    EXPECT_LE(p99, worst) << row;
    EXPECT_LE(mean, worst) << row;
    // The first loading takes time; a frame that draws nothing may well print as 0.000 ms.
    if (std::string(row) == "logic") {
      EXPECT_GT(worst, 0) << row;
    }
  }
  EXPECT_NE(r.out.find("frames a second"), std::string::npos) << r.out;
}

TEST_F(DesktopProgram, HeadlessNoneRefusesAScreenshotItCannotTake) {
  std::string shot = dir + "/none.png";
  for (const std::string& args : {"--headless=none --frames 3 --screenshot '" + shot + "'",
                                  "--screenshot '" + shot + "' --frames 3 --headless=none"}) {
    auto r = run(args + " --data-dir '" + dir + "'");
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("--headless=none draws none"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(shot));
  }
}
