#include "GameApi.h"

#include <chrono>
#include <ctime>

#include "apisign/ApiSign.h"

namespace seaserver {

namespace {

// Far beyond any real streak or count; keeps stored numbers from overflowing arithmetic.
constexpr int64_t kCountCap = 1000000000;
// Moments the server accepts from its clock or its rows: years 1970 to about 2500.
constexpr int64_t kTimeCap = int64_t(16) << 30;

Json::Value text(int64_t v) { return Json::Value(std::to_string(v)); }

}  // namespace

Clock systemClock() {
  return [] {
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  };
}

GameApi::GameApi(const Config& config, Database& db, Clock clock)
    : config_(std::make_shared<const Config>(config)), db_(db), clock_(std::move(clock)) {}

int64_t GameApi::dayOf(int64_t now) const { return dayOf(*config(), now); }

int64_t GameApi::dayOf(const Config& config, int64_t now) const {
  int64_t offset;
  if (config.dayOffsetSet) {
    offset = int64_t(config.dayOffsetMinutes) * 60;
  } else {
    std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    offset = local.tm_gmtoff;
  }
  int64_t s = now + offset;
  return s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
}

bool GameApi::validDeviceId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (unsigned char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

int GameApi::compareVersions(const std::string& a, const std::string& b) {
  auto parts = [](const std::string& v) {
    std::vector<int64_t> out;
    int64_t cur = 0;
    bool any = false;
    for (char c : v) {
      if (c >= '0' && c <= '9') {
        if (cur < 100000000) cur = cur * 10 + (c - '0');  // bounded: a part past this compares as equal
        any = true;
      } else if (c == '.') {
        out.push_back(any ? cur : 0);
        cur = 0;
        any = false;
      } else {
        break;  // "1.2.3-beta": the suffix does not count
      }
    }
    out.push_back(any ? cur : 0);
    while (out.size() > 1 && out.back() == 0) out.pop_back();
    return out;
  };
  std::vector<int64_t> x = parts(a), y = parts(b);
  for (size_t i = 0; i < x.size() || i < y.size(); ++i) {
    int64_t p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
    if (p != q) return p < q ? -1 : 1;
  }
  return 0;
}

int GameApi::calendarDay(int64_t streak) {
  if (streak < 1) streak = 1;
  return static_cast<int>((streak - 1) % 7 + 1);
}

Answer GameApi::error(int httpStatus, const std::string& status, const std::string& message) {
  Answer a;
  a.httpStatus = httpStatus;
  a.body["status"] = status;
  a.body["error"] = message;
  return a;
}

Answer GameApi::checkVersion(const std::string& clientVersion) {
  const std::shared_ptr<const Config> config = this->config();
  Answer a;
  if (compareVersions(clientVersion, config->newestVersion) >= 0) {
    a.body["status"] = 2;  // the game compares this one as a number
    return a;
  }
  a.body["status"] = 1;
  a.body["NeedForcedUpdating"] = config->forcedUpdate ? "1" : "0";
  a.body["NoticeString"] = config->notice;
  a.body["DownloadUrl"] = config->downloadUrl;
  return a;
}

Answer GameApi::login(const std::string& deviceId) {
  const int64_t now = clock_();
  const int64_t day = dayOf(now);
  // One statement, so two logins of one device at once cannot both count the day. A clock
  // that went back a day keeps the streak as it was.
  auto rows = db_.query(
      "INSERT INTO devices (device_id, first_seen, last_login_day, login_streak, login_days)"
      " VALUES (?, ?, ?, 1, 1)"
      " ON CONFLICT (device_id) DO UPDATE SET"
      " login_streak = CASE"
      "  WHEN excluded.last_login_day <= devices.last_login_day THEN devices.login_streak"
      "  WHEN excluded.last_login_day = devices.last_login_day + 1 AND devices.login_streak < 1000000000"
      "   THEN devices.login_streak + 1"
      "  WHEN excluded.last_login_day = devices.last_login_day + 1 THEN devices.login_streak"
      "  ELSE 1 END,"
      " login_days = CASE"
      "  WHEN excluded.last_login_day <= devices.last_login_day OR devices.login_days >= 1000000000"
      "   THEN devices.login_days"
      "  ELSE devices.login_days + 1 END,"
      " last_login_day = CASE"
      "  WHEN excluded.last_login_day > devices.last_login_day THEN excluded.last_login_day"
      "  ELSE devices.last_login_day END"
      " RETURNING login_streak, login_days",
      {deviceId, now, day});
  const int64_t streak = rows.empty() ? 1 : boundedInt(rows[0][0], 1, kCountCap);
  const int64_t days = rows.empty() ? 1 : boundedInt(rows[0][1], 1, kCountCap);
  auto claimed = db_.query("SELECT COUNT(*) FROM daily_claims WHERE device_id = ? AND day = ?", {deviceId, day});
  const bool open = claimed.empty() || boundedInt(claimed[0][0], 0, 1) == 0;
  Answer a;
  a.body["status"] = "1";
  a.body["login_day_count"] = text(calendarDay(streak));
  a.body["enable"] = open ? "1" : "0";
  a.body["login_days"] = text(days);
  return a;
}

Answer GameApi::today(const std::string& deviceId, const std::string& signature) {
  // Any status but 1 and 2 is a refusal to the game ("设备异常，请联系客服").
  if (!apisign::verifyRequest(deviceId, "today", signature)) return error(200, "0", "bad signature");
  const int64_t now = clock_();
  // The key (device, day) lets exactly one claim a day in, whichever process takes it.
  int64_t added = db_.exec(
      "INSERT INTO daily_claims (device_id, day, claimed_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
      {deviceId, dayOf(now), now});
  Answer a;
  a.body["status"] = added == 1 ? "1" : "2";
  return a;
}

GameApi::ReliefState GameApi::reliefState(const Config& config, const std::string& deviceId, int64_t day,
                                          int64_t now) {
  auto rows = db_.query(
      "SELECT COUNT(*), COALESCE(MAX(claimed_at), 0) FROM relief_claims WHERE device_id = ? AND day = ?",
      {deviceId, day});
  const int64_t levels = static_cast<int64_t>(config.reliefWaits.size());
  ReliefState s;
  s.claims = rows.empty() ? 0 : boundedInt(rows[0][0], 0, levels);
  const int64_t last = rows.empty() ? 0 : boundedInt(rows[0][1], 0, kTimeCap);
  s.left = s.claims < levels;
  if (s.left && s.claims > 0) {
    int64_t due = last + config.reliefWaits[static_cast<size_t>(s.claims)];
    s.wait = due > now ? due - now : 0;
  }
  return s;
}

Answer GameApi::reliefAnswer(const std::string& status, int64_t level, int64_t wait) {
  Answer a;
  a.body["status"] = status;
  a.body["can_subistence_lev"] = text(level);
  a.body["daojishi"] = Json::Int64(wait);
  return a;
}

Answer GameApi::reliefCheck(const std::string& deviceId) {
  const std::shared_ptr<const Config> config = this->config();
  const int64_t now = clock_();
  ReliefState s = reliefState(*config, deviceId, dayOf(*config, now), now);
  if (!s.left) return reliefAnswer("0", s.claims, 0);
  if (s.wait > 0) return reliefAnswer("2", s.claims, s.wait);
  return reliefAnswer("1", s.claims, 0);
}

Answer GameApi::reliefClaim(const std::string& deviceId, const std::string& signature) {
  if (!apisign::verifyRequest(deviceId, "get_subsistence_allowances", signature))
    return error(200, "0", "bad signature");
  const std::shared_ptr<const Config> config = this->config();
  const int64_t now = clock_();
  const int64_t day = dayOf(*config, now);
  ReliefState s = reliefState(*config, deviceId, day, now);
  if (!s.left) return reliefAnswer("0", s.claims, 0);
  if (s.wait > 0) return reliefAnswer("2", s.claims, s.wait);
  // Claim number n of the day is one row; of two claims at once only one adds it.
  int64_t added = db_.exec(
      "INSERT INTO relief_claims (device_id, day, n, claimed_at) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING",
      {deviceId, day, s.claims + 1, now});
  if (added != 1) {
    s = reliefState(*config, deviceId, day, now);
    return reliefAnswer(s.left ? "2" : "0", s.claims, s.wait);
  }
  const int64_t claims = s.claims + 1;
  const int64_t levels = static_cast<int64_t>(config->reliefWaits.size());
  // A wait of 0 tells the game that this was the day's last relief.
  const int64_t wait = claims < levels ? config->reliefWaits[static_cast<size_t>(claims)] : 0;
  return reliefAnswer("1", claims, wait);
}

}  // namespace seaserver
