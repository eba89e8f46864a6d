// The loading screen over the real screen switcher: where each outcome of a play loading goes,
// the notice it posts, and the tip or download message under the bar.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/node/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/LabelTTF.h"
#include "shell/LoadingController.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"

namespace fs = std::filesystem;

namespace {

class LoadingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/seabrisk-screen-XXXXXX";
    dir_ = std::string(mkdtemp(tmpl)) + "/";
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    // With a hand-driven clock, time moves by the frames a test runs and not by the machine's
    // speed.
    engine::Director::getInstance()->setClock(&clock_);
    loadingHooks_ = LoadingController::defaultHooks();
    LoadingController::setHooks(&loadingHooks_);
    LoadingHooks& h = loadingHooks_;
    h.addSheet = [](const std::string&, GameType) {};
    h.dropSheets = [](GameType) {};
    h.readPaths = [] { return true; };
    h.readSceneTables = [] {};
    h.sceneBackgrounds = [] { return std::vector<int>(); };
    // Nothing is on the device, so whatever fish_ names has to be downloaded; an empty fish_
    // leaves the list empty.
    h.isFileInDisk = [](const std::string&) { return false; };
    h.sceneFishResources = [this] { return fish_; };
    h.isOnline = [this] { return online_; };
    // Notes the tag and leaves the download in flight; the test reports its end.
    h.startDownload = [this](const std::string&, const std::string& tag) { started_.push_back(tag); };
    LoadingController::getInstance()->resetForTests();
    watcher_ = engine::Node::create();
    // Holds the observer for the whole test, across the frames that run; TearDown gives this
    // reference back.
    watcher_->retain();
    for (const char* name : {"NOTIFICATION_SCENESELECT_NETERROR", "NOTIFICATION_SCENESELECT_DOWNLOADERROR"})
      engine::NotificationCenter::getInstance()->addObserver(
          watcher_, [this, name](engine::Ref*) { posted_.push_back(name); }, name);
  }
  // The observer is removed before its node is released, as its callback writes to this fixture.
  // The director is reset while clock_ is still set, and then lets go of it.
  void TearDown() override {
    engine::NotificationCenter::getInstance()->removeAllObservers(watcher_);
    watcher_->release();
    LoadingController::setHooks(nullptr);
    LoadingController::getInstance()->resetForTests();
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setClock(nullptr);
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    fs::remove_all(dir_);
  }
  // Setting the scene type is what brings up the loading screen; the layer is then fetched from
  // the switcher. The result is null when it is of another type, so callers check it.
  LoadingLayer* startPlayLoading() {
    SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
    auto* layer = dynamic_cast<LoadingLayer*>(SceneManager::getInstance()->getLoadingLayer());
    EXPECT_NE(layer, nullptr);
    if (layer) {
      EXPECT_EQ(layer->loadingMode, 1);
    }
    return layer;
  }
  void frames(int n) { engine::Director::getInstance()->runFrames(clock_, n); }
  SceneType type() const { return SceneManager::getInstance()->getCurrentSceneType(); }

  std::string dir_, oldWritable_;
  engine::ManualClock clock_;
  LoadingHooks loadingHooks_;
  engine::Node* watcher_ = nullptr;
  std::vector<FishResourceNames> fish_;
  bool online_ = true;
  std::vector<std::string> started_, posted_;
};

TEST_F(LoadingScreen, NothingToDownloadShowsATipAndGoesToPlay) {
  LoadingLayer* layer = startPlayLoading();
  ASSERT_NE(layer, nullptr);
  // Four frames are enough for the list to be made, and that decides between tip and download
  // message.
  frames(4);
  ASSERT_NE(layer->messageLabel(), nullptr);
  EXPECT_TRUE(layer->messageLabel()->isVisible());
  std::string text = layer->messageLabel()->getString();
  bool isTip = false;
  // The tip may be any entry of the table, so the text is compared with each of them.
  for (const char* tip : LoadingLayer::kTips) isTip = isTip || text == tip;
  EXPECT_TRUE(isTip) << text;
  // With the four above this makes 24 frames, more than the 17 calls an empty play loading takes.
  frames(20);
  EXPECT_EQ(type(), kPlay);
  EXPECT_TRUE(posted_.empty());
}

TEST_F(LoadingScreen, DownloadsShowTheMessageAndAFailureGoesBackWithItsNotice) {
  fish_ = {{"far.plist", ""}};
  LoadingLayer* layer = startPlayLoading();
  ASSERT_NE(layer, nullptr);
  frames(4);
  EXPECT_TRUE(layer->messageLabel()->isVisible());
  EXPECT_EQ(layer->messageLabel()->getString(), LoadingLayer::kDownloadMessage);
  // Runs frame by frame and stops once the screen has changed, so no later frame can move on from
  // the scene checked below.
  for (int i = 0; i < 60 && type() == kPlayLoading; ++i) {
    frames(1);
    auto* c = LoadingController::getInstance();
    if (!c->downloadsInFlight().empty()) c->downloadFinished(c->downloadsInFlight().front(), false, nullptr);
  }
  // The failed sheet does not end the loading; its picture is still requested.
  EXPECT_EQ(started_, (std::vector<std::string>{"far.plist", "far.png"}));
  EXPECT_EQ(type(), kSceneSelectBack);
  // Two files failed, yet one notice is posted, when the loading ends.
  EXPECT_EQ(posted_, std::vector<std::string>{"NOTIFICATION_SCENESELECT_DOWNLOADERROR"});
}

TEST_F(LoadingScreen, OfflineWithDownloadsGoesBackWithTheNetworkNotice) {
  fish_ = {{"far.plist", ""}};
  online_ = false;
  startPlayLoading();
  // The list is made on the second loading call and completion comes on the third, so six frames
  // cover it.
  frames(6);
  EXPECT_EQ(type(), kSceneSelectBack);
  EXPECT_EQ(posted_, std::vector<std::string>{"NOTIFICATION_SCENESELECT_NETERROR"});
  EXPECT_TRUE(started_.empty());
}

TEST(LoadingScreenParts, TipsTableHoldsAllThirtyFour) {
  // The count comes from the array's size, so adding or removing a tip shows up here; index 33
  // below is the last entry.
  EXPECT_EQ(sizeof(LoadingLayer::kTips) / sizeof(LoadingLayer::kTips[0]), 34u);
  EXPECT_STREQ(LoadingLayer::kTips[0], "使用“锁定”技能后，炮弹直接命中锁定的鱼！");
  EXPECT_STREQ(LoadingLayer::kTips[33], "潮汐之后出现的鱼阵，是开炮捕鱼的最好时机！");
}

}  // namespace
