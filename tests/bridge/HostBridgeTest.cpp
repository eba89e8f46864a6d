// The game's host calls over the desktop host.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostCallbacks.h"
#include "bridge/MyCCDevice.h"
#include "bridge/PlatformSupport.h"

namespace {

// Each test gets an empty folder named after the process id, and a bridge whose log lines and
// opened addresses land in vectors, so no real browser starts.
class DesktopHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("seabrisk_bridge_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    bridge = std::make_unique<DesktopHostBridge>(dir.string(), "test-channel");
    bridge->log = [this](const std::string& line) { logged.push_back(line); };
    bridge->urlOpener = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    HostBridge::setCurrent(bridge.get());
  }
  void TearDown() override {
    // The current host is a plain pointer to the fixture's bridge, so it is cleared before that
    // bridge is destroyed.
    HostBridge::setCurrent(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<DesktopHostBridge> bridge;
  std::vector<std::string> logged, opened;
};

TEST_F(DesktopHost, DeviceIdIsMadeOnceAndKept) {
  std::string id = PlatformSupport::getUniId();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(PlatformSupport::getUniId(), id);

  DesktopHostBridge restarted(dir.string());  // a new process on the same machine
  EXPECT_EQ(restarted.deviceId(), id);

  // The id lives in this folder; with it gone, the next bridge has nothing to read back and must
  // make a new one.
  std::filesystem::remove_all(dir);
  DesktopHostBridge other(dir.string());  // a fresh machine gets another id
  EXPECT_NE(other.deviceId(), id);
}

TEST_F(DesktopHost, DamagedDeviceIdFileIsReplaced) {
  std::filesystem::create_directories(dir);
  // One empty line, then a space and two control bytes: nothing here can serve as an id. The
  // second bridge below shows that the replacement was also written to disk.
  std::ofstream(dir / "device_id") << "\n \x01\x02\n";
  std::string id = bridge->deviceId();
  EXPECT_EQ(id.size(), 32u);
  DesktopHostBridge again(dir.string());
  EXPECT_EQ(again.deviceId(), id);
}

TEST_F(DesktopHost, FactsAndUnknownKeys) {
  EXPECT_EQ(PlatformSupport::getAppVersionName(), SEABRISK_VERSION_NAME);
  EXPECT_EQ(PlatformSupport::getSkyChannel(), "test-channel");
  // A sentinel value: an unknown key must return false and also leave the caller's string as it
  // was.
  std::string out = "untouched";
  EXPECT_FALSE(bridge->getStringByKey("NoSuchKey", &out));
  EXPECT_EQ(out, "untouched");
  EXPECT_FALSE(bridge->getStringByKey2("NoSuchKey", "x", &out));
}

TEST_F(DesktopHost, BrowserOpensOnlyWebLinks) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"http://example.test/download", true},
      {"HTTPS://example.test/a?b=c", true},
      {"https://", false},
      {"http:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.test", false},
      {"https://example.test/a b", false},
      {"https://example.test/\n--flag", false},
      {"", false},
  };
  // The scheme matches in either case, a host must follow the slashes, and a space or newline
  // refuses the whole address. The opener and isWebUrl must agree on each case.
  for (const Case& c : cases) {
    opened.clear();
    MyCCDevice::sharedDevice()->OpenUrlByBrowserView(c.url);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(DesktopHostBridge::isWebUrl(c.url), c.opens) << c.url;
  }
}

TEST_F(DesktopHost, PhoneCallIsLoggedWithPrintableNumber) {
  // The newline and the whole escape sequence, its printable "[K" included, must be gone, so the
  // number cannot break up the log line or steer a terminal.
  PlatformSupport::phoneCallNumber("400-123\n4567\x1b[K");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "phone call to 400-1234567");
}

TEST_F(DesktopHost, ClipboardCopyReachesSdl) {
  // SDL's clipboard works only while the video subsystem is up. The text it returns belongs to the
  // caller and goes back through SDL_free.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  PlatformSupport::clipBoardCopy("客服QQ 12345");
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "客服QQ 12345");
  SDL_free(text);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(NoHost, CallsAnswerNothing) {
  // Clears the host explicitly, so the result does not depend on which tests ran earlier.
  HostBridge::setCurrent(nullptr);
  EXPECT_EQ(PlatformSupport::getUniId(), "");
  EXPECT_EQ(PlatformSupport::getAppVersionName(), "");
  EXPECT_FALSE(PlatformSupport::checkInternetConnection());
  PlatformSupport::clipBoardCopy("x");  // must not crash without a host
  PlatformSupport::closeGonggao();
  MyCCDevice::sharedDevice()->OpenUrlByBrowserView("https://example.test");
  EXPECT_EQ(HostBridge::current(), nullptr);
}

}  // namespace

namespace {

TEST(HostCallbacksTest, HudCallReachesTheIndicatorOnceInstalled) {
  HostCallbacks::isShowHud(true);  // nothing installed: accepted, nothing happens
  std::vector<bool> shown;
  HostCallbacks::setHudHandler([&shown](bool v) { shown.push_back(v); });
  HostCallbacks::isShowHud(true);
  HostCallbacks::isShowHud(false);
  // The handler holds a reference to the local vector, so it must be removed before the test
  // returns. The call after it adds no third entry.
  HostCallbacks::setHudHandler(nullptr);
  HostCallbacks::isShowHud(true);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

}  // namespace
