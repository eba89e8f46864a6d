/*
 * Plays a script into the engine and writes a player's input out as one. parseScript turns the
 * text into steps that each carry a delay in frames; ScriptRunner counts those delays from the
 * frame the previous step ran on and sends due touches and keys to the director's dispatchers.
 * SessionRecorder does the reverse, turning absolute frame numbers into waits between lines.
 * SessionDriver joins the two: its count of drawn frames is the time base for both, and it drops
 * player input while a script is still playing. setUp has to come first, and finish completes a
 * recording with its closing lines.
 */
#include "ScriptDriver.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/render/TextureLoader.h"

namespace desktop {
namespace {

constexpr double kMaxCoordinate = 100000;  // design points; far outside the screen is still a point
// Bounds a single count as well as the script's total, and fits an int, so the casts of delays and
// limits to int lose nothing.
constexpr long long kMaxFrames = 100000000;
constexpr long long kMaxDragFrames = 10000;  // a step a frame: a longer drag is a mistake
constexpr long long kMaxUnixSeconds = 253402300799LL;  // the last second of the year 9999

// The whole word must be a number: "12px" stops at the p and is refused, as are "nan" and "inf".
// out is written only on success.
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
  out = v;
  return true;
}

// A number too large for long long comes back from strtoll as the largest value, which the upper
// limit then refuses.
bool count(const std::string& s, long long lo, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > kMaxFrames) return false;
  out = v;
  return true;
}

// Stripping \r lets a script with Windows line endings parse the same. A blank string gives an
// empty one, which parseScript skips.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Nine significant digits are enough to bring a float back exactly, so a replay touches the very
// point that was recorded.
std::string fmtPoint(const engine::Vec2& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g %.9g", double(p.x), double(p.y));
  return buf;
}

}  // namespace

// Waits make no step of their own: they add up in delay until the next step takes them. "hold 10
// 20 5" becomes a Down with the delay gathered so far and an Up with delay 5. Any error empties
// steps, so a caller never gets half a script.
bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string* error, int64_t* startUnix) {
  steps.clear();
  if (startUnix) *startUnix = -1;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  long long frame = 0;  // where the script stands if no wait-screen waits longer than it must
  long long delay = 0;  // frames between the step before and the next one
  auto fail = [&](const std::string& why) {
    if (error) *error = std::to_string(lineNo) + ": " + why;
    steps.clear();
    return false;
  };
  // Takes the gathered delay and resets it, so steps added in a row, such as the Down and Up of a
  // tap, fall on the same frame.
  auto add = [&](ScriptStep::Kind k, engine::Vec2 at = {}, std::string arg = {}) {
    steps.push_back(ScriptStep{k, int(delay), at, std::move(arg), lineNo, 0});
    delay = 0;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const size_t hash = raw.find('#');
    const std::string body = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (body.empty()) continue;
    std::istringstream words(body);
    std::string cmd;
    words >> cmd;
    std::vector<std::string> a;
    for (std::string w; words >> w;) a.push_back(w);
    auto points = [&](size_t n, double* v) {
      for (size_t i = 0; i < n; ++i)
        if (!number(a[i], v[i])) return false;
      return true;
    };
    // frame checks the script's total length while delay belongs to the next step only, so both
    // must grow together.
    auto advance = [&](long long n) {
      frame += n;
      delay += n;
      return frame <= kMaxFrames;
    };
    using K = ScriptStep::Kind;
    if (cmd == "wait") {
      long long n;
      if (a.size() != 1 || !count(a[0], 0, n)) return fail("wait takes one count of frames");
      if (!advance(n)) return fail("the script runs past " + std::to_string(kMaxFrames) + " frames");
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
      double v[2];
      if (a.size() != 2 || !points(2, v)) return fail(cmd + " takes a point: X Y");
      const engine::Vec2 p{float(v[0]), float(v[1])};
      if (cmd == "tap") {
        // The Up has delay 0, so the runner sends both events in one call, before the next frame.
        add(K::Down, p);
        add(K::Up, p);
      } else {
        add(cmd == "down" ? K::Down : cmd == "move" ? K::Move : cmd == "up" ? K::Up : K::Cancel, p);
      }
    } else if (cmd == "hold") {
      double v[2];
      long long n;
      if (a.size() != 3 || !points(2, v) || !count(a[2], 0, n)) return fail("hold takes X Y FRAMES");
      const engine::Vec2 p{float(v[0]), float(v[1])};
      add(K::Down, p);
      if (!advance(n)) return fail("the script runs past " + std::to_string(kMaxFrames) + " frames");
      add(K::Up, p);
    } else if (cmd == "drag") {
      double v[4];
      long long n;
      // At least one frame is required, as the loop below divides by n.
      if (a.size() != 5 || !points(4, v) || !count(a[4], 1, n) || n > kMaxDragFrames)
        return fail("drag takes X1 Y1 X2 Y2 FRAMES (1 to " + std::to_string(kMaxDragFrames) + ")");
      const engine::Vec2 from{float(v[0]), float(v[1])}, to{float(v[2]), float(v[3])};
      // Checked before any step is added, which is why the result of advance in the loop can be
      // ignored.
      if (frame + n > kMaxFrames) return fail("the script runs past " + std::to_string(kMaxFrames) + " frames");
      add(K::Down, from);
      // One Move a frame, each with delay 1: "drag 0 0 100 50 4" moves to (25, 12.5), (50, 25),
      // (75, 37.5) and (100, 50), then ends on the frame of the last Move.
      for (long long i = 1; i <= n; ++i) {
        advance(1);
        const float t = float(double(i) / double(n));
        add(K::Move, engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
      }
      add(K::Up, to);
    } else if (cmd == "key") {
      if (a.size() != 1 || (a[0] != "back" && a[0] != "menu")) return fail("key takes back or menu");
      add(a[0] == "back" ? K::KeyBack : K::KeyMenu);
    } else if (cmd == "shot") {
      // Taken from the line and not from the split words, so a file name may contain spaces. A #
      // still starts a comment, even inside the name.
      const std::string file = trim(body.substr(4));
      if (file.empty()) return fail("shot takes a file name");
      add(K::Shot, {}, file);
    } else if (cmd == "expect-screen") {
      if (a.size() != 1) return fail("expect-screen takes one screen name");
      add(K::ExpectScreen, {}, a[0]);
    } else if (cmd == "wait-screen") {
      long long n;
      if (a.size() != 2 || !count(a[1], 0, n)) return fail("wait-screen takes a screen name and the most frames to wait");
      add(K::WaitScreen, {}, a[0]);
      // add has no parameter for the limit, so it is set on the step just added.
      steps.back().limit = int(n);
    } else if (cmd == "clock") {
      char* end = nullptr;
      // end stays null unless there is exactly one word; the size test comes first in the
      // condition below, so *end is not read in that case.
      const long long t = a.size() == 1 ? std::strtoll(a[0].c_str(), &end, 10) : -1;
      if (a.size() != 1 || a[0].empty() || *end != '\0' || t < 0 || t > kMaxUnixSeconds)
        return fail("clock takes the start time in seconds since 1970");
      // frame is tested too because a wait adds no step: "wait 5" before the clock leaves steps
      // empty but has already moved the script on.
      if (!steps.empty() || frame != 0) return fail("clock comes before the first step");
      if (startUnix) *startUnix = t;
    } else if (cmd == "quit") {
      if (!a.empty()) return fail("quit takes nothing");
      add(K::Quit);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  // After a closing "wait 10" this step falls due ten frames later, so the runner does not count
  // as finished before those frames have run.
  add(ScriptStep::Kind::End);  // carries a last wait
  return true;
}

// The playing position is reset only after a successful parse. Parse errors already start with
// their line number, so the message reads like "a.txt:12: unknown command 'foo'".
bool ScriptRunner::load(const std::string& path, std::string* error) {
  path_ = path;
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // A folder would read as an empty script and a device (/dev/zero) as an endless one.
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) return refuse("cannot read the script " + path + ": no such file");
  if (!std::filesystem::is_regular_file(st)) return refuse("the script " + path + " is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot read the script " + path);
  // Read at most one byte past the limit: a file that grows while it is read is still caught.
  std::string text;
  char chunk[65536];
  // The last chunk usually comes back short with the stream in a failed state, but gcount still
  // gives its length and it is appended. The read after that gets 0 bytes and ends the loop.
  while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, size_t(in.gcount()));
  if (text.size() > kMaxScriptBytes)
    return refuse("the script " + path + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                  " MiB, the most a script may be");
  std::string why;
  if (!parseScript(text, steps_, &why, &startUnix_)) {
    if (error) *error = path + ":" + why;
    return false;
  }
  next_ = 0;
  anchor_ = 0;
  quit_ = false;
  return true;
}

// Call it once for each frame with a rising number. It runs steps until one is not yet due, so
// several steps with delay 0 run in a single call.
bool ScriptRunner::beforeFrame(int frame, engine::Renderer* renderer, const AppHooks& hooks, std::string* error) {
  engine::Director* director = engine::Director::getInstance();
  engine::TouchDispatcher* touches = director->getTouchDispatcher();
  using K = ScriptStep::Kind;
  while (next_ < steps_.size()) {
    const ScriptStep& s = steps_[next_];
    const int due = anchor_ + s.delay;
    if (frame < due) return true;
    const std::string where = path_ + ":" + std::to_string(s.line) + ": ";
    if (s.kind == K::WaitScreen) {
      std::string actual = "unknown";
      if (!hooks.screenIs || !hooks.screenIs(s.arg, &actual)) {
        // Returning here leaves next_ and anchor_ alone, so the same step is tried again next
        // frame. Due at frame 100 with a limit of 30, it looks at frames 100 to 130 and fails at
        // 130.
        if (frame - due < s.limit) return true;  // another frame
        if (error) *error = where + "the screen " + s.arg + " did not come within " + std::to_string(s.limit) +
                            " frames; the running screen is " + actual;
        return false;
      }
    }
    // Counting from the frame the step really ran on shifts the rest of the script along with a
    // wait-screen: if the screen comes at frame 112, a following "wait 10" ends at 122, however
    // long the limit was.
    anchor_ = frame;
    ++next_;
    switch (s.kind) {
      // Scripted touches all use touch id 0, so a script has one touch at a time.
      case K::Down: touches->touchBegan(0, s.at); break;
      case K::Move: touches->touchMoved(0, s.at); break;
      case K::Up: touches->touchEnded(0, s.at); break;
      case K::Cancel: touches->touchCancelled(0, s.at); break;
      case K::KeyBack: director->getKeypadDispatcher()->dispatchBack(); break;
      case K::KeyMenu: director->getKeypadDispatcher()->dispatchMenu(); break;
      case K::Shot: {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(s.arg).parent_path();
        // An error here is not reported by itself; if the folder is missing, saving the picture
        // fails and gives the message.
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        // Without a renderer there is no frame to save, so a shot under the "none" renderer fails
        // the run.
        if (!renderer || !engine::saveScreenshot(renderer, s.arg)) {
          if (error) *error = where + "could not write the screenshot " + s.arg;
          return false;
        }
        break;
      }
      case K::ExpectScreen: {
        std::string actual = "unknown";
        if (!hooks.screenIs || !hooks.screenIs(s.arg, &actual)) {
          if (error) *error = where + "expected the screen " + s.arg + " at frame " + std::to_string(frame) +
                              ", but the running screen is " + actual;
          return false;
        }
        break;
      }
      case K::WaitScreen:
      case K::End: break;
      // error is left untouched: SessionDriver tells a quit from a failed step by its empty
      // message.
      case K::Quit: quit_ = true; return false;
    }
  }
  return true;
}

SessionRecorder::~SessionRecorder() {
  if (out_) std::fclose(out_);
}

// The clock line goes first because parseScript refuses it after any step or wait. The header is
// flushed at once, so it is on file even if nothing else follows.
bool SessionRecorder::open(const std::string& path, uint32_t seed, int64_t startUnix, std::string* error) {
  out_ = std::fopen(path.c_str(), "w");
  if (!out_) {
    if (error) *error = "cannot write the recording " + path;
    return false;
  }
  std::fprintf(out_, "# A session recorded by seabrisk. Replay with the same seed:\n");
  std::fprintf(out_, "#   seabrisk --seed %u --script %s\n", unsigned(seed), path.c_str());
  std::fprintf(out_, "clock %lld  # the time of day it started at\n", static_cast<long long>(startUnix));
  std::fflush(out_);
  return true;
}

// Writes the gap since the last line, not the frame itself: events at frames 40 and 100 give "wait
// 40" and "wait 60". Nothing is written for a second event on the same frame.
void SessionRecorder::waitUntil(int frame) {
  if (frame > lastFrame_) {
    std::fprintf(out_, "wait %d\n", frame - lastFrame_);
    lastFrame_ = frame;
  }
}

void SessionRecorder::line(const std::string& text, int frame) {
  waitUntil(frame);
  std::fprintf(out_, "%s  # frame %d\n", text.c_str(), frame);
  std::fflush(out_);
}

// A touch that begins is held back until we know whether it is a tap or a hold.
void SessionRecorder::flushDown() {
  // Each other event calls this before writing its own line. The held-back down carries the
  // earlier frame, so writing it later would put the touch out of order and lose its wait.
  if (!downPending_) return;
  downPending_ = false;
  line("down " + fmtPoint(downAt_), downFrame_);
}

void SessionRecorder::touchBegan(int frame, const engine::Vec2& p) {
  if (!out_) return;
  flushDown();
  // Nothing is written yet: the line depends on what follows, a tap, a hold or a separate down.
  downPending_ = true;
  downFrame_ = frame;
  downAt_ = p;
}

void SessionRecorder::touchMoved(int frame, const engine::Vec2& p) {
  if (!out_) return;
  flushDown();
  line("move " + fmtPoint(p), frame);
}

void SessionRecorder::touchEnded(int frame, const engine::Vec2& p) {
  if (!out_) return;
  // Only a touch that ended exactly where it began, with no move between, can be shortened to a
  // tap or a hold; a move has already flushed the down.
  if (downPending_ && p == downAt_) {
    downPending_ = false;
    if (frame == downFrame_) {
      line("tap " + fmtPoint(p), frame);
    } else {
      waitUntil(downFrame_);
      std::fprintf(out_, "hold %s %d  # frames %d to %d\n", fmtPoint(p).c_str(), frame - downFrame_, downFrame_, frame);
      std::fflush(out_);
      // The hold itself lets its frames run on replay, so they must not be waited for again. Down
      // at 30 and up at 50 give "wait 30" and a hold of 20; an event at 60 then adds "wait 10".
      lastFrame_ = frame;
    }
    return;
  }
  flushDown();
  line("up " + fmtPoint(p), frame);
}

void SessionRecorder::touchCancelled(int frame, const engine::Vec2& p) {
  if (!out_) return;
  flushDown();
  line("cancel " + fmtPoint(p), frame);
}

void SessionRecorder::keyBack(int frame) {
  if (!out_) return;
  flushDown();
  line("key back", frame);
}

void SessionRecorder::keyMenu(int frame) {
  if (!out_) return;
  flushDown();
  line("key menu", frame);
}

// A touch still down is written first, and the wait brings the replay to the same number of frames
// before the screen is checked. Clearing out_ turns later events into no-ops and keeps the
// destructor from closing the file twice.
void SessionRecorder::finish(int frames, const std::string& screenName) {
  if (!out_) return;
  flushDown();
  waitUntil(frames);
  if (!screenName.empty()) std::fprintf(out_, "expect-screen %s\n", screenName.c_str());
  std::fprintf(out_, "quit  # after %d frames\n", frames);
  std::fclose(out_);
  out_ = nullptr;
}

// The order matters: the wall clock is taken first, a script's clock replaces it, and only then
// does the recorder write the start time into its first lines.
bool SessionDriver::setUp(const Options& options, std::string* error) {
  headless_ = options.headless != Headless::Off;
  framesGiven_ = options.frames >= 0;
  startUnix_ = engine::SystemClock().unixSeconds();
  if (!options.script.empty()) {
    if (!runner_.load(options.script, error)) return false;
    scripted_ = true;
    if (runner_.startUnix() >= 0) startUnix_ = runner_.startUnix();
  }
  if (!options.record.empty()) {
    if (headless_) {
      if (error) *error = "--record writes what a player does in a window; it needs no --headless";
      return false;
    }
    if (!recorder_.open(options.record, options.seed, startUnix_, error)) return false;
  }
  return true;
}

// Steps run against the number of frames drawn so far, so the first call is for frame 0. A script
// that is finished but does not end the run leaves the loop going and hands input to the player.
bool SessionDriver::beforeFrame(engine::Renderer* renderer, const AppHooks& hooks, int* status) {
  *status = 0;
  if (scripted_ && !runner_.finished()) {
    std::string why;
    if (!runner_.beforeFrame(drawn_, renderer, hooks, &why)) {
      if (!why.empty()) {
        std::fprintf(stderr, "seabrisk: %s\n", why.c_str());
        *status = 3;
      }
      return false;
    }
    if (runner_.finished() && endsWithScript()) return false;
  }
  return true;
}

// An ordinary session does not wait here, so a slow answer cannot hold up its frames.
void SessionDriver::settle() {
  if (deterministic()) settleNetwork();
}

void SessionDriver::touchBegan(int id, const engine::Vec2& p) {
  if (!playerInput()) return;
  // Only a touch that begins with no other down is followed. If a second finger joins and the
  // first lifts, the second stays unrecorded to its end, and recording resumes with the next touch
  // that begins alone. The game still receives every finger.
  if (down_++ == 0) recorded_ = id;
  if (id == recorded_) recorder_.touchBegan(drawn_, p);
  engine::Director::getInstance()->getTouchDispatcher()->touchBegan(id, p);
}

void SessionDriver::touchMoved(int id, const engine::Vec2& p) {
  if (!playerInput()) return;
  if (id == recorded_) recorder_.touchMoved(drawn_, p);
  engine::Director::getInstance()->getTouchDispatcher()->touchMoved(id, p);
}

void SessionDriver::touchEnded(int id, const engine::Vec2& p) {
  if (!playerInput()) return;
  if (id == recorded_) {
    recorder_.touchEnded(drawn_, p);
    recorded_ = -1;
  }
  // A touch that began while a script was playing was not counted, but its end may arrive after
  // the script has finished; the test keeps the count from going below zero.
  if (down_ > 0) --down_;
  engine::Director::getInstance()->getTouchDispatcher()->touchEnded(id, p);
}

void SessionDriver::touchCancelled(int id, const engine::Vec2& p) {
  if (!playerInput()) return;
  if (id == recorded_) {
    recorder_.touchCancelled(drawn_, p);
    recorded_ = -1;
  }
  if (down_ > 0) --down_;
  engine::Director::getInstance()->getTouchDispatcher()->touchCancelled(id, p);
}

void SessionDriver::keyBack() {
  if (!playerInput()) return;
  recorder_.keyBack(drawn_);
  engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
}

// Without a screenName hook the name is empty and the recording gets no expect-screen line.
void SessionDriver::finish(const AppHooks& hooks) {
  if (recorder_.isOpen()) recorder_.finish(drawn_, hooks.screenName ? hooks.screenName() : std::string());
}

void settleNetwork(double maxSeconds) {
  engine::HttpClient* http = engine::HttpClient::peekInstance();
  // No client exists yet, so there is nothing to wait for.
  if (!http) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  // The pending count is read anew on each pass, so requests sent by a completion are waited for
  // as well, within the same deadline. The steady clock keeps that deadline unaffected by changes
  // to the system time.
  while (http->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    // Sleeps only when no completion was ready; after one has run, the loop looks again at once.
    if (http->dispatchCompletions() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace desktop
