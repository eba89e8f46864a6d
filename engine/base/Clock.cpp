/*
 * Provides the current clock: the installed one, or else a shared system clock built on first use.
 * Elapsed time comes from the steady clock, which changes to the date do not affect.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
SystemClock& systemClock() {
  static SystemClock c;
  return c;
}
Clock* g_current = nullptr;
}  // namespace

uint64_t SystemClock::microseconds() const {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t SystemClock::unixSeconds() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Clock& Clock::current() { return g_current ? *g_current : systemClock(); }
void Clock::setCurrent(Clock* clock) { g_current = clock; }

}  // namespace engine
