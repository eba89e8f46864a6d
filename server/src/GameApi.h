// The answers of api.php: the version check, the login with its day count, today's reward
// claim and relief gold. Takes the request's parameters, already checked for shape by the
// HTTP front, and answers the JSON object the game reads.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <json/json.h>

#include "Config.h"
#include "Database.h"

namespace seaserver {

// Seconds since the epoch; tests install their own.
using Clock = std::function<int64_t()>;
Clock systemClock();

struct Answer {
  int httpStatus = 200;
  Json::Value body;
};

class GameApi {
 public:
  GameApi(const Config& config, Database& db, Clock clock);

  // New settings for the requests that start from now on (a reload); a request under way
  // keeps the ones it started with.
  void setConfig(std::shared_ptr<const Config> config) { std::atomic_store(&config_, std::move(config)); }
  std::shared_ptr<const Config> config() const { return std::atomic_load(&config_); }

  // The actions the game sends as "a".
  Answer login(const std::string& deviceId);
  Answer today(const std::string& deviceId, const std::string& signature);
  Answer reliefCheck(const std::string& deviceId);
  Answer reliefClaim(const std::string& deviceId, const std::string& signature);
  Answer checkVersion(const std::string& clientVersion);

  // The day number a moment belongs to, at the configured offset.
  int64_t dayOf(int64_t now) const;
  int64_t now() const { return clock_(); }

  // Letters, digits and "-_.:", 1 to 64 of them.
  static bool validDeviceId(const std::string& id);
  // Compares dotted version numbers ("1.10.2" > "1.9"); a part that is not a number counts as 0.
  static int compareVersions(const std::string& a, const std::string& b);
  // A consecutive-day streak as the seven-day calendar shows it: 1 to 7, then 1 again.
  static int calendarDay(int64_t streak);

  static Answer error(int httpStatus, const std::string& status, const std::string& message);

 private:
  struct ReliefState {
    int64_t claims = 0;  // today's, so far
    int64_t wait = 0;    // seconds until the next may be claimed
    bool left = false;   // a relief is left today
  };
  ReliefState reliefState(const Config& config, const std::string& deviceId, int64_t day, int64_t now);
  int64_t dayOf(const Config& config, int64_t now) const;
  Answer reliefAnswer(const std::string& status, int64_t level, int64_t wait);

  std::shared_ptr<const Config> config_;
  Database& db_;
  Clock clock_;
};

}  // namespace seaserver
