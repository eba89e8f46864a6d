// The application object's launch happens once.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"

using namespace engine;

namespace {
// Counts how often each hook is called. Launch reports success by returning true, which is also
// what both calls of run are expected to return.
struct App : Application {
  int launches = 0, background = 0, foreground = 0;
  bool applicationDidFinishLaunching() override {
    ++launches;
    return true;
  }
  void applicationDidEnterBackground() override { ++background; }
  void applicationWillEnterForeground() override { ++foreground; }
};
}  // namespace

TEST(ApplicationTest, LaunchRunsOnceAndTheInstanceIsKnown) {
  EXPECT_EQ(Application::getInstance(), nullptr);
  {
    App app;
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_TRUE(app.run());
    EXPECT_TRUE(app.run());  // a recreated surface must not launch the game twice
    EXPECT_EQ(app.launches, 1);
    Application::getInstance()->applicationDidEnterBackground();
    Application::getInstance()->applicationWillEnterForeground();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
  }
  EXPECT_EQ(Application::getInstance(), nullptr);
}
