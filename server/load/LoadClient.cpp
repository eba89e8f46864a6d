// seabrisk-load: a small load client for seabrisk-server on loopback. Several threads, each
// with one kept-alive connection, send one kind of request for many devices until a count or
// a time is reached, then the figures are printed: requests per second and the latency
// percentiles.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "apisign/ApiSign.h"

namespace {

// The request count and the time both limit a run; whichever is reached first ends it.
struct Options {
  int port = 8765;
  std::string action = "login";
  int clients = 8;
  long requests = 20000;
  double seconds = 10;
  int devices = 100000;
  std::string label;
};

const char* kUsage =
    "Usage: seabrisk-load --port N [--action login|relief|relief-claim|today|version] [--clients N]\n"
    "                     [--requests N] [--seconds S] [--devices N] [--label TEXT]\n"
    "Sends requests to seabrisk-server on 127.0.0.1 and prints requests/s, p50 and p99.\n";

// Returns false for --help, an unknown flag, a flag without its value or a port outside 1 to
// 65535, and main then prints the usage. Text that is no number reads as 0, so it fails as a port
// and is raised to the lower bound elsewhere: "--clients abc" runs one client.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i onto the value, so the loop's own increment then goes to the next flag.
    auto next = [&](const char*& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--help") return false;
    if (!next(v)) return false;
    if (a == "--port") o.port = std::atoi(v);
    else if (a == "--action") o.action = v;
    else if (a == "--clients") o.clients = std::atoi(v);
    else if (a == "--requests") o.requests = std::atol(v);
    else if (a == "--seconds") o.seconds = std::atof(v);
    else if (a == "--devices") o.devices = std::atoi(v);
    else if (a == "--label") o.label = v;
    else return false;
  }
  // Bounded whatever is asked: a load run never runs away.
  o.clients = std::clamp(o.clients, 1, 256);
  // The bounds are written as long because std::clamp needs all three arguments to be of one type.
  o.requests = std::clamp(o.requests, 1L, 5000000L);
  o.seconds = std::clamp(o.seconds, 0.1, 300.0);
  o.devices = std::clamp(o.devices, 1, 10000000);
  return o.port > 0 && o.port < 65536;
}

// Signed actions sign the server's action word, not the shorter name used on the command line. A
// name that matches none of the others falls through to the version check, which carries no device
// id.
std::string target(const std::string& action, const std::string& id) {
  if (action == "login") return "/api.php?m=main&a=loginfuc&device_id=" + id;
  if (action == "relief") return "/api.php?m=main&a=is_get_subsistence&device_id=" + id;
  if (action == "relief-claim")
    return "/api.php?m=main&a=get_subsistence_allowances&device_id=" + id + "&sign=" +
           apisign::signRequest(id, "get_subsistence_allowances");
  if (action == "today") return "/api.php?m=main&a=today&device_id=" + id + "&sign=" + apisign::signRequest(id, "today");
  return "/api.php?m=main&a=checkversion&ClientVersion=0.1.0&ChannelID=100";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::atomic<long> next{0};
  std::atomic<long> failures{0};
  // One list per thread lets the workers append without a lock. The outer vector gets its full
  // size before any thread starts and is not resized later, so the reference each worker holds
  // stays valid.
  std::vector<std::vector<double>> latencies(static_cast<size_t>(o.clients));
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration<double>(o.seconds);
  std::vector<std::thread> threads;
  for (int t = 0; t < o.clients; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client cli("127.0.0.1", o.port);
      cli.set_keep_alive(true);
      cli.set_tcp_nodelay(true);
      cli.set_connection_timeout(2, 0);
      cli.set_read_timeout(5, 0);
      auto& mine = latencies[static_cast<size_t>(t)];
      for (;;) {
        // The shared counter gives each number to one thread only, so no more than o.requests are
        // sent. The deadline is looked at between requests; one already under way is still
        // finished and counted.
        long k = next.fetch_add(1);
        if (k >= o.requests || std::chrono::steady_clock::now() >= deadline) break;
        char id[32];
        // Numbers wrap around the device count: with 100000 devices, request 100003 uses
        // load-00000003. The largest count allowed gives at most seven digits, which fit the
        // eight-digit field.
        std::snprintf(id, sizeof id, "load-%08ld", k % o.devices);
        auto t0 = std::chrono::steady_clock::now();
        auto res = cli.Post(target(o.action, id).c_str(), "", "application/x-www-form-urlencoded");
        auto t1 = std::chrono::steady_clock::now();
        // No answer at all counts as a failure, like any status but 200. Its time is still
        // recorded, so failed requests are part of the percentiles and the rate.
        if (!res || res->status != 200) ++failures;
        mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  }
  // The lists are plain vectors, so they may be read only once every worker has ended.
  for (auto& th : threads) th.join();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<double> all;
  for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) {
    if (all.empty()) return 0.0;
    // Rounds to the nearest rank in the sorted list: with 200 samples, p99 is 0.99 * 199 + 0.5 =
    // 197.51, so index 197.
    size_t i = static_cast<size_t>(p * static_cast<double>(all.size() - 1) + 0.5);
    return all[std::min(i, all.size() - 1)];
  };
  std::printf("%-28s %8zu requests %6.2f s %9.0f req/s  p50 %6.3f ms  p99 %7.3f ms  failed %ld\n",
              (o.label.empty() ? o.action : o.label).c_str(), all.size(), elapsed,
              elapsed > 0 ? static_cast<double>(all.size()) / elapsed : 0.0, pct(0.50), pct(0.99), failures.load());
  // A single failed request makes the exit code 1, so a script can tell it from a clean run (0)
  // and from bad usage (2).
  return failures.load() == 0 ? 0 : 1;
}
