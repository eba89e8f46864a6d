// Scripted and recorded sessions: `--script FILE` plays a list of commands into the game
// frame by frame, `--record FILE` writes what a player does in the window as such a list.
//
// One command a line; `#` starts a comment; points are design points (800 by 480, y up):
//   wait N                 let N frames run
//   tap X Y                a touch that begins and ends at (X, Y) before the next frame
//   hold X Y N             a touch held still at (X, Y) for N frames
//   drag X1 Y1 X2 Y2 N     a touch moved in a straight line over N frames, ended at (X2, Y2)
//   down X Y, move X Y, up X Y, cancel X Y
//                          one touch event each, as a recording writes them
//   key back, key menu     the phone's Back or Menu key
//   shot FILE              a PNG of the frame drawn last
//   expect-screen NAME     stop with an error unless the running screen is NAME
//   wait-screen NAME N     let frames run until the running screen is NAME, at most N of them
//   quit                   end the run here
//   clock UNIX             the time of day the run starts at (seconds since 1970); only
//                          before the first step. A recording writes it first.
// While a script or a recording runs the clock steps by exactly one frame interval a frame
// and every HTTP answer is waited for before the next frame, so that with the same --seed a
// replay draws the same frames as the session it was recorded from. The stepped clock starts
// at the wall clock's time of day (the player's saves see the real date: the daily missions,
// the timed scenes), or at the script's `clock`, so a replay plays on its recording's time.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Desktop.h"
#include "engine/base/Types.h"

namespace engine {
class Renderer;
}

namespace desktop {

struct ScriptStep {
  enum class Kind { Down, Move, Up, Cancel, KeyBack, KeyMenu, Shot, ExpectScreen, WaitScreen, Quit, End };
  Kind kind;
  int delay;        // frames to run after the step before (the start for the first) until this one
  engine::Vec2 at;  // touches
  std::string arg;  // shot file, screen name
  int line;         // in the script, for messages
  int limit;        // wait-screen: the most frames to wait
};

// Parses a whole script into steps in order, ending with an End step that carries the last
// wait. False with "LINE: what is wrong" in *error at the first bad line. *startUnix gets the
// script's `clock`, -1 when it has none.
bool parseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string* error,
                 int64_t* startUnix = nullptr);

class ScriptRunner {
 public:
  // An hour's recording is a few MiB; anything past this is not a script.
  static constexpr size_t kMaxScriptBytes = size_t(32) << 20;
  // Reads and parses the file (a regular file of at most kMaxScriptBytes); false with a
  // message naming FILE:LINE.
  bool load(const std::string& path, std::string* error);

  // Runs the steps due before frame `frame`. False when the run must stop: a quit (then
  // *error stays empty) or a failed step (with a message).
  bool beforeFrame(int frame, engine::Renderer* renderer, const AppHooks& hooks, std::string* error);
  bool finished() const { return next_ >= steps_.size(); }
  bool quitRequested() const { return quit_; }
  int64_t startUnix() const { return startUnix_; }  // the script's clock, -1 when none

 private:
  std::string path_;
  int64_t startUnix_ = -1;
  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  int anchor_ = 0;  // the frame the step before ran on
  bool quit_ = false;
};

// Writes a player's touches and keys as a script, a line as soon as it is known, so a
// session that ends badly still leaves its script behind.
class SessionRecorder {
 public:
  ~SessionRecorder();
  // startUnix: the time of day the session starts at, written for the replay.
  bool open(const std::string& path, uint32_t seed, int64_t startUnix, std::string* error);
  bool isOpen() const { return out_ != nullptr; }

  void touchBegan(int frame, const engine::Vec2& p);
  void touchMoved(int frame, const engine::Vec2& p);
  void touchEnded(int frame, const engine::Vec2& p);
  void touchCancelled(int frame, const engine::Vec2& p);
  void keyBack(int frame);
  void keyMenu(int frame);
  // The end of the session after `frames` frames: the screen it ended on, and quit.
  void finish(int frames, const std::string& screenName);

 private:
  void waitUntil(int frame);
  void line(const std::string& text, int frame);
  void flushDown();
  std::FILE* out_ = nullptr;
  int lastFrame_ = 0;
  bool downPending_ = false;
  int downFrame_ = 0;
  engine::Vec2 downAt_;
};

// What the frame loop asks of a scripted or recorded run. Input from the window goes through
// here: recorded, then handed to the engine (or held back while a script plays).
class SessionDriver {
 public:
  // From --script and --record; false with a message for a bad script or recording.
  bool setUp(const Options& options, std::string* error);
  bool active() const { return scripted_ || recorder_.isOpen(); }
  // The clock steps by exactly one frame interval and HTTP answers are awaited each frame.
  bool deterministic() const { return active(); }
  // The time of day the stepped clock starts at: the script's clock, else the wall clock's
  // when the session was set up.
  int64_t startUnix() const { return startUnix_; }
  // A headless script with no --frames ends where the script ends.
  bool endsWithScript() const { return scripted_ && headless_ && !framesGiven_; }

  // Before the next frame: the script's steps due now. False ends the loop; *status is then
  // the exit status (0 for a quit or the end of the script, 3 for a failed step).
  bool beforeFrame(engine::Renderer* renderer, const AppHooks& hooks, int* status);
  // Right before each frame, after all input: every HTTP answer in, its completion run.
  void settle();
  void frameDrawn() { ++drawn_; }
  int framesDrawn() const { return drawn_; }

  // One touch of the player's, by the game's touch id. A recording keeps the touch that
  // began while no other was down (scripts speak of one touch at a time).
  void touchBegan(int id, const engine::Vec2& p);
  void touchMoved(int id, const engine::Vec2& p);
  void touchEnded(int id, const engine::Vec2& p);
  void touchCancelled(int id, const engine::Vec2& p);
  void keyBack();
  // Ends the recording with the screen the session stopped on.
  void finish(const AppHooks& hooks);

 private:
  bool playerInput() const { return !scripted_ || runner_.finished(); }
  ScriptRunner runner_;
  SessionRecorder recorder_;
  bool scripted_ = false, headless_ = false, framesGiven_ = false;
  int drawn_ = 0;
  int recorded_ = -1;  // the touch the recording follows; -1: none down
  int down_ = 0;       // touches down
  int64_t startUnix_ = 0;
};

// Waits until every HTTP request sent so far has been answered and its completion has run
// (a completion may send another), giving up after `maxSeconds`.
void settleNetwork(double maxSeconds = 60);

}  // namespace desktop
