// The desktop stand-in for the phone's host app: opens the window (or an offscreen renderer),
// feeds mouse, keys and focus changes to the engine and runs the frame loop. The game plugs its
// launch in through the start function; the host's own flags are parsed here and the rest are
// handed to it untouched.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WindowControls.h"

namespace engine {
class Renderer;
}

namespace desktop {

// None draws nothing at all (the engine's null renderer): the fastest simulation of play.
enum class Headless { Off, Software, GL, None };

struct Options {
  Headless headless = Headless::Off;
  bool gles2 = false;  // --renderer gles2: the engine's own GLES 2 backend on an SDL GLES context
  int frames = -1;  // -1: until the window closes (headless runs default to 60)
  std::string screenshot;
  bool seeded = false;
  uint32_t seed = 0;
  std::string dataDir;
  bool example = false;
  bool stats = false;  // print the frame-time report at exit
  double soakSeconds = 0;  // > 0: play this long on simulated time with random input (Soak.h)
  std::string script;  // --script FILE: commands played into the game (ScriptDriver.h)
  std::string record;  // --record FILE: the player's touches and keys written as a script
  bool help = false;
  bool version = false;
  std::vector<std::string> rest;  // flags the host does not know, for the game
};

// What the game gives back when it has launched: called when the window loses or regains
// focus (the phone's background and foreground). Empty ones go to the engine::Application
// when the game made one, else they stop and restart the frame loop.
struct AppHooks {
  std::function<void()> didEnterBackground;
  std::function<void()> willEnterForeground;
  std::function<void()> willQuit;  // once, after the last frame, before the engine goes
  GameKeys keys;  // M, - and +
  // For --script and --record: whether the running screen answers to a name (*actual says
  // what it is), and the name a recording ends on.
  std::function<bool(const std::string& name, std::string* actual)> screenIs;
  std::function<std::string()> screenName;
};

// Launches the game: set design size, first scene and so on. False aborts the run.
using StartFn = std::function<bool(const Options& options, AppHooks& hooks)>;
// Checks the game's own flags (options.rest) before anything opens; the resource root is set,
// so it may read the game's tables. False (with *error) ends the run with status 2.
using CheckFn = std::function<bool(const Options& options, std::string* error)>;

// Parses the host's flags; false (with *error) on a malformed value.
bool parseOptions(int argc, char** argv, Options& out, std::string* error);
std::string usage(const std::string& gameFlags = "");

// The whole program: parse, open, start (the example scene with --example or when start is
// empty), loop, screenshot, tear down. Returns the process exit status.
int runDesktop(int argc, char** argv, const StartFn& start, const std::string& gameFlagsHelp = "",
               const CheckFn& checkGameFlags = nullptr);

}  // namespace desktop
