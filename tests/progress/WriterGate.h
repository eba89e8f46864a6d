// Holds the save writer just before its next write until opened.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "progress/SaveWriter.h"

class Gate {
 public:
  void install() {
    SaveWriter::instance().setBeforeWrite([this] {
      std::unique_lock<std::mutex> lock(m_);
      ++arrived_;
      cv_.notify_all();
      cv_.wait(lock, [this] { return open_; });
    });
  }
  void waitForWriter(int n) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return arrived_ >= n; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  ~Gate() { SaveWriter::instance().setBeforeWrite(nullptr); }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int arrived_ = 0;
  bool open_ = false;
};

// Runs frames of `frameSeconds` until one is held waiting for the writer (a watchdog opens the
// gate after 0.5 s of a frame not returning); gives the play time of that frame, or -1 if none
// of `maxFrames` waited.
inline double playTimeOfTheFrameThatWaits(Gate& gate, int maxFrames, double frameSeconds,
                                          const std::function<void()>& frame) {
  for (int k = 1; k <= maxFrames; ++k) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false, fired = false;
    std::thread watchdog([&] {
      std::unique_lock<std::mutex> lock(m);
      if (!cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; })) {
        fired = true;
        gate.open();
      }
    });
    frame();
    {
      std::lock_guard<std::mutex> lock(m);
      done = true;
    }
    cv.notify_all();
    watchdog.join();
    if (fired) return k * frameSeconds;
  }
  return -1;
}
