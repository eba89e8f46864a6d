/*
 * Draws a scene's card and drives its highlight and lock animation. init() builds the child nodes
 * once; setSceneId() refills them from the price table and the player's unlocked scenes, so a card
 * can be given another scene. A notification carrying a scene id as text moves the highlight: each
 * card compares that text with its own id. The unlock animation posts one notification before it
 * starts and another when it ends.
 */
#include "panels/SceneUnlockCell.h"

#include <algorithm>
#include <cstdio>

#include "data/Lock_Reader.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "panels/UnlockCardParts.h"
#include "panels/UnlockNotices.h"
#include "progress/User.h"

using engine::Vec2;

SceneUnlockCell* SceneUnlockCell::create() { return engine::createAndInit<SceneUnlockCell>(); }

bool SceneUnlockCell::init() {
  if (!engine::TableViewCell::init()) return false;
  setContentSize(engine::Size(unlock_card::kWidth, unlock_card::kHeight));
  const Vec2 mid(90, 122);

  // Depths run from the highlight at 0 through picture, background, texts and lights up to the
  // lock at 5 and its opening animation at 6, so the locks cover the rest of the card.
  highlight = unlock_card::frameSprite("SceneKaPian_Kuang.png");
  highlight->setPosition(mid);
  highlight->setVisible(false);
  addChild(highlight, 0);

  picture = engine::Sprite::create();
  picture->setScale(0.86f);
  picture->setPosition(90, 166.6f);
  addChild(picture, 1);

  background = unlock_card::frameSprite("SceneUnlock_KaPianBg.png");
  background->setPosition(mid);
  addChild(background, 2);

  beishuLabel = unlock_card::digits("UnlockLevelNum.png", 13, 22);
  // digits() can return null, so a label is used only behind a check; frameSprite() falls back to
  // an empty sprite and needs none.
  if (beishuLabel) {
    beishuLabel->setPosition(70, 74);
    addChild(beishuLabel, 3);
  }
  beishuCaption = unlock_card::frameSprite("SceneUnlock_BeiPao.png");
  beishuCaption->setAnchorPoint(Vec2(0, 0.5f));
  addChild(beishuCaption, 3);
  priceLabel = unlock_card::digits("UnlockPearlNum.png", 12, 19);
  if (priceLabel) {
    priceLabel->setPosition(70, 31);
    addChild(priceLabel, 3);
  }

  // The lights are placed from the background's width, so the background must exist by now.
  unlock_card::addLights(this, background->getContentSize().width, 4);

  lock = unlock_card::frameSprite("CannonKaPian_Lock1.png");
  lock->setPosition(mid);
  addChild(lock, 5);
  unlockAnimation = unlock_card::frameSprite("CannonKaPian_Lock1.png");
  unlockAnimation->setPosition(mid);
  unlockAnimation->setVisible(false);
  addChild(unlockAnimation, 6);

  engine::NotificationCenter::getInstance()->addObserver(
      this,
      [this](engine::Ref* o) {
        // An object that is not an IdText is ignored and leaves the highlight as it was.
        if (auto* id = dynamic_cast<IdText*>(o)) startLightAnimation(id->text);
      },
      unlock_notice::kSceneRefreshCell);
  return true;
}

void SceneUnlockCell::setSceneId(int id, int selectedId) {
  sceneId = id;
  animating_ = false;
  // Stopping the actions also drops the callback that would clear animating_, which is why the
  // flag is reset by hand above. Otherwise a card refilled in mid-animation would stay marked as
  // animating.
  unlockAnimation->stopAllActions();
  unlockAnimation->setVisible(false);

  char name[32];
  std::snprintf(name, sizeof name, "sceneIco_%02d.png", id + 1);
  if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name))
    picture->setDisplayFrame(f);
  picture->setVisible(true);

  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(id);
  // A scene without a table row, or with a negative value, shows 0 for price and multiplier.
  price = row ? std::max(row->pearl, 0) : 0;
  needBeishu = row ? std::max(row->minBeishu, 0) : 0;
  const std::string need = std::to_string(needBeishu);
  if (beishuLabel) beishuLabel->setString(need);
  // The caption follows the number, whose digits are 13 wide: "100" puts it at 70 + 39 = 109.
  beishuCaption->setPosition(70 + 13.0f * static_cast<float>(need.size()), 74);
  if (priceLabel) priceLabel->setString(std::to_string(price));

  const std::vector<int> open = User::sharedUser()->getUnlockSceneIds();
  lock->setVisible(std::find(open.begin(), open.end(), id) == open.end());
  // This compares against sceneId, so it has to come after the new id is stored.
  startLightAnimation(std::to_string(selectedId));
}

void SceneUnlockCell::startLightAnimation(const std::string& idText) {
  // The check for sceneId >= 0 keeps a card that has no scene yet dark, even when the text is
  // "-1".
  unlock_card::setHighlight(highlight, sceneId >= 0 && idText == std::to_string(sceneId));
}

void SceneUnlockCell::startUnlockAnimation() {
  animating_ = true;
  lock->setVisible(false);
  unlockAnimation->setVisible(true);
  engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kSceneBeforeAnimation);
  unlock_card::playLockOpening(unlockAnimation, [this] {
    // The flag is cleared before the notification goes out, so observers that ask isAnimating()
    // already see the card at rest.
    animating_ = false;
    unlockAnimation->setVisible(false);
    engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kSceneRefreshTable);
  });
}
