// The per-device bucket: a burst, then the refill rate, and never more than a burst saved up.
#include <gtest/gtest.h>

#include "RateLimiter.h"

namespace {

int allowedInARow(seaserver::RateLimiter& limiter, const std::string& key, double now) {
  int n = 0;
  while (n < 1000 && limiter.allow(key, now)) ++n;
  return n;
}

TEST(RateLimiter, AnIdleDeviceSavesUpOneBurstAtMost) {
  seaserver::RateLimiter limiter(1.0, 3);
  EXPECT_EQ(allowedInARow(limiter, "dev", 0.0), 3) << "a new device starts with a full burst";
  EXPECT_EQ(allowedInARow(limiter, "dev", 1.0), 1) << "one second refills one request";
  // A day of silence must not bank 86400 requests to fire at once.
  EXPECT_EQ(allowedInARow(limiter, "dev", 86401.0), 3);
  EXPECT_EQ(allowedInARow(limiter, "other", 86401.0), 3) << "each device has its own bucket";
}

TEST(RateLimiter, ZeroRateAndBurstMeansNoLimit) {
  seaserver::RateLimiter limiter(0, 0);
  EXPECT_EQ(allowedInARow(limiter, "dev", 0.0), 1000);
}

}  // namespace
