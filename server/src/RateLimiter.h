// Requests a device may make: a bucket of `burst` requests that refills at `perSecond`. Held
// in this process only; behind several processes each keeps its own buckets.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace seaserver {

class RateLimiter {
 public:
  // perSecond 0 with burst 0 turns the limit off.
  RateLimiter(double perSecond, int burst, size_t maxDevices = 200000);
  // True when the request may go on; `now` in seconds (any monotonic origin).
  bool allow(const std::string& key, double now);
  size_t size() const;

 private:
  struct Bucket {
    double tokens;
    double at;
  };
  void prune(double now);

  double perSecond_;
  double burst_;
  size_t maxDevices_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace seaserver
