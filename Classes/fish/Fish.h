// One fish as data: queued by the spawner or the task manager, then live in the sea.
// Copied by value into batches and queues; the fish layer keeps heap copies of live fish.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Recycling.h"
#include "engine/base/Types.h"
#include "fish/Entity.h"

class FishSprite;

// -1 is an ordinary fish; otherwise the task type of the task that made it.
using FishTaskType = int;

class Fish : public Entity {
 public:
  Fish() = default;
  Fish(const Fish& o) = default;
  Fish& operator=(const Fish& o) = default;

  virtual FishTaskType getFishTaskType() const { return fishTaskType; }
  virtual void setFishTaskType(FishTaskType t) { fishTaskType = t; }

  int id = -1;
  uint8_t kind = 255;          // 255: a special task fish with no row of its own
  FishSprite* sprite = nullptr;  // not owned
  uint16_t trackId = 0xFFFF;
  engine::Vec2 offset;
  float delay = 0;
  bool isDying = false;
  int value = 0;
  int artNumber = -1;
  FishTaskType fishTaskType = -1;
};

// Batches are made and dropped all the time by the spawner: their memory is recycled.
using FishBatch = std::vector<Fish, engine::RecyclingAllocator<Fish>>;
