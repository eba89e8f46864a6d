// The play loading's downloads against a real HTTP server on 127.0.0.1: files land whole in
// "AllFishes", a cut transfer and a missing file count as failed and leave nothing behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "media/LoopbackServer.h"
#include "online/Settings.h"
#include "shell/LoadingController.h"

namespace fs = std::filesystem;

namespace {

TEST(LoadingDownloads, RealServerWholeCutAndMissingFiles) {
  // Starts from a new client, so nothing left by an earlier test in the same process can answer
  // here.
  engine::HttpClient::destroyInstance();
  testsupport::LoopbackServer server;
  const std::string sheet = "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict/></dict></plist>";
  // The part after "/img/" is captured and picks the answer: a whole file, a cut one, or 404.
  server.http().Get("/img/(.*)", [&](const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches[1];
    if (name == "reef.plist") {
      res.set_content(sheet, "application/xml");
    } else if (name == "reef.png") {
      // The reply promises 200000 bytes and sends 10000 per call. Offsets 0 to 40000 pass, so five
      // pieces go out, and the call at 50000 returns false: the client holds a quarter of the
      // promised length.
      res.set_content_provider(200000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset >= 50000) return false;  // the connection drops part-way
        std::string piece(10000, 'p');
        sink.write(piece.data(), piece.size());
        return true;
      });
    } else {
      res.status = 404;
    }
  });
  server.start();

  char tmpl[] = "/tmp/seabrisk-dl-XXXXXX";
  // The closing slash matters, because the paths below are made by plain joining: dir +
  // "AllFishes/" + name.
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  std::string oldWritable = engine::FileUtils::getInstance()->getWritablePath();
  engine::FileUtils::getInstance()->setWritablePath(dir);
  Settings::getInstance()->setOverride("Server", "RESOURCE_URL", server.url("/img"));

  LoadingHooks loadingHooks = LoadingController::defaultHooks();
  LoadingController::setHooks(&loadingHooks);
  LoadingHooks& h = loadingHooks;
  // resourceBaseUrl, startDownload and writeDownload keep their defaults, so the address, the
  // transfer and the file writing are the real ones.
  h = LoadingController::defaultHooks();
  std::vector<std::string> sheetsAdded;
  h.isPlayLoading = [] { return true; };
  h.readPaths = [] { return true; };
  h.readSceneTables = [] {};
  h.addSheet = [&](const std::string& s, GameType) { sheetsAdded.push_back(s); };
  h.dropSheets = [](GameType) {};
  h.isOnline = [] { return true; };
  h.isFileInDisk = [&](const std::string& n) { return fs::exists(dir + "AllFishes/" + n); };
  // One entry queues two files, reef.plist and then reef.png.
  h.sceneFishResources = [] { return std::vector<FishResourceNames>{{"reef.plist", ""}}; };
  h.sceneBackgrounds = [] { return std::vector<int>{41}; };  // bg_42_frame.jpg: not served

  LoadingController* c = LoadingController::getInstance();
  c->resetForTests();
  bool done = false;
  // A wall-clock limit: a transfer that gets stuck fails the test after 20 seconds instead of
  // hanging it.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < until) {
    // Completions are handed over on this thread, between two loading steps.
    engine::HttpClient::getInstance()->dispatchCompletions();
    done = c->loadingPicResource();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(done);
  // Failures come in queue order, fish files before backgrounds.
  EXPECT_EQ(c->failedDownloads(), (std::vector<std::string>{"reef.png", "bg_42_frame.jpg"}));
  std::ifstream in(dir + "AllFishes/reef.plist");
  // The stream iterators copy every byte, white space included, and the extra parentheses stop the
  // line from declaring a function.
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, sheet);
  EXPECT_EQ(std::count(sheetsAdded.begin(), sheetsAdded.end(), "reef.plist"), 0)
      << "the sheet waits for its picture";
  EXPECT_EQ(std::count(sheetsAdded.begin(), sheetsAdded.end(), "net.plist"), 1);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir + "AllFishes")) {
    EXPECT_EQ(e.path().filename(), "reef.plist") << "no half or temporary file is left";
    ++files;
  }
  EXPECT_EQ(files, 1);

  engine::HttpClient::destroyInstance();
  server.stop();
  c->resetForTests();
  // The controller was given a pointer to a local, so it must let go before the test returns.
  LoadingController::setHooks(nullptr);
  Settings::getInstance()->clearOverrides();
  engine::FileUtils::getInstance()->setWritablePath(oldWritable);
  fs::remove_all(dir);
}

}  // namespace
