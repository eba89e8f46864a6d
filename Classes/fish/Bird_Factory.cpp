/*
 * Runs the spawn clocks and turns them into batches of fish in a queue. distribute_bird() picks
 * what is due; the create functions look up kinds and tracks and end in queue(), and get_bird()
 * hands out the oldest batch. pendingCount counts queued fish, not batches, so code that changes
 * pendingBatches must change it too.
 */
#include "fish/Bird_Factory.h"

#include <algorithm>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "core/MathUtils.h"

const char* const NOTIFICATION_FISH_COMMING = "NOTIFICATION_FISH_COMMING";

void Bird_Factory::initialise(int scene) {
  timeScale = 1.0f;
  sceneId = scene;
  reset();
}

// Zeroes pendingCount but leaves pendingBatches alone, so the two agree only with an empty queue,
// as after cleanup().
void Bird_Factory::reset() {
  cycleTime = 0;
  sinceSpawn = 0;
  sinceHuge = 0;
  pendingCount = 0;
  lineUpDue = true;
}

void Bird_Factory::cleanup() {
  pendingBatches.clear();
  reset();
}

void Bird_Factory::queue(FishBatch&& batch) {
  // The size is read before the move, which may leave the batch empty.
  pendingCount += static_cast<int>(batch.size());
  pendingBatches.push_back(std::move(batch));
}

FishBatch Bird_Factory::get_bird() {
  if (pendingBatches.empty()) return {};
  FishBatch batch = std::move(pendingBatches.front());
  pendingBatches.pop_front();
  pendingCount -= static_cast<int>(batch.size());
  return batch;
}

void Bird_Factory::distribute_bird(float dt) {
  float s = dt * timeScale;
  cycleTime += s;
  sinceSpawn += s;
  sinceHuge += s;

  // With 300 or more fish queued nothing is made, yet the clocks above have already advanced, so a
  // spawn can follow at once when the queue shrinks.
  if (pendingCount > kMaxPending) return;
  if (sinceSpawn < kTickSeconds / timeScale) return;
  sinceSpawn = 0;

  if (cycleTime < kLineUpSeconds) {
    if (lineUpDue) create_line_bird();
    lineUpDue = false;
  } else if (cycleTime < kCycleSeconds) {
    int r = MathUtils::randomInt(0, 99);
    // A draw of 0 to 19 tries a group, 20 to 79 a small fish, 80 to 99 a big one; 85 also tries a
    // huge fish if sinceHuge is past 45 s.
    if (r < 20) {
      create_rand_swatch_bird();
    } else if (r < 80) {
      create_small_bird();
    } else {
      create_big_bird();
      if (sinceHuge > kHugeSpacingSeconds) {
        sinceHuge = 0;
        create_huge_bird();
      }
    }
  } else {
    // Observers run while cycleTime still stands at 590 or more.
    engine::NotificationCenter::getInstance()->postNotification(NOTIFICATION_FISH_COMMING);
    cycleTime = 0;
    lineUpDue = true;
  }
}

void Bird_Factory::add_bird(int kind, int track) {
  Fish f;
  f.kind = static_cast<uint8_t>(kind);
  f.trackId = static_cast<uint16_t>(track);
  queue(FishBatch{f});
}

namespace {
// Draws a kind from one of the reader's pools and a track for it from the given list.
template <class Draw>
void createFromPool(Bird_Factory& factory, Draw draw, int trackList) {
  int kind = draw();
  if (kind < 0) return;
  int track = GetPathMgr()->GetTrackIdByFishType(kind, trackList);
  // Stop before the cast in add_bird(): there -1 would become track 65535.
  if (track < 0) return;
  factory.add_bird(kind, track);
}
}  // namespace

void Bird_Factory::create_small_bird() {
  createFromPool(*this, [] { return GetFishReader()->GetRandomSmallFish(); }, 0);
}

void Bird_Factory::create_big_bird() {
  createFromPool(*this, [] { return GetFishReader()->GetRandomBigFish(); }, 1);
}

void Bird_Factory::create_huge_bird() {
  createFromPool(*this, [] { return GetFishReader()->GetRandomHugeFish(); }, 1);
}

void Bird_Factory::create_group_bird(int group, int trackFilter, int delayTick) {
  std::vector<GroupNodeInfo>& nodes = group_;
  GetPathMgr()->GetGroup(group, trackFilter, nodes);
  if (nodes.empty()) return;

  const GroupNodeInfo& first = nodes.front();
  // The first node settles one kind for the whole group.
  int kind = first.kindLow;
  if (first.kindLow != first.kindHigh) {
    kind = MathUtils::randomInt(std::min(first.kindLow, first.kindHigh),
                                std::max(first.kindLow, first.kindHigh));
  }

  engine::Size win = engine::Director::getInstance()->getWinSize();
  FishBatch batch;
  batch.reserve(nodes.size());
  for (const GroupNodeInfo& node : nodes) {
    Fish f;
    f.kind = static_cast<uint8_t>(kind);
    f.trackId = static_cast<uint16_t>(node.trackId);
    // A tick is 20 ms: startTick 100 with delayTick 50 gives 150 * 20 / 1000 = 3 s.
    f.delay = static_cast<float>(node.startTick + delayTick) * 20.0f / 1000.0f;
    f.offset = engine::Vec2(node.offsetX * win.width / 1100.0f, node.offsetY * win.height / 660.0f);
    batch.push_back(f);
  }
  queue(std::move(batch));
}

void Bird_Factory::create_rand_swatch_bird() {
  RandSwatchNode node = GetPathMgr()->GetRandSwatchNode(sceneId);
  if (node.groupId != -1 && node.rate == 100) create_group_bird(node.groupId, node.trackFilter, 0);
}

void Bird_Factory::create_line_bird() {
  for (const LineUpNode& node : GetPathMgr()->GetRandomLineUp())
    create_group_bird(node.groupId, -1, node.delayTick);
}
