// The live sea of the play, seen through the fish layer, for the net and the catch decision.
#pragma once
#include "shooting/CatchSea.h"

class Fish_Layer;

class FishLayerSea : public CatchSea {
 public:
  explicit FishLayerSea(Fish_Layer* layer) : layer_(layer) {}
  const std::map<unsigned int, Fish*>& liveFish() const override;
  engine::Vec2 position(const Fish& f) const override;
  engine::Size contentSize(const Fish& f) const override;
  float rotation(const Fish& f) const override;
  engine::Rect boundingBox(const Fish& f) const override;
  engine::Size screenSize() const override;
  void setColorRed(Fish& f) override;
  void setPearlLabel(Fish& f, int value) override;
  void killFish(int id, Bullet& bullet) override;
  const SeaTotals* totals() const override;

 private:
  Fish_Layer* layer_;
};
