// What the catch decision and the net need to know of the sea: the live fish in id order, where
// each one is and how big, and the way to hand a killed fish to the fish layer. The play uses the
// fish layer behind it; the balance check and tests use a plain sea of records.
#pragma once
#include <map>

#include "engine/base/Types.h"
#include "fish/Fish.h"

class SeaTotals;

class Bullet;

class CatchSea {
 public:
  virtual ~CatchSea() = default;
  virtual const std::map<unsigned int, Fish*>& liveFish() const = 0;
  virtual engine::Vec2 position(const Fish& f) const = 0;
  virtual engine::Size contentSize(const Fish& f) const = 0;
  virtual float rotation(const Fish& f) const = 0;  // degrees, clockwise
  virtual engine::Rect boundingBox(const Fish& f) const = 0;
  virtual engine::Size screenSize() const { return engine::Size(800, 480); }
  virtual void setColorRed(Fish&) {}
  // The shell's counter label (tag 2000), when it has one.
  virtual void setPearlLabel(Fish&, int) {}
  virtual void killFish(int id, Bullet& bullet) = 0;  // the fish layer's net_bird_dead
  // The live fish's values summed as they came and went, when the sea keeps them in step with
  // liveFish(); null means the catch decision walks the sea.
  virtual const SeaTotals* totals() const { return nullptr; }
};
