// The frame over the sea: level, level name and experience bar, the mission of the scene,
// the play's short announcements and the relief-gold button. Read from "Frame_Layer.ccbi".
#pragma once
#include <cstdint>
#include <string>

#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"
#include "play/PlayScene.h"

namespace engine {
class Sprite;
class LabelAtlas;
class LabelTTF;
class Scale9Sprite;
class MenuItemImage;
class HttpClient;
class HttpResponse;
}  // namespace engine

// Which left caption the boss announcement shows.
enum FishShowTipType { kFishShowTipBoss = 0, kFishShowTipTask = 1, kFishShowTipSpecial = 2 };

class Frame_Layer : public engine::Layer, public engine::LayoutMemberAssigner,
                    public engine::LayoutSelectorResolver, public engine::NodeLoaderListener,
                    public PlayPart {
 public:
  static constexpr float kBarWidth = 132;
  static constexpr int kTouchPriority = -10;
  static constexpr int kMissionButtonTag = 6;
  // Tags of the announcements, so that callers (and tests) can find them on the frame.
  enum Tag {
    kTagOfflineNotice = 9101,
    kTagReliefNotice,
    kTagFishSchoolTip,
    kTagBossTip,
    kTagMissionFinished,
    kTagMissionGold,
    kTagLevelUp,
    kTagOfflineNote,  // lasting, where the relief button would be
  };
  static constexpr const char* kReliefOfflineText = "离线中，无法领取救济金";

  static Frame_Layer* create();
  // Reads "Frame_Layer.ccbi" with a fresh node-loader library; null when the file does not read.
  static Frame_Layer* createFromLayout();

  bool onAssignLayoutMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& name) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(engine::Touch*) override { return false; }
  void keyBackClicked() override {}

  // Levels.
  void refreshLevel(bool show);
  void showLevelUp(long long gold, long long pearls);
  static int levelNameIndex(int level);  // picture n of "levelname_%d.png" for level 1 to 45
  // Experience one shot earns: 200 x cannon level / player level, truncated, at most 100.
  static int expPerShot(int playerLevel, int cannonLevel);

  // Missions.
  void chooseMission();
  void updateMissionProgress();
  void missionOp(engine::Ref* sender);
  void hiddenMissionFrame();
  void showMissionFinished();
  void scheduShowMissonGold();
  void playMissionAddGoldAnimation();

  // Announcements.
  void showFishSchoolTip();
  void showFishShowTip(int picture, int kind, const std::string& fixedValue, const std::string& highValue,
                       const std::string& lowValue, float duration);

  // Relief gold.
  void lowgoldget();
  void lowgoldgetling();
  void lowgoldgetFinish(engine::HttpClient* client, engine::HttpResponse* response);
  void lowgoldgetlingFinish(engine::HttpClient* client, engine::HttpResponse* response);
  void setLowGoldStatus(bool claimable);
  void lowGoldTimeCheck();
  static std::string formatCountdown(int32_t seconds);

  // Bound from the layout.
  engine::LabelTTF* missionprogress = nullptr;
  engine::Sprite* missionfish = nullptr;
  engine::Sprite* missonbg = nullptr;
  engine::MenuItemImage* menuItem_mission = nullptr;
  engine::Sprite* missonbar = nullptr;
  engine::Sprite* level_background = nullptr;
  engine::Scale9Sprite* level_pro = nullptr;
  engine::LabelTTF* level_num = nullptr;
  engine::LabelTTF* missiongold = nullptr;
  engine::Sprite* label_jiangli = nullptr;
  engine::MenuItemImage* lowgold = nullptr;

  // Built in code.
  engine::LabelAtlas* missionGoldNum = nullptr;
  engine::Sprite* levelName = nullptr;
  engine::LabelAtlas* lowGoldTime = nullptr;

  int reliefLevel = 0;
  int32_t reliefSeconds = 0;

 private:
  void payMission();
  void refreshCannonView();
  void refreshSkillFreeCount();
  void setLevelShown(int level);
  void resizeBar(float width);
  void hideRelief();
  void stopCountdown();
  void startCountdown(int32_t seconds);
  void showOfflineNotice();  // the 3-second notice and the lasting line
  void showOfflineNote();    // the lasting line alone
  void showClaimFailed();
  void showReliefNotice(long long gold, long long nextGold);
  engine::Node* makeNotice(const std::string& text, int tag);
};

class Frame_LayerLoader : public engine::NodeLoaderFor<Frame_Layer> {};
