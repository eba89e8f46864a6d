/*
 * Plays the game with random touches drawn from one seeded generator and watches for growth in
 * nodes and textures. For each frame beforeFrame feeds at most one touch event and afterFrame
 * samples about once a simulated second; finish takes a last sample and judges the peaks. Every
 * random draw advances the shared generator, so adding, dropping or reordering one changes all
 * later input for the same seed.
 */
#include "Soak.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/director/Director.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Node.h"
#include "engine/sprite/Texture2D.h"

namespace desktop {

namespace {

// The skill buttons' centres along the top of the play (ButtonLayer).
const float kSkillX[] = {315, 402, 489, 576, 663, 750};
const float kSkillY = 435;

// The first two fields of statm are total and resident size, both in pages. If the file cannot be
// read the result is 0.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// The kernel keeps this high-water mark for the whole process, so it includes spikes between
// samples.
double peakMegabytes() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

}  // namespace

Soak::Soak(double seconds, uint32_t seed) : seconds_(seconds), seed_(seed), rng_(seed) {
  struct Observer : engine::Ref {};
  observer_ = engine::RefPtr<engine::Ref>(new Observer());
  observer_->release();
  // The callback captures this, so the destructor has to remove it; observer_ serves only as the
  // handle for that.
  engine::NotificationCenter::getInstance()->addObserver(
      observer_.get(), [this](engine::Ref*) { ++tides_; }, "NOTIFICATION_FISH_COMMING");
  std::printf("soak: %.0f simulated seconds, seed %u\n", seconds_, seed_);
  std::fflush(stdout);
}

Soak::~Soak() {
  if (observer_) engine::NotificationCenter::getInstance()->removeObserver(observer_.get(), "NOTIFICATION_FISH_COMMING");
}

void Soak::beforeFrame(engine::Director* director) {
  auto* touches = director->getTouchDispatcher();
  // Not std::uniform_real_distribution: libstdc++ works it out in long double, which is 80 bits
  // on x86-64 and 128 on ARM64, so the same seed gave other taps on the phone's processor.
  auto uniform = [this](float lo, float hi) {
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly; the largest result is
    // 16777215/16777216, so hi is not reached through rounding up to 1.
    const float unit = static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);  // [0, 1), exact
    return lo + (hi - lo) * unit;
  };
  // x before y: the two draws as arguments of one call would come in the order the compiler
  // picks, and GCC picks differently for x86-64 and ARM64.
  auto point = [&uniform](float x0, float x1, float y0, float y1) {
    const float x = uniform(x0, x1);
    const float y = uniform(y0, y1);
    return engine::Vec2(x, y);
  };
  if (down_) {
    // A count of 1 lifts the finger on the next frame without a move; 10 gives nine moves, then
    // the lift.
    if (--holdFrames_ > 0) {
      touches->touchMoved(0, point(20, 780, 60, 400));
    } else {
      touches->touchEnded(0, point(20, 780, 60, 400));
      down_ = false;
    }
    return;
  }
  if (uniform(0, 1) >= 0.15f) return;  // about four actions a second
  // The thresholds are cumulative: 60% sea taps, 15% holds, 15% skill taps and 10% anywhere. A
  // draw of 0.8, for example, is a skill tap.
  float kind = uniform(0, 1);
  engine::Vec2 at;
  if (kind < 0.6f) {
    at = point(20, 780, 60, 400);
    holdFrames_ = 1;
    ++taps_;
  } else if (kind < 0.75f) {
    at = point(20, 780, 60, 400);
    holdFrames_ = std::uniform_int_distribution<int>(10, 100)(rng_);
    ++holds_;
  } else if (kind < 0.9f) {
    at = engine::Vec2(kSkillX[std::uniform_int_distribution<int>(0, 5)(rng_)], kSkillY);
    holdFrames_ = 1;
    ++skillTaps_;
  } else {
    at = point(0, 800, 0, 480);
    holdFrames_ = 1;
    ++elsewhere_;
  }
  touches->touchBegan(0, at);
  down_ = true;
}

void Soak::afterFrame(double simulated) {
  if (simulated < nextSample_) return;
  // The due time advances by a fixed second, not from the current time, so late frames do not make
  // the schedule drift.
  nextSample_ += 1.0;
  bool print = simulated >= nextReport_;
  if (print) nextReport_ += 300;
  sample(simulated, print);
}

void Soak::sample(double simulated, bool print) {
  long long nodes = engine::Node::liveCount();
  int textures = static_cast<int>(engine::TextureCache::getInstance()->count());
  if (nodes > maxNodes_) maxNodes_ = nodes;
  if (textures > maxTextures_) maxTextures_ = textures;
  // Keeps finish from repeating a report line already printed for the same moment. The peaks above
  // are updated either way.
  if (print && simulated != lastPrinted_) {
    lastPrinted_ = simulated;
    std::printf("soak: t=%5.0fs nodes=%lld textures=%d rss=%.0fMB tides=%d\n", simulated, nodes, textures,
                residentMegabytes(), tides_);
    std::fflush(stdout);
  }
}

int Soak::finish(double simulated, double wallSeconds) {
  // A finger still down is cancelled, not ended, so the run does not finish with an open touch.
  if (down_) engine::Director::getInstance()->getTouchDispatcher()->touchCancelled(0, engine::Vec2());
  sample(simulated, true);
  std::printf(
      "soak: done: %.0f simulated seconds in %.1f s; %lld taps, %lld holds, %lld skill taps, %lld taps "
      "elsewhere, %d tides; peak live nodes %lld (bound %lld), peak textures %d (bound %d), peak memory %.0f MB\n",
      simulated, wallSeconds, taps_, holds_, skillTaps_, elsewhere_, tides_, maxNodes_, kMaxLiveNodes,
      maxTextures_, kMaxTextures, peakMegabytes());
  // The bounds are inclusive: 5000 nodes pass, 5001 fail. Memory and tides are printed but do not
  // affect the result.
  bool ok = maxNodes_ <= kMaxLiveNodes && maxTextures_ <= kMaxTextures;
  if (!ok) std::printf("soak: FAILED: live nodes or textures beyond their bound\n");
  return ok ? 0 : 1;
}

}  // namespace desktop
