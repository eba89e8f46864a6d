// The frame-time report of --stats: every frame's logic and drawing time, summarised at exit
// (frames, mean, p50, p99, worst), so a tester sees where a slow machine spends its time.
// Times go into buckets 1 % wide, so a run of any length keeps a few kilobytes; mean and
// worst are exact, the percentiles within 1 %.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

class FrameTimes {
 public:
  FrameTimes();
  void add(double seconds);
  uint64_t count() const { return count_; }
  double mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0; }
  double worst() const { return worst_; }
  // The time at or below which a share p (0..1] of the frames fell.
  double percentile(double p) const;

 private:
  std::vector<uint64_t> buckets_;
  uint64_t count_ = 0;
  double sum_ = 0, worst_ = 0;
};

class FrameStats {
 public:
  void add(double logicSeconds, double drawSeconds) {
    logic_.add(logicSeconds);
    draw_.add(drawSeconds);
    frame_.add(logicSeconds + drawSeconds);
  }
  // The backend's draw calls of each frame (after batching).
  void addDrawCalls(int calls) {
    drawCalls_ += uint64_t(calls > 0 ? calls : 0);
    maxDrawCalls_ = calls > maxDrawCalls_ ? calls : maxDrawCalls_;
    ++drawFrames_;
  }
  // The quads of each frame: drawn, left out wholly outside the target, drawn unblended.
  void addQuads(int drawn, int culled, int opaque) {
    quads_ += uint64_t(drawn > 0 ? drawn : 0);
    culled_ += uint64_t(culled > 0 ? culled : 0);
    opaque_ += uint64_t(opaque > 0 ? opaque : 0);
  }
  uint64_t frames() const { return logic_.count(); }
  // The summaries in milliseconds, then the loop's frames per second over wallSeconds.
  std::string report(double wallSeconds) const;

 private:
  FrameTimes logic_, draw_, frame_;
  uint64_t drawCalls_ = 0, drawFrames_ = 0;
  int maxDrawCalls_ = 0;
  uint64_t quads_ = 0, culled_ = 0, opaque_ = 0;
};

}  // namespace desktop
