// A long unattended play for the sanitizer build: random taps in the sea, holds, skill buttons
// and taps anywhere, on simulated time, while the live nodes, the cached textures and the
// process's memory are sampled. The tides come by themselves every 590 s of play.
#pragma once
#include <cstdint>
#include <random>

#include "engine/base/Ref.h"

namespace engine {
class Director;
}

namespace desktop {

class Soak {
 public:
  // What a soak may use at any moment; beyond it the run fails (a full sea with its effects
  // is under a thousand nodes and under a hundred textures).
  static constexpr long long kMaxLiveNodes = 5000;
  static constexpr int kMaxTextures = 200;

  Soak(double seconds, uint32_t seed);
  ~Soak();
  bool done(double simulated) const { return simulated >= seconds_; }
  // Input of this frame, before it runs.
  void beforeFrame(engine::Director* director);
  // Samples after the frame; a report line every 5 simulated minutes.
  void afterFrame(double simulated);
  // Prints the figures; 0 when every sample stayed within the bounds.
  int finish(double simulated, double wallSeconds);

 private:
  void sample(double simulated, bool print);
  double seconds_;
  uint32_t seed_;
  std::mt19937 rng_;
  int holdFrames_ = 0;  // frames the finger stays down
  bool down_ = false;
  long long taps_ = 0, holds_ = 0, skillTaps_ = 0, elsewhere_ = 0;
  int tides_ = 0;
  long long maxNodes_ = 0;
  int maxTextures_ = 0;
  double nextSample_ = 0, nextReport_ = 300, lastPrinted_ = -1;
  engine::RefPtr<engine::Ref> observer_;
};

}  // namespace desktop
