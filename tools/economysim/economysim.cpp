// economysim: whole players over days. Each player plays S sessions of M minutes, one launch
// of the real game a session (one process each, the player's save carried from one to the
// next, a day apart), through the game's own rules with a scripted aim. Prints the spread of
// gold, pearls, levels and unlocks per session and the minutes to each level; --csv writes
// the rows, --plot draws the curves.
#include <cairo.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "SimPlayer.h"

namespace fs = std::filesystem;
using economysim::SessionResult;

namespace {

// What the command line sets, with defaults that hold when a flag is absent. An empty plot, csv or
// momentsCsv means that output is not written, and jobs stays 0 only until parse replaces it.
struct Options {
  int players = 8, sessions = 3, jobs = 0;
  double minutes = 30;
  uint32_t seed = 1;
  economysim::Policy policy;
  std::string plot, csv, momentsCsv, resources = fs::path(SEABRISK_RESOURCES_DIR).parent_path().string() + "/";
  int64_t day0 = 1767258000;  // 2026-01-01 09:00 UTC; sessions start at 19:00 of their day
};

const char* kUsage =
    "usage: economysim [--players N] [--sessions S] [--minutes M] [--seed S] [--jobs J]\n"
    "                  [--policy nearest|valuable|random] [--tap-frames N] [--reserve-shots N]\n"
    "                  [--offline] [--periodic-save] [--csv FILE] [--moments FILE] [--plot FILE.png]\n";

// Accepts the text only if strtod consumed it to the end and the value lies in lo..hi, both
// included. The range test is written as a negated "inside" so that NaN, for which both
// comparisons are false, is refused too. On failure out keeps its old value.
bool number(const char* text, double lo, double hi, double* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!end || *end || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    double x = 0;
    // Reads the flag's value into x and steps i past it only when it is a valid number in range. A
    // missing or bad value leaves i alone and makes the condition false, so the chain falls
    // through to the final else and the whole command line is refused. For "--players 12" i ends
    // on "12", and the loop's own ++i moves to the next flag.
    auto num = [&](double lo, double hi) { return v && number(v, lo, hi, &x) && (++i, true); };
    // Counts are cut to whole numbers by the cast, so 2.5 becomes 2. The lower bounds matter
    // further on: players, sessions and minutes are all divisors in the reports, so none of them
    // may be zero.
    if (a == "--players" && num(1, 100000)) o.players = int(x);
    else if (a == "--sessions" && num(1, 1000)) o.sessions = int(x);
    else if (a == "--minutes" && num(0.05, 24 * 60)) o.minutes = x;
    else if (a == "--seed" && num(0, 4294967295.0)) o.seed = uint32_t(x);
    else if (a == "--jobs" && num(1, 512)) o.jobs = int(x);
    else if (a == "--tap-frames" && num(1, 1000)) o.policy.framesPerTap = int(x);
    else if (a == "--reserve-shots" && num(1, 100000)) o.policy.reserveShots = int(x);
    else if (a == "--offline") o.policy.withServer = false;
    else if (a == "--periodic-save") o.policy.periodicSave = true;
    else if (a == "--policy" && v && economysim::parseAim(v, &o.policy.aim)) ++i;
    else if (a == "--csv" && v) o.csv = argv[++i];
    else if (a == "--plot" && v) o.plot = argv[++i];
    else if (a == "--moments" && v) o.momentsCsv = argv[++i];
    else if (a == "--resources" && v) o.resources = std::string(argv[++i]) + "/";
    else return false;
  }
  // hardware_concurrency may return 0 when the count is unknown, and no session would ever start
  // with zero jobs, hence the floor of 1.
  if (o.jobs <= 0) o.jobs = std::max(1u, std::thread::hardware_concurrency());
  return true;
}

// The seed depends only on these three numbers, not on which process ran first, so a run gets the
// same seeds at any job count. Unsigned arithmetic wraps by definition. Within the ranges parse
// accepts, no two player and session pairs share a seed: 40503 and 9973 have no common factor, and
// the largest offset stays below 2^32. Seed 1, player 1, session 2 gives 2654435761 + 40503 +
// 19946 + 1 = 2654496211.
uint32_t sessionSeed(uint32_t seed, int player, int session) {
  return seed * 2654435761u + uint32_t(player) * 40503u + uint32_t(session) * 9973u + 1u;
}

// A running session as the parent sees it: whose it is, which one (from 0), and the read end of
// its pipe. The parent owns fd and closes it after the child has ended.
struct Child {
  int player, session, fd;
};

// A session that dies leaves its stack in its log (the player's session.log).
void onCrash(int sig, siginfo_t*, void* context) {
  // Output goes straight to descriptor 2, with backtrace_symbols_fd because that call does not
  // allocate memory; the heap may be damaged when this runs.
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, 2);
#if defined(__x86_64__)
  // A jump to nowhere stops the unwinder at once: the caller's return address is on the stack.
  const auto* uc = static_cast<const ucontext_t*>(context);
  const auto rsp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
  char line[96];
  const int len = std::snprintf(line, sizeof line, "pc %p, top of stack %p\n",
                                reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]), *reinterpret_cast<void**>(rsp));
  if (len > 0 && write(2, line, size_t(len)) < 0) {
  }
#else
  (void)context;
#endif
  // With the default action restored, raising the signal again ends the process by that signal.
  // The parent needs this: simulate tells a crash from an ordinary exit by WIFSIGNALED and reports
  // the signal's number.
  signal(sig, SIG_DFL);
  raise(sig);
}

// Runs every player's sessions, each player's in order, up to `jobs` processes at a time.
std::vector<std::vector<SessionResult>> simulate(const Options& o, const fs::path& root) {
  // Every slot starts as a default result with ok false, so a session that never gets to run
  // counts as failed in main. The three vectors share the player's index; busy holds a player back
  // while one of their sessions runs, since the next session continues from the save this one
  // leaves.
  std::vector<std::vector<SessionResult>> results(size_t(o.players), std::vector<SessionResult>(size_t(o.sessions)));
  std::vector<int> nextSession(size_t(o.players), 0);
  std::vector<bool> busy(size_t(o.players), false);
  std::map<pid_t, Child> running;
  auto start = [&](int p) {
    // The session number is taken here, before the pipe and the fork, so each number is handed out
    // once, whether or not the start succeeds.
    const int k = nextSession[size_t(p)]++;
    int pipefd[2];
    if (pipe(pipefd) != 0) return false;
    // fork copies unwritten stdio buffers. Without this flush, text pending in the parent would
    // also be written by the child when it flushes.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      close(pipefd[0]);
      economysim::SessionSetup s;
      // The folder depends on the player and not on the session, which is how the save passes from
      // one session to the next.
      s.dataDir = (root / ("player" + std::to_string(p))).string() + "/";
      fs::create_directories(s.dataDir);
      setenv("XDG_CONFIG_HOME", s.dataDir.c_str(), 1);  // never the real user's settings
      s.resourceRoot = o.resources;
      s.seed = sessionSeed(o.seed, p, k);
      s.scene = 0;
      // Session k is launched k days after the first, at the same hour, so that each launch falls
      // on a new day. Session 0 starts at day0 plus 10 hours, session 2 exactly 172800 seconds
      // after that.
      s.unixStart = o.day0 + int64_t(k) * 86400 + 10 * 3600;
      s.minutes = o.minutes;
      s.policy = o.policy;
      // The game talks on stdout and stderr; the numbers go through the pipe.
      if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
      // Append mode keeps the logs of the player's earlier sessions, which use the same file. Line
      // buffering gets each finished line out before a possible crash.
      if (FILE* log = std::freopen((s.dataDir + "session.log").c_str(), "a", stderr)) setvbuf(log, nullptr, _IOLBF, 0);
      struct sigaction crash = {};
      crash.sa_sigaction = onCrash;
      // SA_SIGINFO selects the three-argument handler; onCrash reads the registers from the third
      // argument.
      crash.sa_flags = SA_SIGINFO;
      sigaction(SIGSEGV, &crash, nullptr);
      sigaction(SIGABRT, &crash, nullptr);
      std::string line = economysim::encode(economysim::playSession(s)) + "\n";
      std::fflush(nullptr);
      size_t off = 0;
      // write may take only part of the text, so the loop goes on from where the last call
      // stopped. An error ends it, and the parent is left with whatever arrived.
      while (off < line.size()) {
        ssize_t n = write(pipefd[1], line.data() + off, line.size() - off);
        if (n <= 0) break;
        off += size_t(n);
      }
      // _exit skips the exit handlers and static destructors, which belong to a copy of the
      // parent's state. The code is 0 even for a failed session, because the outcome travels in
      // the encoded text.
      _exit(0);
    }
    // The parent must give up its copy of the write end: read reports the end of the data only
    // once no process holds it open. Closing it before the next fork also keeps later children
    // from inheriting it.
    close(pipefd[1]);
    if (pid < 0) {
      close(pipefd[0]);
      return false;
    }
    running[pid] = Child{p, k, pipefd[0]};
    busy[size_t(p)] = true;
    return true;
  };
  // Players numbered below nextPlayer have been started at least once. Filling the free places
  // from them first finishes players before new ones begin. With 2 jobs, 3 players and 2 sessions,
  // players 0 and 1 start; when player 0's first session ends, its second goes ahead of player 2.
  int nextPlayer = 0;
  auto fill = [&] {
    while (int(running.size()) < o.jobs) {
      int pick = -1;
      for (int p = 0; p < nextPlayer && pick < 0; ++p)  // players under way come first
        if (!busy[size_t(p)] && nextSession[size_t(p)] < o.sessions) pick = p;
      if (pick < 0 && nextPlayer < o.players) pick = nextPlayer++;
      if (pick < 0 || !start(pick)) break;
    }
  };
  fill();
  while (!running.empty()) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    auto it = running.find(pid);
    if (it == running.end()) continue;
    Child c = it->second;
    running.erase(it);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(c.fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(c.fd);
    SessionResult& r = results[size_t(c.player)][size_t(c.session)];
    // When decoding fails, the slot is reset so that nothing from a partial decode reaches the
    // reports. The message counts players from 0, as the folder names do, and sessions from 1.
    if (!economysim::decode(text, &r)) {
      r = SessionResult();
      r.error = (WIFSIGNALED(status) ? "the session died of signal " + std::to_string(WTERMSIG(status))
                                     : std::string("the session gave no result")) +
                " (player " + std::to_string(c.player) + ", session " + std::to_string(c.session + 1) + ")";
    }
    // The flag has to be cleared before fill runs, or this player's next session could not be
    // picked for the place just freed.
    busy[size_t(c.player)] = false;
    fill();
  }
  return results;
}

// Sorts its own copy and interpolates linearly between the two nearest values; q must lie in 0..1.
// For 10, 20, 40 and q 0.9 the position is 0.9 * 2 = 1.8, so the result is 20 + (40 - 20) * 0.8 =
// 36. An empty input gives NaN, which the tables print as it is.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  const double pos = q * double(v.size() - 1);
  const size_t lo = size_t(std::floor(pos)), hi = size_t(std::ceil(pos));
  return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
}

struct Band {
  double p10, p50, p90;
};
Band band(const std::vector<double>& v) { return {quantile(v, 0.1), quantile(v, 0.5), quantile(v, 0.9)}; }

// Cumulative play minutes at which each player first reached each level.
std::map<int, std::vector<double>> minutesToLevels(const Options& o, const std::vector<std::vector<SessionResult>>& all) {
  // Sessions are laid end to end at their nominal length: a level-up at minute 4 of the third
  // 30-minute session lands at 64. Callers take the size of a level's list as the number of
  // players who reached it, so a player may report each level only once. A level nobody reported
  // has no entry.
  std::map<int, std::vector<double>> out;
  for (const auto& player : all)
    for (size_t k = 0; k < player.size(); ++k)
      for (const auto& l : player[k].levelUps) out[l.first].push_back(double(k) * o.minutes + l.second);
  return out;
}

// Every player's reward moments on one line of play minutes (sessions end to end), a moment
// within kMerge of the one before counted with it (a bomb's catches, a level-up and the rung it opens).
constexpr double kMerge = 20.0 / 60;
// Distance is measured from the last moment kept, not from the last one seen, so a steady stream
// does not merge into one. Moments at 0, 15 and 25 seconds keep 0 and 25. This relies on the
// moments being in time order; the kept entry carries the kind of the first in its group.
std::vector<std::vector<std::pair<double, char>>> rewardLines(const Options& o,
                                                              const std::vector<std::vector<SessionResult>>& all) {
  std::vector<std::vector<std::pair<double, char>>> out;
  for (const auto& player : all) {
    std::vector<std::pair<double, char>> line;
    for (size_t k = 0; k < player.size(); ++k)
      for (const auto& m : player[k].moments) {
        const double t = double(k) * o.minutes + m.minute;
        if (line.empty() || t - line.back().first >= kMerge) line.emplace_back(t, m.kind);
      }
    out.push_back(std::move(line));
  }
  return out;
}

// The gaps between reward moments, by stretch of play: pooled over players (median, p90, the
// longest) and each player's longest gap (its median over players). A gap belongs to the stretch
// it ends in; the start of the play and the end of each stretch close gaps too.
void printRewards(const Options& o, const std::vector<std::vector<SessionResult>>& all) {
  const auto lines = rewardLines(o, all);
  const double played = o.minutes * o.sessions;
  std::vector<double> edges;
  // Stretches are half an hour long up to minute 180, then one stretch takes the rest: 90 minutes
  // of play give edges 30, 60 and 90, while 300 give 30 to 180 and then 300. The small tolerance
  // keeps the last edge when the product of minutes and sessions rounds slightly low.
  for (double t = 30; t < std::min(played, 180.0) + 1e-9; t += 30) edges.push_back(t);
  if (played > 180) edges.push_back(played);
  std::printf("reward moments (level-up, mission paid, big catch, relief, scene or rung bought; within %.0f s = one):\n",
              kMerge * 60);
  std::printf("  %-15s %9s %9s %9s %16s %9s   moments an hour by kind (median): L M B R S+C\n", "play minutes",
              "gap p50", "gap p90", "gap max", "player max p50", "count");
  double from = 0;
  for (double to : edges) {
    std::vector<double> gaps, longest;
    std::map<char, std::vector<double>> perHour;
    for (size_t p = 0; p < lines.size(); ++p) {
      const auto& line = lines[p];
      // The wait may have begun in an earlier stretch, so last moves back to the latest moment
      // before from, if there is one. With moments at 25 and 40, the stretch 30-60 records a gap
      // of 15, not 10, and then 20 for the wait still open at 60.
      double last = from, worst = 0;
      for (const auto& kv : line)
        if (kv.first < from) last = kv.first;
      for (const auto& kv : line) {
        // A stretch includes its start and excludes its end, so a moment exactly at 30 belongs to
        // 30-60 and is not counted twice.
        if (kv.first < from || kv.first >= to) continue;
        gaps.push_back(kv.first - last);
        worst = std::max(worst, kv.first - last);
        last = kv.first;
      }
      std::map<char, int> count;  // every moment, merged or not
      for (size_t k = 0; k < all[p].size(); ++k)
        for (const auto& m : all[p][k].moments) {
          const double t = double(k) * o.minutes + m.minute;
          // Rungs are counted under the scenes' letter, which gives the joint S+C column.
          if (t >= from && t < to) ++count[m.kind == 'C' ? 'S' : m.kind];
        }
      gaps.push_back(to - last);  // the wait still running at the stretch's end
      worst = std::max(worst, to - last);
      longest.push_back(worst);
      // Looking up a kind the player never had creates a zero, so the median covers every player
      // and not just those with such a moment. Three moments in a 30-minute stretch make 3 * 60 /
      // 30 = 6 an hour.
      for (char c : std::string("LMBRS")) perHour[c].push_back(count[c] * 60.0 / (to - from));
    }
    char span[32];
    std::snprintf(span, sizeof span, "%.0f-%.0f", from, to);
    // The count column is the number of pooled gaps: the merged moments in the stretch plus one
    // closing gap for each player.
    std::printf("  %-15s %8.2fm %8.2fm %8.2fm %15.2fm %9zu   ", span, quantile(gaps, 0.5), quantile(gaps, 0.9),
                quantile(gaps, 1.0), quantile(longest, 0.5), gaps.size());
    for (char c : std::string("LMBRS")) std::printf(" %.1f", quantile(perHour[c], 0.5));
    std::printf("\n");
    from = to;
  }
}

// When each scene and each rung was first bought, in play minutes (sessions end to end).
void printPurchases(const Options& o, const std::vector<std::vector<SessionResult>>& all) {
  // Keyed by kind and number, so each kind prints in rising order. Only a player's first purchase
  // of an item is taken, which makes the list's size the number of buyers; the percentiles are
  // over those buyers alone.
  std::map<std::pair<char, int>, std::vector<double>> first;
  for (const auto& player : all) {
    std::map<std::pair<char, int>, double> mine;
    for (size_t k = 0; k < player.size(); ++k)
      for (const auto& m : player[k].moments)
        if ((m.kind == 'S' || m.kind == 'C') && !mine.count({m.kind, m.what}))
          mine[{m.kind, m.what}] = double(k) * o.minutes + m.minute;
    for (const auto& kv : mine) first[kv.first].push_back(kv.second);
  }
  std::printf("purchases, first bought at minute of play (p10 / median / p90, players):\n");
  for (char kind : {'S', 'C'})
    for (const auto& kv : first) {
      if (kv.first.first != kind) continue;
      Band b = band(kv.second);
      std::printf("  %-6s %5d: %7.1f / %7.1f / %7.1f (%zu/%d)\n", kind == 'S' ? "scene" : "rung x", kv.first.second,
                  b.p10, b.p50, b.p90, kv.second.size(), o.players);
    }
}

void drawPlot(const Options& o, const std::vector<std::vector<SessionResult>>& all, const std::string& file) {
  const int W = 900, H = 600, L = 70, R = 20, T = 40, B = 50;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double maxMin = o.minutes * o.sessions;
  auto levels = minutesToLevels(o, all);
  // Starting at 2 keeps the divisor maxLevel - 1 in Y at 1 or more, even when nobody gained a
  // level.
  int maxLevel = 2;
  for (const auto& kv : levels) maxLevel = std::max(maxLevel, kv.first);
  auto X = [&](double m) { return L + (W - L - R) * m / maxMin; };
  // Cairo's y axis points down, so higher levels get smaller values: level 1 sits at 600 - 50 =
  // 550 and the top level at 550 - 510 = 40. X runs from 70 at minute 0 to 880 at the end of the
  // play.
  auto Y = [&](double lv) { return H - B - (H - T - B) * (lv - 1) / double(maxLevel - 1); };
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, L, T);
  cairo_line_to(cr, L, H - B);
  cairo_line_to(cr, W - R, H - B);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  char text[128];
  for (int i = 0; i <= 6; ++i) {
    double m = maxMin * i / 6;
    std::snprintf(text, sizeof text, "%.0f", m);
    cairo_move_to(cr, X(m) - 10, H - B + 18);
    cairo_show_text(cr, text);
  }
  // The step thins the labels as the range grows: with a top level of 20 it is 20 / 8 = 2, giving
  // 1, 3, 5 and so on to 19.
  for (int lv = 1; lv <= maxLevel; lv += std::max(1, maxLevel / 8)) {
    std::snprintf(text, sizeof text, "%d", lv);
    cairo_move_to(cr, L - 28, Y(lv) + 4);
    cairo_show_text(cr, text);
  }
  cairo_move_to(cr, W / 2 - 80, H - 12);
  cairo_show_text(cr, "minutes of play (all sessions)");
  cairo_set_font_size(cr, 15);
  std::snprintf(text, sizeof text, "Level reached: median and 10th-90th percentile, %d players, %s aim, seed %u",
                o.players, economysim::aimName(o.policy.aim), o.seed);
  cairo_move_to(cr, L, 25);
  cairo_show_text(cr, text);
  // The band and the median, level by level.
  std::vector<std::pair<int, Band>> rows;
  // A level is drawn only if at least half the players reached it, 4 of 8 for example; beyond that
  // the percentiles would describe just the few who got there.
  for (const auto& kv : levels)
    if (kv.second.size() * 2 >= size_t(o.players)) rows.emplace_back(kv.first, band(kv.second));
  if (!rows.empty()) {
    cairo_set_source_rgba(cr, 0.2, 0.5, 0.9, 0.25);
    // One closed outline: from minute 0 at level 1 up along the 10th percentile, then back down
    // along the 90th in reverse order. Walking both edges upwards would make the outline cross
    // itself.
    cairo_move_to(cr, X(0), Y(1));
    for (const auto& r : rows) cairo_line_to(cr, X(r.second.p10), Y(r.first));
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) cairo_line_to(cr, X(it->second.p90), Y(it->first));
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, X(0), Y(1));
    for (const auto& r : rows) cairo_line_to(cr, X(r.second.p50), Y(r.first));
    cairo_stroke(cr);
  }
  // Each scene's purchase, at the median of the players who bought it.
  std::map<int, std::vector<double>> bought;
  for (const auto& player : all) {
    std::map<int, double> mine;
    for (size_t k = 0; k < player.size(); ++k)
      for (const auto& m : player[k].moments)
        if (m.kind == 'S' && !mine.count(m.what)) mine[m.what] = double(k) * o.minutes + m.minute;
    for (const auto& kv : mine) bought[kv.first].push_back(kv.second);
  }
  cairo_set_font_size(cr, 12);
  for (const auto& kv : bought) {
    // The same half-of-the-players threshold as for the levels.
    if (kv.second.size() * 2 < size_t(o.players)) continue;
    const double x = X(quantile(kv.second, 0.5));
    cairo_set_source_rgb(cr, 0.85, 0.45, 0.1);
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {5, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, x, T + 20);
    cairo_line_to(cr, x, H - B);
    cairo_stroke(cr);
    // The dash pattern stays in the cairo context until changed, so without this reset the session
    // boundaries would be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    std::snprintf(text, sizeof text, "scene %d bought", kv.first);
    cairo_move_to(cr, x + 4, T + 32);
    cairo_show_text(cr, text);
  }
  // Session boundaries.
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.5);
  cairo_set_line_width(cr, 1);
  for (int k = 1; k < o.sessions; ++k) {
    cairo_move_to(cr, X(k * o.minutes), T);
    cairo_line_to(cr, X(k * o.minutes), H - B);
  }
  cairo_stroke(cr);
  cairo_surface_write_to_png(surf, file.c_str());
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  // The players' saves and databases are flushed often: a memory file system keeps that cheap.
  std::string base = fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string tmpl = base + "/economysim-XXXXXX";
  // mkdtemp replaces the X's in the string's own buffer and returns a pointer into it, so it needs
  // writable storage that outlives made. The path in root is a copy.
  const char* made = mkdtemp(&tmpl[0]);
  if (!made) return 1;
  const fs::path root = made;
  auto t0 = std::chrono::steady_clock::now();
  auto all = simulate(o, root);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  int failed = 0;
  for (const auto& player : all)
    for (const auto& r : player)
      if (!r.ok) {
        // Every failure is counted, since the count decides the exit code, but only the first
        // three are printed.
        if (failed++ < 3) std::fprintf(stderr, "economysim: a session failed: %s\n", r.error.c_str());
      }
  // The last figure is job time for each hour of simulated play: 8 players with 3 sessions of 30
  // minutes make 12 hours, so 60 s of wall time on 4 jobs gives 60 * 4 / 12 = 20 s.
  std::printf("%d players x %d sessions of %.1f min, %s aim, seed %u: %.1f s wall on %d jobs (%.2f s a played hour)\n",
              o.players, o.sessions, o.minutes, economysim::aimName(o.policy.aim), o.seed, wall, o.jobs,
              wall * o.jobs / (o.players * o.sessions * o.minutes / 60.0));
  std::printf("%7s %26s %22s %16s %10s %10s %8s\n", "session", "gold p10/p50/p90", "pearls p10/p50/p90",
              "level p10/50/90", "scenes p50", "rung p50", "broke");
  for (int k = 0; k < o.sessions; ++k) {
    std::vector<double> gold, pearls, level, scenes, rung;
    int broke = 0, n = 0;
    for (const auto& player : all) {
      const SessionResult& r = player[size_t(k)];
      // Failed sessions are left out of the spread, where their zeros would pull every figure
      // down. If all of a row's sessions failed, the quantiles are NaN and the share of broke
      // players prints as 0.
      if (!r.ok) continue;
      ++n;
      gold.push_back(double(r.gold));
      pearls.push_back(double(r.pearls));
      level.push_back(r.level);
      scenes.push_back(r.scenesOpen);
      rung.push_back(r.topMultiplier);
      broke += r.brokeAtEnd;
    }
    Band g = band(gold), p = band(pearls), l = band(level);
    std::printf("%7d %8.0f/%8.0f/%8.0f %6.0f/%6.0f/%6.0f %5.0f/%4.0f/%4.0f %10.0f %10.0f %7.0f%%\n", k + 1, g.p10,
                g.p50, g.p90, p.p10, p.p50, p.p90, l.p10, l.p50, l.p90, quantile(scenes, 0.5), quantile(rung, 0.5),
                n ? 100.0 * broke / n : 0.0);
  }
  // Levels: the median over all players, so that a level fewer than half reached reads as later
  // than all the play (the players who reached it give their own median beside it).
  const double played = o.minutes * o.sessions;
  std::printf("minutes of play to each level (median of all players; of those who reached it):\n");
  for (const auto& kv : minutesToLevels(o, all)) {
    std::vector<double> v = kv.second;
    char median[32];
    // Players who never reached the level are added as a huge value, which puts them last in the
    // order. The test must be strictly more than half: with 5 of 8 the median lies between indexes
    // 3 and 4, both real, but with 4 of 8 index 4 would be padding and the interpolation would
    // give a meaningless huge number.
    if (v.size() * 2 > size_t(o.players)) {
      v.resize(size_t(o.players), played + 1e9);
      std::snprintf(median, sizeof median, "%7.1f", quantile(v, 0.5));
    } else {
      std::snprintf(median, sizeof median, "> %5.0f", played);
    }
    std::printf("  level %2d: %s min (%zu/%d; %.1f)\n", kv.first, median, kv.second.size(), o.players,
                quantile(kv.second, 0.5));
  }
  printRewards(o, all);
  printPurchases(o, all);

  // Failed sessions keep their rows, with ok 0 and the reason in the note. Players are numbered
  // from 0 and sessions from 1.
  if (!o.csv.empty()) {
    std::ofstream out(o.csv);
    out << "player,session,ok,gold,pearls,exp,level,top_multiplier,scenes_open,played_scene,shots,frames_broke,broke_at_end,relief_taps,notices_closed,seas_left_broke,daily_gold,note\n";
    for (size_t p = 0; p < all.size(); ++p)
      for (size_t k = 0; k < all[p].size(); ++k) {
        const SessionResult& r = all[p][k];
        out << p << ',' << k + 1 << ',' << r.ok << ',' << r.gold << ',' << r.pearls << ',' << r.exp << ',' << r.level
            << ',' << r.topMultiplier << ',' << r.scenesOpen << ',' << r.playedScene << ',' << r.shots << ','
            << r.framesBroke << ',' << r.brokeAtEnd << ',' << r.reliefTaps << ',' << r.noticesClosed << ',' << r.scenesLeftBroke << ',' << r.dailyGold << ",\"" << r.error << "\"\n";
      }
  }
  // The minute here is the one within its session, not the running total the printed tables use.
  if (!o.momentsCsv.empty()) {
    std::ofstream out(o.momentsCsv);
    out << "player,session,kind,what,minute\n";
    for (size_t p = 0; p < all.size(); ++p)
      for (size_t k = 0; k < all[p].size(); ++k)
        for (const auto& m : all[p][k].moments)
          out << p << ',' << k + 1 << ',' << m.kind << ',' << m.what << ',' << m.minute << '\n';
  }
  if (!o.plot.empty()) drawPlot(o, all, o.plot);
  std::error_code ec;
  // Setting the variable to anything, even an empty value, keeps the folders; it is the way to
  // read a session.log after the run. Otherwise the error_code overload is used, so a failed
  // removal does not throw and leaves the exit code alone.
  if (std::getenv("ECONOMYSIM_KEEP")) std::fprintf(stderr, "economysim: the players' folders are kept in %s\n", root.c_str());
  else fs::remove_all(root, ec);
  // 0 when every session succeeded, 1 when any failed or the folder could not be made, 2 for a bad
  // command line.
  return failed ? 1 : 0;
}
