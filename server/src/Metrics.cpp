/*
 * Gathers counts from the request threads and renders them as Prometheus text. The maps, the
 * histogram and its sum and count share mutex_, and text() holds it while formatting, so one
 * scrape shows buckets and totals from the same set of requests. The database, connection and
 * reload counters are atomics outside that lock and may be a moment ahead of the rest. Label
 * values are written without escaping, so a quote or line break in a name would spoil the output.
 */
#include "Metrics.h"

#include <cstdio>

namespace seaserver {

void Metrics::request(const char* action, int status, double seconds) {
  // Finds the first bound not below the time: 0.003 passes 0.0005, 0.001 and 0.0025 and lands at
  // index 3 (0.005). An exact 0.005 lands there too, as "le" includes its bound; anything over 2.5
  // gets index 12, the extra slot.
  size_t b = 0;
  while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_[{action, status}];
  ++histogram_[b];
  sum_ += seconds;
  ++count_;
}

// text() prints just "today" and "relief", so a new kind must be added there to show up.
void Metrics::claimPaid(const char* kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++claims_[kind];
}

void Metrics::refusal(const char* reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++refusals_[reason];
}

std::string Metrics::text() const {
  std::string out;
  char line[256];
  std::lock_guard<std::mutex> lock(mutex_);
  out += "# HELP seabrisk_requests_total Requests answered, by action and HTTP status.\n";
  out += "# TYPE seabrisk_requests_total counter\n";
  for (const auto& r : requests_) {
    std::snprintf(line, sizeof line, "seabrisk_requests_total{action=\"%s\",code=\"%d\"} %llu\n",
                  r.first.first.c_str(), r.first.second, static_cast<unsigned long long>(r.second));
    out += line;
  }
  out += "# HELP seabrisk_request_duration_seconds Time from a whole request read to its answer.\n";
  out += "# TYPE seabrisk_request_duration_seconds histogram\n";
  // Slots hold separate counts, while the format wants running totals: slots 2, 0, 3 print as 2,
  // 2, 5.
  uint64_t cumulative = 0;
  for (size_t b = 0; b < kBuckets.size(); ++b) {
    cumulative += histogram_[b];
    std::snprintf(line, sizeof line, "seabrisk_request_duration_seconds_bucket{le=\"%g\"} %llu\n", kBuckets[b],
                  static_cast<unsigned long long>(cumulative));
    out += line;
  }
  // Adding the last slot makes this equal count_, since request() raises one slot and count_
  // together.
  cumulative += histogram_[kBuckets.size()];
  std::snprintf(line, sizeof line,
                "seabrisk_request_duration_seconds_bucket{le=\"+Inf\"} %llu\n"
                "seabrisk_request_duration_seconds_sum %.6f\nseabrisk_request_duration_seconds_count %llu\n",
                static_cast<unsigned long long>(cumulative), sum_, static_cast<unsigned long long>(count_));
  out += line;
  out += "# HELP seabrisk_claims_paid_total Claims granted: today's reward and relief gold.\n";
  out += "# TYPE seabrisk_claims_paid_total counter\n";
  // A fixed list gives both series a 0 before the first claim; find() is used because operator[]
  // would insert and this method is const.
  for (const char* kind : {"today", "relief"}) {
    auto it = claims_.find(kind);
    std::snprintf(line, sizeof line, "seabrisk_claims_paid_total{kind=\"%s\"} %llu\n", kind,
                  static_cast<unsigned long long>(it == claims_.end() ? 0 : it->second));
    out += line;
  }
  out += "# HELP seabrisk_refusals_total Requests and connections refused, by reason.\n";
  out += "# TYPE seabrisk_refusals_total counter\n";
  for (const auto& r : refusals_) {
    std::snprintf(line, sizeof line, "seabrisk_refusals_total{reason=\"%s\"} %llu\n", r.first.c_str(),
                  static_cast<unsigned long long>(r.second));
    out += line;
  }
  std::snprintf(line, sizeof line,
                "# HELP seabrisk_database_errors_total Statements that failed for the storage's sake.\n"
                "# TYPE seabrisk_database_errors_total counter\nseabrisk_database_errors_total %llu\n",
                static_cast<unsigned long long>(dbErrors_.load()));
  out += line;
  std::snprintf(line, sizeof line,
                "# HELP seabrisk_connections_open Client connections open now.\n"
                "# TYPE seabrisk_connections_open gauge\nseabrisk_connections_open %lld\n",
                static_cast<long long>(open_.load()));
  out += line;
  // With two 20-digit counts this block takes 252 of the 256 characters, so longer wording needs a
  // larger buffer; snprintf would cut the end off silently.
  std::snprintf(line, sizeof line,
                "# HELP seabrisk_config_reloads_total Settings reread on SIGHUP, by result.\n"
                "# TYPE seabrisk_config_reloads_total counter\n"
                "seabrisk_config_reloads_total{result=\"ok\"} %llu\nseabrisk_config_reloads_total{result=\"failed\"} %llu\n",
                static_cast<unsigned long long>(reloads_.load()), static_cast<unsigned long long>(reloadFailures_.load()));
  out += line;
  return out;
}

}  // namespace seaserver
