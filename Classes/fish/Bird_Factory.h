// The spawner: decides which ordinary fish enter the sea and when, in cycles of 590 s
// of its own clock (a line-up, 40 s of calm, then a draw every half second), and
// announces the tide at the end of each cycle. It only queues batches; the fish layer
// takes them.
#pragma once
#include <deque>

#include "data/PathMgr.h"
#include "fish/Fish.h"

extern const char* const NOTIFICATION_FISH_COMMING;

class Bird_Factory {
 public:
  static constexpr float kCycleSeconds = 590.0f;
  static constexpr float kLineUpSeconds = 40.0f;
  static constexpr float kTickSeconds = 0.5f;
  static constexpr float kHugeSpacingSeconds = 45.0f;
  static constexpr int kMaxPending = 299;

  void initialise(int scene);
  void reset();
  void cleanup();
  void set_time_scale(float scale) { timeScale = scale; }
  bool getIsLineUp() const { return cycleTime < kLineUpSeconds; }
  float getElapsedTime() const { return cycleTime; }

  FishBatch get_bird();
  void distribute_bird(float dt);

  void add_bird(int kind, int track);
  void create_single_bird(int kind, int track) { add_bird(kind, track); }
  void create_small_bird();
  void create_big_bird();
  void create_huge_bird();
  void create_group_bird(int group, int trackFilter, int delayTick);
  void create_rand_swatch_bird();
  void create_line_bird();

  std::deque<FishBatch, engine::RecyclingAllocator<FishBatch>> pendingBatches;
  float cycleTime = 0;
  float sinceSpawn = 0;
  float sinceHuge = 0;
  int pendingCount = 0;
  int sceneId = 0;
  float timeScale = 1.0f;
  bool lineUpDue = true;

 private:
  void queue(FishBatch&& batch);
  std::vector<GroupNodeInfo> group_;  // scratch of create_group_bird
};
