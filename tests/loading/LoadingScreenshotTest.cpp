// The shipped program's loading screens, drawn offscreen: the bar follows the loading, and the
// play loading shows its tip under it. The pictures are kept under build/screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/TextureLoader.h"
#include "common/TargetProgram.h"

namespace fs = std::filesystem;

namespace {

fs::path buildDir() { return fs::path(SEABRISK_RESOURCES_DIR).parent_path(); }

int run(const std::string& args) {
  std::string cmd = testcommon::shellProgram((buildDir() / "host" / "desktop" / "seabrisk").string()) + " " + args +
                    " >/dev/null 2>&1";
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

struct Shot {
  engine::pvrccz::Image img;
  const unsigned char* at(int x, int yFromTop) const {
    return &img.rgba[(static_cast<size_t>(yFromTop) * img.width + x) * 4];
  }
};

class LoadingShots : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/seabrisk-shots-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::create_directories(buildDir() / "screenshots");
    engine::pvrccz::Image bar;
    ASSERT_TRUE(engine::decodeImageFile(std::string(SEABRISK_RESOURCES_DIR) + "/loadingPro_Bg.png", bar));
    ASSERT_TRUE(engine::decodeImageFile(std::string(SEABRISK_RESOURCES_DIR) + "/loadingPro_Pro.png", fill_));
    // The bar's centre, as the screen places it (design 800 by 480, y up).
    barRow_ = 480 - static_cast<int>(240 - 2 * bar.height - 45);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Shot shoot(const std::string& flags, int frames, const std::string& keep) {
    std::string png = dir_ + "/" + keep;
    EXPECT_EQ(run("--headless " + flags + " --frames " + std::to_string(frames) + " --data-dir '" +
                  dir_ + "/data' --screenshot '" + png + "'"),
              0);
    Shot s;
    EXPECT_TRUE(engine::decodeImageFile(png, s.img));
    std::error_code ec;
    fs::copy_file(png, buildDir() / "screenshots" / keep, fs::copy_options::overwrite_existing, ec);
    return s;
  }
  // Share of the fill picture's width that is lit on the bar's centre row.
  double filled(const Shot& s) const {
    if (s.img.width != 800 || s.img.height != 480) return -1;
    int lit = 0;
    for (int x = 0; x < 800; ++x) {
      const unsigned char* p = s.at(x, barRow_);
      if (p[2] >= 230 && p[1] >= 170 && p[0] < 140) ++lit;  // the fill's bright cyan
    }
    return static_cast<double>(lit) / fill_.width;
  }

  std::string dir_;
  engine::pvrccz::Image fill_;
  int barRow_ = 0;
};

TEST_F(LoadingShots, FirstLoadingBarFollowsTheSteps) {
  double early = filled(shoot("", 4, "loading_first_early.png"));
  double mid = filled(shoot("", 10, "loading_first.png"));
  double full = filled(shoot("", 19, "loading_first_full.png"));
  EXPECT_LT(early, 0.3);
  EXPECT_GT(mid, 0.3);
  EXPECT_LT(mid, 0.8);
  EXPECT_GT(full, 0.9);
  EXPECT_LT(early, mid);
}

TEST_F(LoadingShots, PlayLoadingShowsItsBarAndTip) {
  Shot s = shoot("--scene 1", 30, "loading_play.png");
  double part = filled(s);
  EXPECT_GT(part, 0.1);
  EXPECT_LT(part, 0.9);
  // The tip: white text under the bar, in the middle third of the screen.
  int white = 0;
  for (int y = barRow_ + 15; y < barRow_ + 50 && y < 480; ++y)
    for (int x = 266; x < 534; ++x) {
      const unsigned char* p = s.at(x, y);
      if (p[0] > 235 && p[1] > 235 && p[2] > 235) ++white;
    }
  EXPECT_GT(white, 100) << "no text under the bar";
}

}  // namespace
