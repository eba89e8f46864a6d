/*
 * Charges one token per request against the key's bucket, with one mutex over the whole table. A
 * key not in the table starts with a full burst, and tokens come back from elapsed time when the
 * key is next seen, not from a timer.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace seaserver {

RateLimiter::RateLimiter(double perSecond, int burst, size_t maxDevices)
    : perSecond_(perSecond < 0 ? 0 : perSecond), burst_(burst < 0 ? 0 : burst), maxDevices_(maxDevices) {}

bool RateLimiter::allow(const std::string& key, double now) {
  if (perSecond_ == 0 && burst_ == 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxDevices_) prune(now);
    it = buckets_.emplace(key, Bucket{burst_, now}).first;
  }
  Bucket& b = it->second;
  if (now > b.at) {
    b.tokens = std::min(burst_, b.tokens + (now - b.at) * perSecond_);
    b.at = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

// Runs with mutex_ already held by allow().
void RateLimiter::prune(double now) {
  // Full buckets carry no memory worth keeping; if that frees too little, the table starts
  // afresh rather than growing without bound.
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double full = it->second.tokens + (now - it->second.at) * perSecond_;
    if (full >= burst_) it = buckets_.erase(it);
    else ++it;
  }
  // With the default 200000, 180000 or more left clears the table, so the full scan does not
  // repeat for each new key.
  if (buckets_.size() >= maxDevices_ / 10 * 9) buckets_.clear();
}

size_t RateLimiter::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return buckets_.size();
}

}  // namespace seaserver
