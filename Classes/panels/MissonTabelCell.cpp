/*
 * Builds a mission row from its layout file and fills it from a mission record. While the layout
 * is read, named nodes are bound to the members and the row's click selector is resolved;
 * setData() can then run again whenever the row is given another mission. A node the layout lacks
 * leaves its member null, so setData() checks each member before using it.
 */
#include "panels/MissonTabelCell.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"

using namespace engine;

MissonTabelCell* MissonTabelCell::create() { return createAndInit<MissonTabelCell>(); }

MissonTabelCell* MissonTabelCell::createFromLayout() {
  auto* library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  // Registering the loader lets the reader create this class for nodes of that name; the cast
  // below gives null when the root is of another type.
  library->registerNodeLoader("MissonTabelCell", MissonTabelCellLoader::loader());
  auto* reader = LayoutReader::create(library);
  return dynamic_cast<MissonTabelCell*>(reader->readNodeGraphFromFile("MissonTabelCell.ccbi"));
}

bool MissonTabelCell::onAssignLayoutMember(Ref*, const std::string& name, Node* node) {
  // Casts the node to the member's own pointer type. A node of the wrong type leaves the member
  // null and reports false.
  auto bind = [&](auto*& member) {
    member = dynamic_cast<std::remove_reference_t<decltype(member)>>(node);
    return member != nullptr;
  };
  if (name == "itemmenu") return bind(itemmenu);
  if (name == "sp_stagepic") return bind(sp_stagepic);
  if (name == "sp_fishpic") return bind(sp_fishpic);
  if (name == "ttf_fishnumber") return bind(ttf_fishnumber);
  if (name == "ttf_rewardgold") return bind(ttf_rewardgold);
  if (name == "ttf_missiondes") return bind(ttf_missiondes);
  if (name == "missionlock") return bind(missionlock);
  return false;
}

MenuCallback MissonTabelCell::onResolveLayoutSelector(Ref*, const std::string& name) {
  if (name == "missinItemClick") return [this](Ref* s) { missinItemClick(s); };
  return nullptr;
}

void MissonTabelCell::setData(const MissionEntity& m) {
  char b[96];
  if (missionlock) missionlock->setVisible(m.isLocked != 0);

  std::snprintf(b, sizeof b, "%d_01.png", m.fishPreIndex);
  if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(b); frame && sp_fishpic) {
    sp_fishpic->setDisplayFrame(frame);
    sp_fishpic->setAnchorPoint(Vec2(0.5f, 0.5f));
    // A mirror across the diagonal stands the fish (drawn head left) on its head.
    sp_fishpic->setRotationX(90);
    sp_fishpic->setRotationY(270);
    // Standing, the picture's length runs up the slot and its height across it; a picture too
    // big for the slot shrinks evenly, so the fish keeps its shape.
    const Size s = frame->getOriginalSize();
    float k = 1;
    // The quarter turn swaps the sides, so the width is held against the slot's height. A 148 by
    // 60 picture gives 74/148 = 0.5 and 36/60 = 0.6; the smaller wins, and it stands 74 high and
    // 30 wide. The 1.0 keeps small fish from being enlarged.
    if (s.width > 0 && s.height > 0) k = std::min({1.0f, kFishSlotHeight / s.width, kFishSlotWidth / s.height});
    sp_fishpic->setScale(k);
    sp_fishpic->setVisible(true);
  } else if (sp_fishpic) {
    // Without a frame the picture is hidden, so a refilled row does not go on showing the previous
    // mission's fish.
    sp_fishpic->setVisible(false);
  }

  if (sp_stagepic) {
    // Type 0 uses the first icon whatever its stageId; other types count from 0, so stageId 2
    // shows "sceneIco_03.png".
    if (m.missionType == 0) std::snprintf(b, sizeof b, "sceneIco_01.png");
    else std::snprintf(b, sizeof b, "sceneIco_%02d.png", m.stageId + 1);
    sp_stagepic->setSpriteFrame(b);
  }
  if (ttf_fishnumber) {
    // The finished text depends on the reward flag, not on the progress reaching the fish count.
    if (m.hasGetGold != 0) {
      ttf_fishnumber->setString("已完成");
    } else {
      std::snprintf(b, sizeof b, "%d/%d", m.missionProgress, m.fishCount);
      ttf_fishnumber->setString(b);
    }
  }
  if (ttf_rewardgold) {
    std::snprintf(b, sizeof b, "%d", m.rewardGold);
    ttf_rewardgold->setString(b);
  }
  if (ttf_missiondes) {
    std::snprintf(b, sizeof b, "任务描述:在任务场景中捕获%d条任务鱼", m.fishCount);
    ttf_missiondes->setString(b);
  }
}
