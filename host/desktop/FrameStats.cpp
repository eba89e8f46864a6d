/*
 * Counts frame times in buckets that widen with the time and turns the counts into the exit
 * report. add() keeps an exact sum and maximum beside the buckets, and percentile() walks the
 * counts from the shortest time up. report() only reads the tallies, so calling it does not
 * disturb them.
 */
#include "FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace desktop {
namespace {

// Bucket 0 holds everything up to kFloor; bucket i above it starts at kFloor * kStep^(i-1).
constexpr double kFloor = 1e-7;  // 0.1 microsecond
constexpr double kStep = 1.01;
constexpr size_t kBuckets = 2200;  // past 100 s: the last bucket holds the rest

// 0.2 microseconds lies 69.66 steps above kFloor, so it lands in bucket 70, whose top is about
// 0.2007 microseconds.
size_t bucketOf(double s) {
  if (!(s > kFloor)) return 0;  // also NaN
  double i = std::floor(std::log(s / kFloor) / std::log(kStep)) + 1;
  // Compared as a double before the cast, since an infinite time has no size_t value.
  return i >= double(kBuckets - 1) ? kBuckets - 1 : static_cast<size_t>(i);
}

double bucketTop(size_t i) { return kFloor * std::pow(kStep, static_cast<double>(i)); }

}  // namespace

FrameTimes::FrameTimes() : buckets_(kBuckets, 0) {}

void FrameTimes::add(double s) {
  // NaN fails this test too and counts as 0; let through, it would spoil sum_ for good.
  if (!(s >= 0)) s = 0;
  ++buckets_[bucketOf(s)];
  ++count_;
  sum_ += s;
  worst_ = std::max(worst_, s);
}

double FrameTimes::percentile(double p) const {
  if (!count_) return 0;
  // Nearest rank: the smallest time with at least p of the frames at or below it.
  uint64_t rank = static_cast<uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_)));
  // p = 0 gives rank 0, which even an empty first bucket would satisfy.
  rank = std::max<uint64_t>(rank, 1);
  uint64_t seen = 0;
  for (size_t i = 0; i < buckets_.size(); ++i) {
    seen += buckets_[i];
    // A bucket's top can lie above the times in it, so worst_ caps the answer.
    if (seen >= rank) return std::min(bucketTop(i), worst_);
  }
  return worst_;
}

std::string FrameStats::report(double wallSeconds) const {
  char line[200];
  std::string out;
  std::snprintf(line, sizeof line, "frame times over %llu frames, ms      mean      p50      p99    worst\n",
                static_cast<unsigned long long>(frames()));
  out += line;
  auto row = [&](const char* name, const FrameTimes& t) {
    std::snprintf(line, sizeof line, "  %-32s %8.3f %8.3f %8.3f %8.3f\n", name, t.mean() * 1e3,
                  t.percentile(0.50) * 1e3, t.percentile(0.99) * 1e3, t.worst() * 1e3);
    out += line;
  };
  row("logic", logic_);
  row("drawing", draw_);
  row("frame (logic and drawing)", frame_);
  // addQuads() counts no frames itself: the quad means divide by the frames addDrawCalls()
  // counted.
  if (drawFrames_ > 0) {
    std::snprintf(line, sizeof line, "  draw calls a frame: %.1f mean, %d most\n",
                  static_cast<double>(drawCalls_) / static_cast<double>(drawFrames_), maxDrawCalls_);
    out += line;
    const double n = static_cast<double>(drawFrames_);
    std::snprintf(line, sizeof line, "  quads a frame: %.1f drawn (%.1f unblended), %.1f outside the screen left out\n",
                  static_cast<double>(quads_) / n, static_cast<double>(opaque_) / n, static_cast<double>(culled_) / n);
    out += line;
  }
  if (wallSeconds > 0 && frames() > 0) {
    std::snprintf(line, sizeof line, "  %.0f frames a second (%.3f s of wall time)\n",
                  static_cast<double>(frames()) / wallSeconds, wallSeconds);
    out += line;
  }
  return out;
}

}  // namespace desktop
