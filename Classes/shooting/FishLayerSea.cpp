/*
 * Answers the net's and the catch decision's questions about the sea by reading the fish layer's
 * live map and each fish's sprite, and passes a kill back to that layer with the bullet's
 * multiplier.
 */
#include "shooting/FishLayerSea.h"

#include "engine/text/LabelTTF.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "play/Bullet.h"
#include "shooting/ShootArt.h"

const std::map<unsigned int, Fish*>& FishLayerSea::liveFish() const { return layer_->liveFish; }

// The totals are handed out only while they count as many fish as the live map; with 12 counted
// and 13 live the caller gets null.
const SeaTotals* FishLayerSea::totals() const {
  const SeaTotals& t = layer_->seaTotals();
  return t.fishCount() == layer_->liveFish.size() ? &t : nullptr;
}

// A fish without a sprite reads as far outside the screen.
engine::Vec2 FishLayerSea::position(const Fish& f) const {
  return f.sprite ? f.sprite->getPosition() : engine::Vec2(-10000, -10000);
}

engine::Size FishLayerSea::contentSize(const Fish& f) const {
  return f.sprite ? f.sprite->getContentSize() : engine::Size();
}

float FishLayerSea::rotation(const Fish& f) const { return f.sprite ? f.sprite->getRotation() : 0; }

engine::Rect FishLayerSea::boundingBox(const Fish& f) const {
  return f.sprite ? f.sprite->getBoundingBox() : engine::Rect(-10000, -10000, 0, 0);
}

engine::Size FishLayerSea::screenSize() const { return ShootArt::win(); }

void FishLayerSea::setColorRed(Fish& f) {
  if (f.sprite) f.sprite->setColorRed();
}

void FishLayerSea::setPearlLabel(Fish& f, int value) {
  if (!f.sprite) return;
  if (auto* label = dynamic_cast<engine::LabelTTF*>(f.sprite->getChildByTag(Fish_Layer::kTagPearlLabel)))
    label->setString(std::to_string(value));
}

void FishLayerSea::killFish(int id, Bullet& bullet) {
  layer_->net_bird_dead(static_cast<unsigned int>(id), bullet.multiplier);
}
