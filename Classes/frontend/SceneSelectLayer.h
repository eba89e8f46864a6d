// The scene selection: a horizontal list of scene icons, two rows of four a page, with the back
// button, the mission button and its badge, and the scene and cannon unlocking buttons. Built,
// it asks the server for the daily login reward; after a failed play loading it says why.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/node/Layer.h"
#include "widgets/MyMenu.h"

namespace engine {
class HttpClient;
class HttpResponse;
class LabelTTF;
class MenuItemImage;
class ScrollView;
class Sprite;
}  // namespace engine
class Scene_Reader;
class User;

class SceneSelectLayer : public engine::Layer, public ListAreaOwner {
 public:
  using Entry = std::pair<int, int>;  // scene id (-1 the plus icon), unlock stamp
  static constexpr float kViewWidth = 650;
  static constexpr float kViewHeight = 332;
  static constexpr float kRowHeight = 166;
  static constexpr int kPanelZ = 100;
  static constexpr int kDailyRewardZ = 50;
  static constexpr int kMissionPanelTag = 302;
  static constexpr int kTagOfflineNote = 9301;
  static constexpr const char* kDailyRewardOfflineText = "离线中，无法领取每日登录奖励";
  static constexpr const char* kRefreshTable = "NOTIFICATION_SCENESELECT_REFRESHTABLE";
  static constexpr const char* kDownloadError = "NOTIFICATION_SCENESELECT_DOWNLOADERROR";
  static constexpr const char* kNetError = "NOTIFICATION_SCENESELECT_NETERROR";
  static constexpr const char* kNetErrorTitle = "提示";
  static constexpr const char* kNetErrorText = "网络错误，请检查网络连接";
  static constexpr const char* kDownloadErrorText = "资源文件下载失败，请重新尝试\n提示:请确认您处于联网状态";

  static SceneSelectLayer* create();
  bool init() override;
  ~SceneSelectLayer() override;

  void onEnter() override;
  void onExit() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;
  engine::Node* getListArea() const override;

  void refreshTable();
  void updateMissionCount();
  void backPress(engine::Ref* sender);
  void taskPress(engine::Ref* sender);
  void unlockScene(engine::Ref* sender);
  void unlockCannon(engine::Ref* sender);
  void retryInGame(engine::Node* dialog);
  void requestDailyRewardFinish(engine::HttpClient* client, engine::HttpResponse* response);

  // The list's entries for this record, scene table and time of day (the plus icon last).
  static std::vector<Entry> listEntries(const User& user, const Scene_Reader& scenes, long long now);
  // The container's width for n entries: one page of 650, else 165 a column less the last gap.
  static float containerWidth(size_t n);

  const std::vector<Entry>& getEntries() const { return entries_; }
  engine::ScrollView* getScrollView() const { return scrollView_; }
  bool hasDownloadError() const { return downloadError_; }
  bool hasNetError() const { return netError_; }
  engine::Sprite* getMissionBadge() const { return missionBadge_; }
  engine::Sprite* getTitleRibbon() const { return titleRibbon_; }
  engine::LabelTTF* getMissionCountLabel() const { return missionCountLabel_; }
  engine::MenuItemImage* getMissionButton() const { return missionButton_; }

 private:
  void sendLoginRequest();
  void openPanel(engine::Node* panel, int z = kPanelZ, int tag = -1);
  // The login request found no server: a lasting line says why no daily reward comes.
  void showOfflineNote();

  engine::LabelTTF* missionCountLabel_ = nullptr;
  std::vector<Entry> entries_;
  bool downloadError_ = false;
  bool netError_ = false;
  bool leftStage_ = false;
  engine::ScrollView* scrollView_ = nullptr;
  engine::Sprite* missionBadge_ = nullptr;
  engine::Sprite* titleRibbon_ = nullptr;  // hidden while a panel is open
  engine::MenuItemImage* missionButton_ = nullptr;
};
