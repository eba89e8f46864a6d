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

// Each DesktopHost case builds a DesktopHostBridge over a folder cleared beforehand and installs
// it as the current HostBridge, so the static calls of PlatformSupport and MyCCDevice end up in
// it. The bridge's log and URL opener are replaced by recorders, which lets a case check what was
// logged or opened. The id cases build further bridges over the same folder to play later starts,
// so an id can pass between them only through the disk. Two cases need no fixture: one clears the
// current host, the other drives HostCallbacks alone.
class DesktopHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folder;
    // cases within one process reuse the name, hence the removal next.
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
    // The current host is a raw pointer into `bridge`, so it is cleared before the fixture frees
    // the bridge.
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

  // This takes both id files at once; with one of them left the old id would come back.
  std::filesystem::remove_all(dir);
  DesktopHostBridge other(dir.string());  // a fresh machine gets another id
  EXPECT_NE(other.deviceId(), id);
}

TEST_F(DesktopHost, DamagedDeviceIdFileIsReplaced) {
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // deviceId runs.
  std::ofstream(dir / "device_id") << "\n \x01\x02\n";
  std::string id = bridge->deviceId();
  EXPECT_EQ(id.size(), 32u);
  DesktopHostBridge again(dir.string());
  EXPECT_EQ(again.deviceId(), id);
}

// The id is kept twice, and a new one is made only when both copies are gone; with a save in
// the folder that is never silent ("DeviceIdLost" names the id file).
TEST_F(DesktopHost, TheDeviceIdSurvivesTheLossOfOneFileAndIsNeverRemadeSilently) {
  const std::string id = "0ce8f74eea9eaa053321c92b7e2b5bdf";
  // Null leaves the file out, while "" writes an empty one.
  const char* kMissing = nullptr;
  struct Case {
    const char* name;
    const char* primary;  // the content of device_id, or null for no file
    const char* copy;     // of device_id.bak
    bool save;            // a cundang.plist in the folder
    bool kept;            // the id above comes back
  } cases[] = {
      {"both whole", "0ce8f74eea9eaa053321c92b7e2b5bdf\n", "0ce8f74eea9eaa053321c92b7e2b5bdf\n", true, true},
      {"no copy yet", "0ce8f74eea9eaa053321c92b7e2b5bdf\n", kMissing, true, true},
      {"file missing", kMissing, "0ce8f74eea9eaa053321c92b7e2b5bdf\n", true, true},
      {"file emptied", "", "0ce8f74eea9eaa053321c92b7e2b5bdf", true, true},
      {"file malformed", "zz\n", "0ce8f74eea9eaa053321c92b7e2b5bdf\n", true, true},
      {"upper case", "0CE8F74EEA9EAA053321C92B7E2B5BDF", "0ce8f74eea9eaa053321c92b7e2b5bdf\n", true, true},
      {"both malformed, a save", "zz\n", "0ce8f74eea9eaa053321c92b7e2b5bd", true, false},
      {"both missing, a save", kMissing, kMissing, true, false},
      {"both missing, no save", kMissing, kMissing, false, false},
  };
  // In the row with both files malformed the copy holds 31 digits, one short, and must not be
  // taken for an id.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (c.primary) std::ofstream(dir / "device_id") << c.primary;
    if (c.copy) std::ofstream(dir / "device_id.bak") << c.copy;
    if (c.save) std::ofstream(dir / "cundang.plist") << "<plist/>";
    DesktopHostBridge host(dir.string());
    host.log = [](const std::string&) {};
    const std::string got = host.deviceId();
    EXPECT_EQ(got.size(), 32u);
    EXPECT_EQ(got.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(got == id, c.kept) << got;
    // Starting from a value other than "" proves that an empty answer was written and not merely
    // left there.
    std::string lost = "untouched";
    EXPECT_TRUE(host.getStringByKey("DeviceIdLost", &lost));
    // Two rows expect the path, those where both copies are unusable beside a save. With no save a
    // new id is made as well, but the answer stays empty.
    EXPECT_EQ(lost, !c.kept && c.save ? (dir / "device_id").string() : std::string());
    // Both files now hold the id, so the next start finds it whichever one is lost next.
    for (const char* f : {"device_id", "device_id.bak"}) {
      std::ifstream in(dir / f);
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(line, got) << f;
    }
    // This also runs after the rows that reported a loss: the remade id is on disk by now, so the
    // following start reports none.
    DesktopHostBridge next(dir.string());
    EXPECT_EQ(next.deviceId(), got);
    EXPECT_TRUE(next.getStringByKey("DeviceIdLost", &lost));
    EXPECT_EQ(lost, "") << "a found id is not a lost one";
  }
}

TEST_F(DesktopHost, FactsAndUnknownKeys) {
  EXPECT_EQ(PlatformSupport::getAppVersionName(), SEABRISK_VERSION_NAME);
  EXPECT_EQ(PlatformSupport::getSkyChannel(), "test-channel");
  std::string out = "untouched";
  // A refused key leaves the output alone, so a default the caller put there survives.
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
  for (const Case& c : cases) {
    // The recorder grows with each call; without the clear, the second accepted link would count 2
    // instead of 1.
    opened.clear();
    MyCCDevice::sharedDevice()->OpenUrlByBrowserView(c.url);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(DesktopHostBridge::isWebUrl(c.url), c.opens) << c.url;
  }
}

TEST_F(DesktopHost, PhoneCallIsLoggedWithPrintableNumber) {
  // More than control characters go: "[" and "K" are printable, yet they are dropped along with
  // the ESC. The line break vanishes too, which joins 123 and 4567.
  PlatformSupport::phoneCallNumber("400-123\n4567\x1b[K");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "phone call to 400-1234567");
}

TEST_F(DesktopHost, ClipboardCopyReachesSdl) {
  // SDL's clipboard belongs to its video subsystem, which the fixture does not start.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  PlatformSupport::clipBoardCopy("客服QQ 12345");
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "客服QQ 12345");
  SDL_free(text);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(NoHost, CallsAnswerNothing) {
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
  // The handler refers to the local `shown`; left installed, a HUD call after this test would
  // write to a dead vector. Removing it also keeps the next call out of the record.
  HostCallbacks::setHudHandler(nullptr);
  HostCallbacks::isShowHud(true);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

}  // namespace
