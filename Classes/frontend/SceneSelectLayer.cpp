/*
 * Runs the scene selection screen: a scrolling two-row list of scenes, unlock buttons, a mission
 * badge and the daily reward. init builds the fixed parts, subscribes to notifications and sends
 * the login request if the reward is still unchecked. refreshTable rebuilds the list from User on
 * entry and on each refresh notification. Error notifications only set flags, which become dialogs
 * once a transition onto the screen has finished.
 */
#include "frontend/SceneSelectLayer.h"

#include <algorithm>
#include <cstdlib>

#include "data/Scene_Reader.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/json/Json.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/BubbleLayer.h"
#include "widgets/CommonDialog.h"
#include "frontend/FrontPanels.h"
#include "widgets/PanelCover.h"
#include "frontend/SceneSelectCell.h"
#include "widgets/ScreenArt.h"
#include "online/WebRequestHelper.h"
#include "progress/User.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr int kMaxLoginDays = 100000;  // a day count past this is not one the panel can show
}  // namespace

SceneSelectLayer* SceneSelectLayer::create() { return createAndInit<SceneSelectLayer>(); }

// The observers capture this layer, so they must be removed before it is gone.
SceneSelectLayer::~SceneSelectLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool SceneSelectLayer::init() {
  if (!Layer::init()) return false;
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->addObserver(this, [this](Ref*) { refreshTable(); }, kRefreshTable);
  // Errors can be posted while the layer is off the stage, so they are noted here and shown in
  // onEnterTransitionDidFinish().
  nc->addObserver(this, [this](Ref*) { downloadError_ = true; }, kDownloadError);
  nc->addObserver(this, [this](Ref*) { netError_ = true; }, kNetError);

  // Loaded first, because sprites below are created by frame name from this sheet.
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile("SceneSelect.plist");
  const Size win = Director::getInstance()->getWinSize();
  const float W = win.width, H = win.height;

  if (engine::Sprite* bg = engine::Sprite::create("SceneSelect_bg.png")) {
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setPosition(Vec2(0, 0));
    addChild(bg);
  }
  if (BubbleLayer* bubbles = BubbleLayer::createWithFromLayer(0)) {
    bubbles->setAnchorPoint(Vec2(0, 0));
    bubbles->setPosition(Vec2(0, 0));
    addChild(bubbles, 0);
  }

  if (MenuItemImage* back = MenuItemImage::create("back_normal.png", "back_selected.png",
                                                  [this](Ref* s) { backPress(s); })) {
    Menu* m = Menu::create({back});
    m->setPosition(Vec2(52, H - 44));
    addChild(m);
  }
  if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("SceneSelect_title.png")) {
    title->setPosition(Vec2(W / 2, H - 40));
    addChild(title);
    titleRibbon_ = title;
  }
  missionButton_ = MenuItemImage::create("SceneTask.png", "SceneTask_sel.png", [this](Ref* s) { taskPress(s); });
  if (missionButton_) {
    Menu* m = Menu::create({missionButton_});
    m->setPosition(Vec2(W - 132, H - 44));
    addChild(m);
  }

  scrollView_ = ScrollView::create(Size(kViewWidth, kViewHeight));
  scrollView_->setDirection(ScrollView::Direction::HORIZONTAL);
  // Centres the view across the window; the extra 8 is halved, so the view sits 4 above the
  // middle.
  scrollView_->setPosition(Vec2((W - kViewWidth) / 2, (H - kViewHeight + 8) / 2));
  addChild(scrollView_);

  MenuItemImage* cannon = MenuItemImage::create("UnlockBullet.png", "UnlockBullet_sel.png",
                                                [this](Ref* s) { unlockCannon(s); });
  MenuItemImage* scene = MenuItemImage::create("UnlockScene.png", "UnlockScene_sel.png",
                                               [this](Ref* s) { unlockScene(s); });
  if (cannon && scene) {
    Menu* row = Menu::create({cannon, scene});
    // centres 180 apart, the pair centred on the window
    cannon->setPosition(Vec2(-90, 0));
    scene->setPosition(Vec2(90, 0));
    row->setPosition(Vec2(W / 2, 43));
    addChild(row);
  }

  // The answer comes back through requestDailyRewardFinish(), so the screen does not wait for it.
  if (!User::sharedUser()->dailyRewardChecked) sendLoginRequest();

  if (missionButton_) {
    missionBadge_ = engine::Sprite::createWithSpriteFrameName("mission_count_bg.png");
    if (missionBadge_) {
      const Size bs = missionButton_->getContentSize();
      const Size gs = missionBadge_->getContentSize();
      missionBadge_->setAnchorPoint(Vec2(0, 0));
      // Lines the badge up with the button's right edge and lifts it 12 above the top: an 80 by 60
      // button with a 20 by 20 badge gives (60, 52).
      missionBadge_->setPosition(Vec2(bs.width - gs.width, bs.height - gs.height + 12));
      missionButton_->addChild(missionBadge_, 5);
      // The "3" is only a starting text; updateMissionCount() below replaces it or removes the
      // badge.
      missionCountLabel_ = LabelTTF::create("3", "Helvetica", 14);
      missionCountLabel_->setPosition(Vec2(gs.width / 2, gs.height / 2));
      missionBadge_->addChild(missionCountLabel_);
    }
  }
  // Has to follow the badge's creation, as it works on the badge and its label.
  updateMissionCount();
  // Every panel's own title sits just under this ribbon, which would peek out above it.
  panel_cover::hideWhileCovered(this, {titleRibbon_});
  return true;
}

Node* SceneSelectLayer::getListArea() const { return scrollView_; }

void SceneSelectLayer::onEnter() {
  Layer::onEnter();
  setKeypadEnabled(true);
  // Timed unlocks may have run out while the screen was away, so the list is rebuilt on every
  // entry.
  refreshTable();
}

void SceneSelectLayer::onExit() {
  // Tells a reward answer that arrives later that the screen has gone.
  leftStage_ = true;
  setKeypadEnabled(false);
  Layer::onExit();
}

void SceneSelectLayer::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // One dialog at a time: the network is what the player can mend first.
  if (netError_) {
    // The flag is cleared only if the dialog really opened, so a notice that could not be shown is
    // tried again on the next entry. If both errors are set, the download one waits as well.
    if (CommonDialog::show(kNetErrorTitle, kNetErrorText)) netError_ = false;
  } else if (downloadError_) {
    if (CommonDialog::show("", kDownloadErrorText, CommonDialog::kConfirmText, CommonDialog::kCancelText, this,
                           [this](Node* d) { retryInGame(d); }, nullptr))
      downloadError_ = false;
  }
}

std::vector<SceneSelectLayer::Entry> SceneSelectLayer::listEntries(const User& user, const Scene_Reader& scenes,
                                                                   long long now) {
  // Mission scenes come first, locked ones included, then the other open scenes. The first scene
  // in the map goes to the front if it is open and not already listed as a mission scene. With
  // scenes 0, 2 and 5 open, 1 locked and 2 on a mission, the result is 0, 2, 5 and then -1.
  std::vector<Entry> list;
  auto listed = [&](int id) {
    return std::any_of(list.begin(), list.end(), [id](const Entry& e) { return e.first == id; });
  };
  for (int id : user.getMissionSceneIds()) {
    auto it = user.sceneMap.find(id);
    // A mission scene that User has no entry for is left out, and one named by several missions is
    // listed once.
    if (it != user.sceneMap.end() && !listed(id)) list.push_back(*it);
  }
  const int firstId = user.sceneMap.empty() ? -1 : user.sceneMap.begin()->first;
  for (const auto& kv : user.sceneMap) {
    if (listed(kv.first)) continue;
    const int stamp = kv.second;
    // A negative stamp is open for good and 0 is locked. A positive one is open until stamp plus
    // lockAgain, or without end if lockAgain is 0 or less; without a scene row it counts as
    // closed.
    bool open = stamp < 0;
    if (stamp > 0) {
      if (const SceneInfo* row = scenes.getSceneInfo(kv.first))
        open = row->lockAgain <= 0 || now < static_cast<long long>(stamp) + row->lockAgain;
    }
    if (!open) continue;
    if (kv.first == firstId)
      list.insert(list.begin(), kv);
    else
      list.push_back(kv);
  }
  // The plus entry closes every list, so the list is never empty.
  list.push_back(Entry(-1, 0));
  return list;
}

float SceneSelectLayer::containerWidth(size_t n) {
  // Up to eight entries fit the view, four in each row.
  if (n <= 8) return kViewWidth;
  // Every full group of eight takes four columns and the rest up to four more, because a group's
  // top row fills first. Nine entries need 4 + 1 = 5 columns, or 815 wide; 13 and 16 both need 8,
  // or 1310. The last column has no gap after it, hence the 10 taken off.
  const size_t columns = 4 * (n / 8) + std::min<size_t>(n % 8, 4);
  return 165.0f * static_cast<float>(columns) - 10.0f;
}

void SceneSelectLayer::refreshTable() {
  if (!scrollView_) return;
  // Replacing the container would lose the scroll position, so it is read beforehand.
  const Vec2 remembered = scrollView_->getContentOffset();
  entries_ = listEntries(*User::sharedUser(), *Scene_Reader::getInstance(), User::nowSeconds());

  Layer* container = Layer::create();
  container->setContentSize(Size(containerWidth(entries_.size()), kViewHeight));
  std::vector<Entry> rows[2];
  // Entries 0 to 3 go to the top row, 4 to 7 to the bottom and 8 to 11 to the top again, which
  // matches the columns counted in containerWidth().
  for (size_t i = 0; i < entries_.size(); ++i) rows[(i % 8) < 4 ? 0 : 1].push_back(entries_[i]);
  for (int r = 0; r < 2; ++r) {
    if (rows[r].empty()) continue;
    SceneSelectCell* cell = SceneSelectCell::create();
    cell->setContentSize(Size(container->getContentSize().width, kRowHeight));
    cell->setCellInfo(rows[r]);
    // y grows upwards, so the top row is the one raised by kRowHeight.
    cell->setPosition(Vec2(0, r == 0 ? kRowHeight : 0));
    container->addChild(cell);
  }
  scrollView_->setContainer(container);  // the old rows go with the old container
  // The offset turns negative as the list scrolls, hence abs. It is restored only if the new list
  // still fills the view there; a list that became too short starts from its beginning.
  if (container->getContentSize().width >= std::abs(remembered.x) + kViewWidth)
    scrollView_->setContentOffset(remembered, false);
  else
    scrollView_->setContentOffset(Vec2(0, 0), false);
}

void SceneSelectLayer::updateMissionCount() {
  const int n = User::sharedUser()->getUnFinishMissionCount();
  if (n < 1) {
    // The label is a child of the badge and goes with it, so both pointers are cleared together.
    if (missionBadge_) missionBadge_->removeFromParent();
    missionBadge_ = nullptr;
    missionCountLabel_ = nullptr;
    return;
  }
  if (missionCountLabel_) missionCountLabel_->setString(std::to_string(n));
}

void SceneSelectLayer::openPanel(Node* panel, int z, int tag) {
  if (!panel) return;
  // A negative tag leaves the panel's own tag as it is.
  if (tag >= 0) panel->setTag(tag);
  addChild(panel, z);
}

void SceneSelectLayer::backPress(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  SceneManager::getInstance()->setCurrentSceneType(kTitleBack);
}

void SceneSelectLayer::taskPress(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  openPanel(front_panels::missions(User::sharedUser()->getMisssionMap()), kPanelZ, kMissionPanelTag);
}

void SceneSelectLayer::unlockScene(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  // -1 opens the panel for no particular scene, as the plus icon does.
  openPanel(front_panels::sceneUnlock(-1));
}

void SceneSelectLayer::unlockCannon(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  openPanel(front_panels::cannonUnlock());
}

void SceneSelectLayer::retryInGame(Node*) { SceneManager::getInstance()->setCurrentSceneType(kPlayLoading); }

void SceneSelectLayer::keyBackClicked() {
  // Back is the back button, unless something over the list is up: that one answers Back.
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  // Whatever sits at kDailyRewardZ or above counts as open over the list, so a new panel must be
  // added at least that high to hold Back.
  for (Node* c : getChildren())
    if (c->getZOrder() >= kDailyRewardZ) return;
  backPress(nullptr);
}

void SceneSelectLayer::sendLoginRequest() {
  WebRequestHelper::createRequeatAndSend(WebRequestHelper::loginUrl(), nullptr, "tag", this,
                                         [this](HttpClient* c, HttpResponse* r) { requestDailyRewardFinish(c, r); });
}

void SceneSelectLayer::requestDailyRewardFinish(HttpClient*, HttpResponse* response) {
  // A fast answer may land before the screen has entered the stage; only one that comes after
  // the screen has gone is too late.
  if (leftStage_) return;
  // No answer or a failed one puts up the offline note instead of the reward panel.
  if (!response || !response->isSucceed()) {
    showOfflineNote();
    return;
  }
  engine::Value root;
  // An answer that is not a JSON object is dropped without a note.
  if (!json::parse(response->getResponseDataString(), root) || !json::isObject(root)) return;
  const std::string days = json::getString(root, "login_day_count", "");
  const std::string enable = json::getString(root, "enable", "");
  // Both fields must be present, and "0" for enable means there is no reward to show.
  if (days.empty() || enable.empty() || enable == "0") return;
  // Text without digits parses as 0, and a number too large stops at the limit of long long. The
  // clamp then makes the cast to int below fit: "-5" gives 0 and "250000" gives 100000.
  long long count = std::strtoll(days.c_str(), nullptr, 10);
  count = std::max(0LL, std::min<long long>(count, kMaxLoginDays));
  openPanel(front_panels::dailyReward(static_cast<int>(count)), kDailyRewardZ);
}

void SceneSelectLayer::showOfflineNote() {
  // Repeated failures leave a single note on the screen.
  if (getChildByTag(kTagOfflineNote)) return;
  Node* note = screen_art::offlineNote(kDailyRewardOfflineText);
  if (!note) return;
  // Right of the unlock buttons, on the bottom row: the panel would open over the list.
  const Size win = Director::getInstance()->getWinSize();
  // Half the width is taken off because the position is the note's centre: in a window 800 wide, a
  // note 200 wide sits at 690 and ends 10 short of the edge.
  note->setPosition(Vec2(win.width - 10 - note->getContentSize().width / 2, 43));
  addChild(note, 10, kTagOfflineNote);
}
