/*
 * Decides when a scene's task fish are due and builds them. The owner advances the clock with
 * updateTime() and calls getTaskFish(), which compares the clock with one counter per task and
 * lets generateFish() fill the shared result list. tasks and counters run in parallel, index for
 * index.
 */
#include "fish/FishTaskManager.h"

#include <cstdio>
#include <cstdlib>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "fish/Bird_Factory.h"
#include "core/MathUtils.h"
#include "core/GameStatus.h"

namespace {

// Specials take their tracks from list 1 of this kind.
constexpr int kSpecialTrackKind = 22;

int valueOfKind(const FishInfo& info) {
  if (info.lifeGoldValue != 0) return info.lifeGoldValue;
  return MathUtils::randomInt(info.minLifeGold, info.maxLifeGold);
}

// A kind's row without copying its names (a copy of a row costs the heap); id -1 when unknown.
const FishInfo& rowOf(int kind) {
  static const FishInfo kNone = [] {
    FishInfo none;
    none.id = -1;
    return none;
  }();
  const FishInfo* row = GetFishReader()->FindFish(kind);
  return row ? *row : kNone;
}

// The list must not be empty; generateFish() checks that before it draws.
int drawKind(const std::vector<int>& list) {
  return list[MathUtils::randomInt(0, static_cast<int>(list.size()) - 1)];
}

Fish makeKindFish(int kind, int trackList, FishTaskType type) {
  Fish f;
  f.kind = static_cast<uint8_t>(kind);
  f.trackId = static_cast<uint16_t>(GetPathMgr()->GetTrackIdByFishType(kind, trackList));
  f.value = valueOfKind(rowOf(kind));
  f.setFishTaskType(type);
  return f;
}

std::string intText(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

}  // namespace

FishTaskManager* FishTaskManager::getInstance() {
  static FishTaskManager instance;
  return &instance;
}

void FishTaskManager::initFishTask(int scene) {
  FishTaskReader::read(tasks, scene);
  counters.assign(tasks.size(), 0);
}

void FishTaskManager::cleanup() {
  clock = 0;
  // Clock and counters go back together: with the clock alone at 0, old counts would hold each
  // task back until the clock had caught up.
  counters.assign(tasks.size(), 0);
}

std::vector<Fish>& FishTaskManager::getTaskFish() {
  std::vector<Fish>& out = released_;
  out.clear();
  if (out.capacity() == 0) out.reserve(8);  // a release is at most a school of four
  if (birdFactory && birdFactory->getElapsedTime() < Bird_Factory::kLineUpSeconds) return out;
  if (counters.size() != tasks.size()) counters.assign(tasks.size(), 0);

  for (size_t i = 0; i < tasks.size(); ++i) {
    const FishTaskInfo& task = tasks[i];
    if (task.time == 0) continue;
    // Counts the full periods passed: with time 30 and clock 65, k is 2, so a counter of 1 makes
    // the task due. Several missed periods still give one roll.
    int k = static_cast<int>(clock / static_cast<float>(task.time));
    if (k <= counters[i]) continue;
    switch (task.taskType) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 10: case 12: case 13:
        break;
      default:
        continue;  // never fires; its counter stays where it is
    }
    // The period is used up even if the roll below fails. A success ends the call, so tasks
    // further down keep their counters and get their turn in a later call.
    counters[i] = k;
    if (MathUtils::randomInt(1, 100) <= task.rate) {
      generateFish(out, task.fishList, task.taskType);
      return out;
    }
  }
  return out;
}

void FishTaskManager::generateFish(std::vector<Fish>& out, const std::vector<int>& fishList,
                                   FishTaskType type) {
  switch (type) {
    case 0: case 2: case 5: case 7: {
      Fish f;
      // These types keep kind 255 and value 0; the fish layer tells them from ordinary kinds by
      // that 255.
      f.trackId = static_cast<uint16_t>(GetPathMgr()->GetTrackIdByFishType(kSpecialTrackKind, 1));
      f.setFishTaskType(type);
      out.push_back(f);
      return;
    }
    default:
      break;
  }
  if (fishList.empty()) return;  // a task that needs a kind makes nothing without one

  switch (type) {
    case 1: {
      int count = MathUtils::randomInt(2, 3);
      // Each fish draws its own kind and track, unlike the school below.
      for (int i = 0; i < count; ++i) out.push_back(makeKindFish(drawKind(fishList), 0, type));
      return;
    }
    case 3: case 10: {
      int count = type == 3 ? 3 : 4;
      Fish first = makeKindFish(drawKind(fishList), 0, type);
      for (int i = 0; i < count; ++i) {
        Fish f = first;
        // The school shares one kind and track, stacked 100 apart: offsets 0, 100, 200 and, for
        // type 10, 300. Each later fish gets a value of its own.
        f.offset = engine::Vec2(0, 100.0f * i);
        if (i > 0) f.value = valueOfKind(rowOf(f.kind));
        out.push_back(f);
      }
      return;
    }
    case 4:
      out.push_back(makeKindFish(drawKind(fishList), 0, type));
      return;
    case 6: case 12: case 13: {
      GameStatus* status = GameStatus::getInstance();
      // A boss refused here is not made up for later, since getTaskFish() has already counted the
      // period.
      if (status->getTimeFromLastBoss() <= kBossSpacingSeconds) return;
      Fish boss = makeKindFish(drawKind(fishList), 1, type);
      boss.delay = 5.0f;
      const FishInfo& info = rowOf(boss.kind);
      int tipKind = type == 6 ? 2 : (type == 12 ? 1 : 0);
      if (bossTip) {
        int art = std::atoi(info.framePrefix.c_str());
        // A fixed value is announced alone; otherwise the fixed text is "0" and the range follows,
        // highest first.
        if (info.lifeGoldValue != 0)
          bossTip(art, tipKind, intText(info.lifeGoldValue), "", "", 0.0f);
        else
          bossTip(art, tipKind, "0", intText(info.maxLifeGold), intText(info.minLifeGold), 0.0f);
      }
      out.push_back(boss);
      status->hasShowBoss();
      return;
    }
    default:
      return;
  }
}
