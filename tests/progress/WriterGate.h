// Holds the save writer just before its next write until opened.
#pragma once
#include <condition_variable>
#include <mutex>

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
