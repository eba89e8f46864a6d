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
  bool sound = false;  // --sound: a headless run opens the sound device too
  bool help = false;
  bool version = false;
  std::vector<std::string> rest;  // the game's flags and their values, for the game to read
};

// One command-line flag: parsing, refusal and --help all come from its row. `value` names
// what follows it ("N", "FILE"); empty for a switch; in brackets ("[=MODE]") a value that
// may follow after '=' only. `apply` checks and stores the value (false with *error); a
// row without one is the game's: the flag and its value go to Options::rest untouched.
struct Flag {
  std::string name;
  std::string value;
  std::string help;  // the first line of a multi-line help is the flag's own
  std::function<bool(Options& o, const std::string& value, std::string* error)> apply;
};
// The host's own rows, in the order --help lists them.
const std::vector<Flag>& hostFlags();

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

// Parses the host's flags and the game's; false (with *error) on a malformed value, a flag
// that neither knows, or a word that is no flag's value.
bool parseOptions(int argc, char** argv, Options& out, std::string* error, const std::vector<Flag>& gameFlags = {});
std::string usage(const std::vector<Flag>& gameFlags = {});
// The keys and buttons the window answers, as --help ends.
std::string inputHelp();

// The whole program: parse, open, start (the example scene with --example or when start is
// empty), loop, screenshot, tear down. Returns the process exit status.
int runDesktop(int argc, char** argv, const StartFn& start, const std::vector<Flag>& gameFlags = {},
               const CheckFn& checkGameFlags = nullptr);

}  // namespace desktop
