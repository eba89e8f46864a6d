/*
 * Shows the daily missions as a table and starts or unlocks the scene of the row tapped. Entering
 * copies the missions from the user record, refreshes their lock flags and reloads the rows; an
 * unlock notification repeats the last two steps. A tap on a locked mission opens the unlock panel
 * as a child, and the table takes no touches until that panel is removed.
 */
#include "progress/MissonLayer.h"

#include <cstdio>
#include <set>

#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "progress/MissonTabelCell.h"
#include "progress/SceneUnlockLayer.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"

using namespace engine;

namespace {
const char* const kUnlockBeforeAnimation = "NOTIFICATION_UNLOCKSCENE_BEFOREANIMATION";
}  // namespace

MissonLayer* MissonLayer::create() { return engine::createAndInit<MissonLayer>(); }

bool MissonLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  titleFrameName = "mission_title.png";
  setLabelTitle();
  return true;
}

MissonLayer* MissonLayer::createFromLayout() {
  auto* library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  library->registerNodeLoader("MissonLayer", MissonLayerLoader::loader());
  auto* reader = LayoutReader::create(library);
  return dynamic_cast<MissonLayer*>(reader->readNodeGraphFromFile("MissonLayer.ccbi"));
}

bool MissonLayer::onAssignLayoutMember(Ref*, const std::string& name, Node* node) {
  // Casts to the member's own pointer type; a node of another type leaves the member null and
  // returns false.
  auto bind = [&](auto*& member) {
    member = dynamic_cast<std::remove_reference_t<decltype(member)>>(node);
    return member != nullptr;
  };
  if (name == "goldcount") return bind(goldcount);
  if (name == "fishcount") return bind(fishcount);
  if (name == "propertycount") return bind(propertycount);
  if (name == "timecount") return bind(timecount);
  if (name == "menu") return bind(menu);
  if (name == "menuItem") return bind(menuItem);
  if (name == "sp_fish") return bind(sp_fish);
  if (name == "sp_property") return bind(sp_property);
  return false;
}

MenuCallback MissonLayer::onResolveLayoutSelector(Ref*, const std::string& name) {
  if (name == "getReward") return [this](Ref* s) { getReward(s); };
  return nullptr;
}

void MissonLayer::onNodeLoaded(Node*, NodeLoader*) {
  setTouchEnabled(true);
  // A second load call keeps the table already built instead of adding another.
  if (tableView) return;
  tableView = TableView::create(this, Size(kTableWidth, kTableHeight));
  if (!tableView) return;
  tableView->setDirection(ScrollView::Direction::VERTICAL);
  tableView->setAnchorPoint(Vec2(0.5f, 0.5f));  // a layer: the position is its corner still
  tableView->setPosition(kTableX, kTableY);
  tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  tableView->setDelegate(this);
  addChild(tableView, 1);
  tableView->reloadData();
}

void MissonLayer::onEnter() {
  BaseMenuLayer::onEnter();
  if (tableView) {
    // Registered after the panel's close button, so it is asked before the panel itself.
    tableView->setTouchPriority(getTouchPriority() - 1);
    tableView->setSwallowsTouches(true);
    // The layer can enter again with the unlock panel still open; the table then stays off beneath
    // it.
    tableView->setTouchEnabled(unlockPanel_ == nullptr);
  }
  // The callback holds this, so onExit has to remove it. Registering on each enter pairs with that
  // removal.
  NotificationCenter::getInstance()->addObserver(
      this,
      [this](Ref*) {
        refreshLocks();
        if (tableView) tableView->reloadData();
      },
      kUnlockBeforeAnimation);
  // The rows show the scene icons of the selection screen's sheet.
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  if (!frames->getSpriteFrameByName("sceneIco_01.png")) frames->addSpriteFramesWithFile("SceneSelect.plist");
  // A copy: the lock flags set below do not reach the user record. It also replaces whatever
  // setMissionData gave before entering.
  missions_ = User::sharedUser()->missionMap;
  refreshLocks();
  if (tableView) tableView->reloadData();
}

void MissonLayer::onExit() {
  NotificationCenter::getInstance()->removeAllObservers(this);
  BaseMenuLayer::onExit();
}

void MissonLayer::setMissionData(const std::map<int, MissionEntity>& missions) {
  missions_ = missions;
  refreshLocks();
  if (tableView) tableView->reloadData();
}

// Brings each mission's fish frames into the cache and sets its lock flag from the scenes open
// now. Run it before reloadData, because the rows are filled from these missions.
void MissonLayer::refreshLocks() {
  const std::vector<int> open = User::sharedUser()->getUnlockSceneIds();
  const std::set<int> unlocked(open.begin(), open.end());
  char plist[48], texture[48];
  for (auto& kv : missions_) {
    MissionEntity& m = kv.second;
    std::snprintf(plist, sizeof plist, "fish_frame_%d.plist", m.fishPreIndex);
    std::snprintf(texture, sizeof texture, "fish_frame_%d.png", m.fishPreIndex);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
    // Type 0 keeps the flag it was made with; for the others a scene unlocked since the missions
    // were made turns 1 into 0.
    if (m.missionType != 0) m.isLocked = unlocked.count(m.stageId) ? 0 : 1;
  }
}

Size MissonLayer::cellSizeForTable(TableView*) { return Size(kRowWidth, kRowHeight); }

unsigned MissonLayer::numberOfCellsInTableView(TableView*) { return kRowCount; }

TableViewCell* MissonLayer::tableCellAtIndex(TableView* table, unsigned idx) {
  TableViewCell* cell = table->dequeueCell();
  if (!cell) {
    cell = MissonTabelCell::createFromLayout();
    // A plain cell stands in when the row layout cannot be loaded; the cast below then skips the
    // data.
    if (!cell) cell = TableViewCell::create();
    cell->setPosition(0, 0);
  }
  // The row index is the mission's key, so a missing mission 1 leaves the middle row empty and
  // mission 2 stays in the third.
  auto it = missions_.find(static_cast<int>(idx));
  // A mission the generator could not make leaves its row empty.
  cell->setVisible(it != missions_.end());
  if (it != missions_.end())
    if (auto* row = dynamic_cast<MissonTabelCell*>(cell)) row->setData(it->second);
  return cell;
}

void MissonLayer::tableCellTouched(TableView*, TableViewCell* cell) {
  auto it = missions_.find(static_cast<int>(cell->getIdx()));
  if (it == missions_.end()) return;
  const MissionEntity& m = it->second;
  if (m.isLocked != 0) {
    // One unlock panel at a time; a further tap would stack a second one.
    if (unlockPanel_) return;
    if (SceneUnlockLayer* unlock = SceneUnlockLayer::create()) {
      unlock->setCurrentSelectSceneId(m.stageId);
      addChild(unlock, kDepth);
      unlockPanel_ = unlock;
      if (tableView) tableView->setTouchEnabled(false);
    }
    return;
  }
  // A mission whose gold has been collected does not start its scene again.
  if (m.hasGetGold != 0) return;
  // Missions count scenes from 0 and the game configuration from 1: stage 0 is played as scene 1.
  // Set it before the switch, so the loading scene starts with the right number.
  Game_Config::getGameConfig()->sceneId = m.stageId + 1;
  SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
}

// Catches the unlock panel's removal, however it was closed through this call. The pointer is
// cleared before the base class lets go of the child, so it is not left pointing at a freed panel,
// and the table takes touches again.
void MissonLayer::removeChild(Node* child, bool cleanup) {
  if (child && child == unlockPanel_) {
    unlockPanel_ = nullptr;
    if (tableView) tableView->setTouchEnabled(true);
  }
  BaseMenuLayer::removeChild(child, cleanup);
}
