// seabrisk-load: a small load client for seabrisk-server on loopback. Several threads, each
// with one kept-alive connection, send one kind of request for many devices until a count or
// a time is reached, then the figures are printed: requests per second and the latency
// percentiles.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "apisign/ApiSign.h"

namespace {

struct Options {
  int port = 8765;
  std::string action = "login";
  int clients = 8;
  long requests = 20000;
  double seconds = 10;
  int devices = 100000;
  std::string label;
  // Slow clients: this many connections trickle a request head a byte a second while one
  // client polls every pollInterval seconds.
  int slow = 0;
  double pollInterval = 0.5;
  // Where to write each granted claim ("device level"), for checking against the database.
  std::string acks;
};

const char* kUsage =
    "Usage: seabrisk-load --port N [--action login|relief|relief-claim|today|version] [--clients N]\n"
    "                     [--requests N] [--seconds S] [--devices N] [--label TEXT] [--acks FILE]\n"
    "       seabrisk-load --port N --slow N [--seconds S] [--poll-interval S]\n"
    "Sends requests to seabrisk-server on 127.0.0.1 and prints requests/s, p50 and p99.\n"
    "With --slow: N connections (from 127.0.1.x, 127.0.2.x, ...) trickle a request a byte a second,\n"
    "opened again when the server cuts them, while one client polls; prints the polls' figures.\n";

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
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
    else if (a == "--slow") o.slow = std::atoi(v);
    else if (a == "--acks") o.acks = v;
    else if (a == "--poll-interval") o.pollInterval = std::atof(v);
    else return false;
  }
  // Bounded whatever is asked: a load run never runs away.
  o.clients = std::clamp(o.clients, 1, 256);
  o.requests = std::clamp(o.requests, 1L, 5000000L);
  o.seconds = std::clamp(o.seconds, 0.1, 300.0);
  o.devices = std::clamp(o.devices, 1, 10000000);
  o.slow = std::clamp(o.slow, 0, 5000);
  o.pollInterval = std::clamp(o.pollInterval, 0.01, 10.0);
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

// A connection that sends one byte of a never-ending request head each second.
struct Trickler {
  int fd = -1;
  size_t sent = 0;
  std::chrono::steady_clock::time_point next;
};

int openFrom(int port, uint32_t from) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in src{};
  src.sin_family = AF_INET;
  src.sin_addr.s_addr = htonl(from);
  ::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<uint16_t>(port));
  dst.sin_addr.s_addr = htonl(0x7f000001);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int slowRun(const Options& o) {
  using clock = std::chrono::steady_clock;
  const std::string head = "POST /api.php?m=main&a=loginfuc&device_id=slow HTTP/1.1\r\nHost: slow\r\nX-Pad: " +
                           std::string(4096, 'p');
  std::vector<Trickler> slow(static_cast<size_t>(o.slow));
  // Spread over addresses, 50 to each, as clients on many machines would be.
  auto address = [](size_t i) { return 0x7f000000u | (1u + static_cast<uint32_t>(i / 50)) << 8 | (1u + i % 50); };
  const auto start = clock::now();
  for (size_t i = 0; i < slow.size(); ++i) {
    slow[i].fd = openFrom(o.port, address(i));
    slow[i].next = start + std::chrono::milliseconds(static_cast<int>(i * 1000 / slow.size()));
  }
  std::atomic<bool> done{false};
  long cut = 0, opened = static_cast<long>(slow.size());
  std::thread trickle([&] {
    std::vector<char> sink(4096);
    while (!done) {
      const auto now = clock::now();
      for (size_t i = 0; i < slow.size(); ++i) {
        Trickler& t = slow[i];
        if (t.fd >= 0) {
          ssize_t n = ::recv(t.fd, sink.data(), sink.size(), MSG_DONTWAIT);
          if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN)) {
            ::close(t.fd);
            t.fd = -1;
            ++cut;
          }
        }
        if (t.fd < 0) {  // cut off: come back, as an attacker would
          t.fd = openFrom(o.port, address(i));
          t.sent = 0;
          ++opened;
          continue;
        }
        if (now >= t.next) {
          ssize_t n = ::send(t.fd, head.data() + t.sent % head.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (n == 1) ++t.sent;
          t.next += std::chrono::seconds(1);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (Trickler& t : slow)
      if (t.fd >= 0) ::close(t.fd);
  });
  // Let the slow ones take their places before the polling starts.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  httplib::Client cli("127.0.0.1", o.port);
  cli.set_keep_alive(true);
  cli.set_connection_timeout(5, 0);
  cli.set_read_timeout(10, 0);
  std::vector<double> lat;
  long failures = 0;
  const auto until = clock::now() + std::chrono::duration<double>(o.seconds);
  auto next = clock::now();
  while (clock::now() < until) {
    auto t0 = clock::now();
    auto r = cli.Get("/api.php?m=main&a=checkversion&ClientVersion=0.1.0&ChannelID=100");
    auto t1 = clock::now();
    if (!r || r->status != 200) ++failures;
    lat.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(o.pollInterval));
    std::this_thread::sleep_until(next);
  }
  done = true;
  trickle.join();
  std::sort(lat.begin(), lat.end());
  auto pct = [&](double p) {
    return lat.empty() ? 0.0 : lat[std::min(lat.size() - 1, static_cast<size_t>(p * static_cast<double>(lat.size() - 1) + 0.5))];
  };
  std::printf("slow clients %d for %.0f s: %zu polls, %ld unanswered, p50 %.3f ms, p99 %.3f ms, max %.3f ms; "
              "%ld slow connections opened, %ld cut by the server\n",
              o.slow, std::chrono::duration<double>(clock::now() - start).count(), lat.size(), failures, pct(0.5),
              pct(0.99), lat.empty() ? 0.0 : lat.back(), opened, cut);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (o.slow > 0) return slowRun(o);
  std::atomic<long> next{0};
  std::atomic<long> failures{0};
  std::vector<std::vector<double>> latencies(static_cast<size_t>(o.clients));
  std::vector<std::vector<std::string>> granted(static_cast<size_t>(o.clients));
  std::vector<std::map<int, long>> codes(static_cast<size_t>(o.clients));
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
        long k = next.fetch_add(1);
        if (k >= o.requests || std::chrono::steady_clock::now() >= deadline) break;
        char id[32];
        std::snprintf(id, sizeof id, "load-%08ld", k % o.devices);
        auto t0 = std::chrono::steady_clock::now();
        auto res = cli.Post(target(o.action, id).c_str(), "", "application/x-www-form-urlencoded");
        auto t1 = std::chrono::steady_clock::now();
        if (!res || res->status != 200) ++failures;
        ++codes[static_cast<size_t>(t)][res ? res->status : 0];
        if (!o.acks.empty() && res && res->status == 200 && res->body.find("\"status\":\"1\"") != std::string::npos) {
          // {"can_subistence_lev":"N",...}: the level this claim was granted
          size_t at = res->body.find("\"can_subistence_lev\":\"");
          std::string level = at == std::string::npos ? "-" : res->body.substr(at + 22, res->body.find('"', at + 22) - at - 22);
          granted[static_cast<size_t>(t)].push_back(std::string(id) + " " + level);
        }
        mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  }
  for (auto& th : threads) th.join();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<double> all;
  for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) {
    if (all.empty()) return 0.0;
    size_t i = static_cast<size_t>(p * static_cast<double>(all.size() - 1) + 0.5);
    return all[std::min(i, all.size() - 1)];
  };
  if (!o.acks.empty()) {
    FILE* f = std::fopen(o.acks.c_str(), "w");
    for (auto& g : granted)
      for (auto& line : g) std::fprintf(f ? f : stderr, "%s\n", line.c_str());
    if (f) std::fclose(f);
  }
  if (failures.load() > 0) {
    std::map<int, long> all;
    for (auto& c : codes)
      for (auto& kv : c) all[kv.first] += kv.second;
    std::fprintf(stderr, "answers by HTTP status (0: none):");
    for (auto& kv : all) std::fprintf(stderr, " %d=%ld", kv.first, kv.second);
    std::fprintf(stderr, "\n");
  }
  std::printf("%-28s %8zu requests %6.2f s %9.0f req/s  p50 %6.3f ms  p99 %7.3f ms  failed %ld\n",
              (o.label.empty() ? o.action : o.label).c_str(), all.size(), elapsed,
              elapsed > 0 ? static_cast<double>(all.size()) / elapsed : 0.0, pct(0.50), pct(0.99), failures.load());
  return failures.load() == 0 ? 0 : 1;
}
