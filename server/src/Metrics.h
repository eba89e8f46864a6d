// What the server counts for its operator, written out in the Prometheus text format:
// requests by action and status, their latency as a histogram, claims paid, refusals by
// reason, database errors and the connections open.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace seaserver {

class Metrics {
 public:
  // action: a fixed name ("loginfuc", "img", "health", "other", ...), never outside text.
  void request(const char* action, int status, double seconds);
  void claimPaid(const char* kind);
  void refusal(const char* reason);
  void databaseError() { dbErrors_.fetch_add(1, std::memory_order_relaxed); }
  void connectionOpened() { open_.fetch_add(1, std::memory_order_relaxed); }
  void connectionClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }
  void reloaded(bool ok) { (ok ? reloads_ : reloadFailures_).fetch_add(1, std::memory_order_relaxed); }
  std::string text() const;

  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, uint64_t> requests_;
  std::map<std::string, uint64_t> claims_, refusals_;
  std::array<uint64_t, kBuckets.size() + 1> histogram_{};  // the last one: over every bound
  double sum_ = 0;
  uint64_t count_ = 0;
  std::atomic<uint64_t> dbErrors_{0}, reloads_{0}, reloadFailures_{0};
  std::atomic<int64_t> open_{0};
};

}  // namespace seaserver
