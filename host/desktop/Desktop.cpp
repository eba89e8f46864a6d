/*
 * Runs the game on a desktop. The command line is parsed into Options through a table of flag
 * rows, which also gives the usage text; then the data folder is locked, a renderer opened and the
 * game started. One loop steps the director until a quit, a frame limit, the session or a soak
 * ends it. In a window, SDL events go to the input router first and the real clock paces the
 * frames; a headless run steps a manual clock and does not wait. The end has a fixed order: save
 * hook, session, screenshot, engine singletons, renderer, SDL.
 */
#include "Desktop.h"
#include "DataFolderLock.h"
#include "FrameStats.h"
#include "Input.h"
#include "RendererBackends.h"
#include "ScriptDriver.h"
#include "Soak.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioBackends.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"
#include "examples/ExampleScene.h"

namespace desktop {
namespace {

constexpr int kDesignW = 800, kDesignH = 480;

// The whole text has to be a decimal number: "12x" stops at the x and is refused. strtoll clamps a
// number too large for long long, and the bounds then refuse it, as they are narrower than that
// type in the rows below. On failure out keeps its value.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The folder that holds "Resources". An installed program reads it beside its own folder,
// whatever the prefix: <prefix>/bin/seabrisk reads <prefix>/share/seabrisk, and the package's
// /usr/games/seabrisk reads /usr/share/games/seabrisk. A program in the build tree reads the
// build's.
std::string resourceRoot() {
  // The variable wins over both other places and is taken as it stands, without a look for
  // "Resources" in it.
  if (const char* env = std::getenv("SEABRISK_RESOURCE_ROOT")) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path share = exe.parent_path().parent_path() / "share";
    const std::filesystem::path installed =
        exe.parent_path().filename() == "games" ? share / "games" / "seabrisk" : share / "seabrisk";
    // The installed folder counts only if it really holds "Resources"; a program run from the
    // build tree fails this test and falls through to the build's folder.
    if (std::filesystem::is_directory(installed / "Resources", ec)) return installed.string();
  }
  return std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string();
}

}  // namespace

std::string inputHelp() {
  return "mouse or fingers: touches (a touch in the sea fires; several fingers fire several)\n"
         "keys in the window: F11 full screen, M sound off and on, - and + the multiplier,\n"
         "Escape back\n" +
         InputRouter::buttonHelp();
}

namespace {

// Lets a parser set the message and return its failure in one statement. The caller may pass no
// error string.
bool refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// A row whose value is a whole number within bounds.
Flag count(const char* name, const char* value, const char* help, long long lo, long long hi, const char* why,
           std::function<void(Options&, long long)> set) {
  // The lambda keeps copies of the bounds and of set, so the row can outlive this call. set sees
  // only numbers within the bounds, and the narrowing casts in the rows rely on it: --frames stops
  // at 100000000, which fits an int, and --seed at 4294967295, which fits a uint32_t.
  return Flag{name, value, help, [=](Options& o, const std::string& v, std::string* e) {
                long long n;
                if (!parseInt(v, lo, hi, n)) return refuse(e, why);
                set(o, n);
                return true;
              }};
}

// A row whose value is a file or folder name.
Flag path(const char* name, const char* value, const char* help, const char* why, std::string Options::*field) {
  return Flag{name, value, help, [=](Options& o, const std::string& v, std::string* e) {
                // An empty name is refused because an empty field in Options means that the flag
                // was not given.
                if (v.empty()) return refuse(e, why);
                o.*field = v;
                return true;
              }};
}

Flag toggle(const char* name, const char* help, bool Options::*field) {
  // The empty value column marks a flag that takes no value, so parseOptions refuses --stats=1.
  // Giving such a flag twice changes nothing.
  return Flag{name, "", help, [=](Options& o, const std::string&, std::string*) {
                o.*field = true;
                return true;
              }};
}

// Levenshtein distance, for "did you mean".
size_t distance(const std::string& a, const std::string& b) {
  // One row is enough: after round i, row[j] is the distance between the first i letters of a and
  // the first j of b. Two swapped letters cost 2, so "--framse" is 2 away from "--frames".
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Before it is overwritten, row[j] is still the previous round's value. It becomes diag for
      // the next column, where it stands for both texts being one letter shorter.
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

const std::vector<Flag>& hostFlags() {
  // Built once and not changed afterwards, so parseOptions can hold pointers to the rows. The
  // second column has a grammar that parsing and usage share: empty means no value, a leading '['
  // an optional one, and anything else a required one.
  static const std::vector<Flag> rows = {
      {"--headless", "[=MODE]",
       "no window; MODE is soft (software renderer, exact pixels, the\n"
       "default), gl (offscreen OpenGL, fast) or none (nothing drawn, the\n"
       "fastest play); the clock steps by the frame interval; silent\n"
       "unless --sound",
       [](Options& o, const std::string& kind, std::string* e) {
         // The empty text is a plain --headless; parseOptions refuses "--headless=" before it gets
         // here.
         if (kind.empty() || kind == "soft" || kind == "software") o.headless = Headless::Software;
         else if (kind == "gl") o.headless = Headless::GL;
         else if (kind == "none") o.headless = Headless::None;
         else return refuse(e, "--headless takes none, soft or gl, not '" + kind + "'");
         return true;
       }},
      toggle("--sound", "open the sound device in a headless run too", &Options::sound),
      {"--renderer", "NAME",
       "sdl (SDL's renderer, the default) or gles2 (the engine's own\n"
       "OpenGL ES 2 backend on an SDL GLES 2 context, as on the phone)",
       [](Options& o, const std::string& v, std::string* e) {
         if (v != "gles2" && v != "sdl") return refuse(e, "--renderer takes sdl or gles2");
         o.gles2 = v == "gles2";
         return true;
       }},
      count("--frames", "N", "run N frames, then quit (headless default 60)", 0, 100000000,
            "--frames needs a count of frames", [](Options& o, long long n) { o.frames = int(n); }),
      path("--screenshot", "FILE", "write the last frame as a PNG", "--screenshot needs a file name",
           &Options::screenshot),
      count("--seed", "N", "seed the engine's random source", 0, 0xffffffffll,
            "--seed needs a number from 0 to 4294967295", [](Options& o, long long n) {
              // A flag of its own is needed because 0 is a valid seed.
              o.seeded = true;
              o.seed = uint32_t(n);
            }),
      path("--data-dir", "DIR", "writable folder for the save file, settings and downloads",
           "--data-dir needs a folder", &Options::dataDir),
      toggle("--example", "show the engine's example scene", &Options::example),
      toggle("--stats", "at exit, print the frame times of logic and of drawing", &Options::stats),
      path("--script", "FILE",
           "play the commands of FILE into the game (see the README; a\n"
           "regular file of at most 32 MiB); headless, the run ends with it",
           "--script needs a file name", &Options::script),
      path("--record", "FILE", "write what you do in the window as such a script, to replay\nwith the same --seed",
           "--record needs a file name", &Options::record),
      count("--soak", "SECONDS",
            "play that long on simulated time with random taps, holds and\n"
            "skill taps, sampling live nodes, textures and memory (headless,\n"
            "none unless another mode is given; seed 1 unless --seed)",
            1, 10000000, "--soak needs a number of seconds from 1 to 10000000",
            [](Options& o, long long n) { o.soakSeconds = double(n); }),
      toggle("--version", "the game's version", &Options::version),
      toggle("--help", "this text (also -h)", &Options::help),
  };
  return rows;
}

std::string usage(const std::vector<Flag>& gameFlags) {
  std::string u = "usage: seabrisk [flags]\n";
  auto list = [&u](const std::vector<Flag>& rows) {
    for (const Flag& f : rows) {
      // An optional value is joined to the name, as in "--headless[=MODE]", since it can only be
      // given with '='. A required one follows a space, as in "--frames N".
      std::string head = "  " + f.name + (f.value.empty() ? "" : f.value[0] == '[' ? f.value : " " + f.value);
      std::string help = f.help;
      size_t nl;
      bool first = true;
      do {
        nl = help.find('\n');
        const std::string line = help.substr(0, nl);
        // The help text begins in column 24. "  --headless[=MODE]" is 19 characters long, so 5
        // spaces follow it; a head of 24 or more stands on a line of its own with the help below
        // it.
        if (first && head.size() < 24) u += head + std::string(24 - head.size(), ' ') + line + "\n";
        else if (first) u += head + "\n" + std::string(24, ' ') + line + "\n";
        else u += std::string(24, ' ') + line + "\n";
        first = false;
        // Without a further newline, substr above has taken all the rest and the loop ends. An
        // empty help still gives one line, so its flag is listed.
        if (nl != std::string::npos) help = help.substr(nl + 1);
      } while (nl != std::string::npos);
    }
  };
  list(hostFlags());
  list(gameFlags);
  u += inputHelp();
  return u;
}

bool parseOptions(int argc, char** argv, Options& o, std::string* error, const std::vector<Flag>& gameFlags) {
  // The host's rows are searched first, so a game row of the same name would not be reached.
  auto find = [&](const std::string& name) -> const Flag* {
    for (const auto* rows : {&hostFlags(), &gameFlags})
      for (const Flag& f : *rows)
        if (f.name == name) return &f;
    return nullptr;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h") a = "--help";
    if (a.rfind("--", 0) != 0 || a.size() == 2)
      return refuse(error, "'" + a + "' is not a flag (flags begin with --; see the list below)");
    // Only the first '=' splits, so a value may contain more of them: "--script=a=b" names the
    // file "a=b".
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const Flag* f = find(name);
    if (!f) {
      std::string why = "unknown flag " + name;
      const Flag* near = nullptr;
      // A name has to be strictly nearer than the best so far to replace it: 3 is already too far,
      // and of equally near names the first in the tables is kept. "--sed" is 1 away from
      // "--seed".
      size_t best = 3;  // a slip of at most two letters
      for (const auto* rows : {&hostFlags(), &gameFlags})
        for (const Flag& g : *rows)
          if (size_t d = distance(name, g.name); d < best) best = d, near = &g;
      if (near) why += " (did you mean " + near->name + "?)";
      return refuse(error, why);
    }
    std::string v;
    const bool optional = !f->value.empty() && f->value[0] == '[';
    if (eq != std::string::npos) {
      if (f->value.empty()) return refuse(error, name + " takes no value");
      // This is the only way to give an optional value. In "--headless gl" the word gl is left for
      // the next round, which refuses it because it is not a flag.
      v = a.substr(eq + 1);
      if (optional && v.empty()) return refuse(error, name + "= needs a value after '='");
    } else if (!f->value.empty() && !optional) {
      if (i + 1 >= argc) return refuse(error, name + " needs a value (" + name + " " + f->value + ")");
      // The next argument is taken whatever it looks like, even when it begins with "--", and the
      // loop then steps over it.
      v = argv[++i];
    }
    if (f->apply) {
      std::string why;
      if (!f->apply(o, v, &why)) {
        // the row's own message, else one saying what the value should be
        return refuse(error, why.empty() ? name + " needs " + f->value : why);
      }
    } else {
      // A row without an apply function is left to the game: its name goes into rest, followed by
      // its value if the row has a value column. An optional value that was not given is passed as
      // an empty text, so a reader can count on the entry.
      o.rest.push_back(name);
      if (!f->value.empty()) o.rest.push_back(v);
    }
  }
  // Checked after the loop because the two flags may come in either order.
  if (o.headless == Headless::None && !o.screenshot.empty())
    return refuse(error, "--screenshot needs pixels, and --headless=none draws none (use --headless or --headless=gl)");
  return true;
}

namespace {

// Undrawn play has no renderer; its frames still count, with no draw calls.
void noteFrame(FrameStats& stats, engine::Director* director, engine::Renderer* renderer) {
  stats.add(director->getLastFrameTiming().logicSeconds, director->getLastFrameTiming().drawSeconds);
  stats.addDrawCalls(renderer ? renderer->stats().drawCalls : 0);
  if (renderer) stats.addQuads(renderer->stats().quads, renderer->stats().culled, renderer->stats().opaque);
}

}  // namespace

// Returns 2 when the run is refused before a renderer is opened, and 1 when the renderer, the
// game's start or the screenshot fails. Otherwise the result is the status that the session or the
// soak left, 0 if neither set one.
int runDesktop(int argc, char** argv, const StartFn& start, const std::vector<Flag>& gameFlags,
               const CheckFn& checkGameFlags) {
  Options opt;
  std::string err;
  if (!parseOptions(argc, argv, opt, &err, gameFlags)) {
    std::fprintf(stderr, "seabrisk: %s\n%s", err.c_str(), usage(gameFlags).c_str());
    return 2;
  }
  // Help and version answer before the lock, the sound and the window, so they work while another
  // game is playing on the folder.
  if (opt.help) {
    std::printf("%s", usage(gameFlags).c_str());
    return 0;
  }
  if (opt.version) {
    // The version the game's version check sends.
    std::printf("seabrisk %s\n", SEABRISK_VERSION_NAME);
    return 0;
  }
  auto* fu = engine::FileUtils::getInstance();
  fu->setResourceRoot(resourceRoot());
  if (checkGameFlags && !opt.example && !checkGameFlags(opt, &err)) {
    std::fprintf(stderr, "seabrisk: %s\n%s", err.c_str(), usage(gameFlags).c_str());
    return 2;
  }
  if (opt.soakSeconds > 0) {
    // From here on a soak is always headless, and the loop relies on that: it asks the soak only
    // in its headless branch.
    if (opt.headless == Headless::Off) opt.headless = Headless::None;
    if (!opt.seeded) {  // the seed is printed, so a run can be replayed
      opt.seeded = true;
      opt.seed = 1;
    }
  }
  const bool headless = opt.headless != Headless::Off;
  // A recording is replayable only with a known seed.
  if (!opt.record.empty() && !opt.seeded) {
    opt.seeded = true;
    opt.seed = uint32_t(std::random_device{}());
  }
  // Set up after the mode and the seed are final, since the session is given opt as it stands now.
  SessionDriver session;
  if (!session.setUp(opt, &err)) {
    std::fprintf(stderr, "seabrisk: %s\n", err.c_str());
    return 2;
  }
  // A negative count means no limit. The default of 60 applies only when nothing else would end a
  // headless run; --frames 0 stays 0 and the loop body does not run.
  if (headless && opt.frames < 0 && !session.endsWithScript() && opt.soakSeconds <= 0) opt.frames = 60;
  if (!opt.dataDir.empty()) {  // before the window: it reads its saved geometry there
    fu->createDirectory(opt.dataDir);
    fu->setWritablePath(opt.dataDir);
  }
  // A second game on the same folder would overwrite the first one's saves: it does not start.
  DataFolderLock folderLock;
  // The example scene takes no lock. folderLock is a local of this function, so the folder stays
  // locked through the save at the end and until the function returns.
  if (start && !opt.example) {
    const std::string folder = fu->getWritablePath();
    std::string why;
    switch (folderLock.acquire(folder, &why)) {
      case DataFolderLock::Result::Held: break;
      case DataFolderLock::Result::Busy: {
        const std::string msg = "Another Seabrisk is already playing on the data folder " + folder +
                                "; two games there would overwrite each other's progress. Close the other one, "
                                "or give this one its own --data-dir.";
        std::fprintf(stderr, "seabrisk: %s\n", msg.c_str());
        // Started from a launcher, a window player sees no terminal.
        if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Seabrisk", msg.c_str(), nullptr);
        return 2;
      }
      // Only a folder known to be in use stops the game; one that cannot be locked gets a warning.
      case DataFolderLock::Result::Failed:
        std::fprintf(stderr, "seabrisk: cannot lock the data folder (%s); playing on\n", why.c_str());
        break;
    }
  }

  // A run without a window is a test, a benchmark or a screenshot: it opens no sound device
  // (whose driver may print its own complaints) unless asked to.
  if (headless && !opt.sound)
    engine::AudioEngine::getInstance()->setBackend(engine::openAudioBackend("null"));

  // SDL's events are what turn SIGINT and SIGTERM into a quit request; a headless run with no
  // sound device would otherwise never start them, and a signal would end it without its save.
  if (headless) SDL_InitSubSystem(SDL_INIT_EVENTS);

  // SDL reads this hint when a texture is made, so it has to be set before that.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  OpenedRenderer opened;
  if (!rendererFor(opt).open(opt, kDesignW, kDesignH, opened, &err)) {
    std::fprintf(stderr, "seabrisk: %s\n", err.c_str());
    SDL_Quit();
    return 1;
  }
  engine::Renderer* renderer = opened.renderer;  // null: nothing is drawn (--headless=none)
  SDL_Window* window = opened.window;
  if (renderer) renderer->setDesignSize(engine::Size(kDesignW, kDesignH));

  // Seeded before the game starts, so that the random numbers drawn during its start repeat as
  // well.
  if (opt.seeded) engine::Random::seed(opt.seed);
  engine::MessageBox::setInteractive(!headless);

  // Stepped time starts at the real time of day (or a replay's): a save never sees a false date.
  engine::ManualClock manual;
  manual.setUnixSeconds(session.startUnix());
  engine::Director* director = engine::Director::getInstance();
  // Undrawn play gives the director no renderer at all: the frame walks the scene without
  // transforms or quads, and textures are read for their size only, never decoded.
  director->setRenderer(renderer);
  director->setDesignResolutionSize(kDesignW, kDesignH);
  if (window) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    director->setFrameSize(engine::Size(float(ww), float(wh)));
  } else {
    // Without a window the frame is as large as the offscreen picture, or as the design when
    // nothing is drawn.
    director->setFrameSize(renderer ? renderer->getOutputSize() : engine::Size(kDesignW, kDesignH));
  }
  // The director gets the address of a local, which therefore has to last as long as the frames
  // run. The loop advances this clock by one interval a frame, so game time does not depend on the
  // machine's speed.
  if (headless || session.deterministic()) director->setClock(&manual);
  engine::installDrawingHooks();

  WindowControls controls(window);
  controls.restoreGeometry();

  // start fills these in, so the keys are copied only after it. The callbacks the game leaves
  // empty are tested before each use; the example scene leaves them all empty.
  AppHooks hooks;
  bool started;
  if (start && !opt.example) {
    started = start(opt, hooks);
  } else {
    engine::Scene* scene = examples::createExampleScene();
    started = scene != nullptr;
    if (started) director->runWithScene(scene);
  }
  if (!started) {
    std::fprintf(stderr, "seabrisk: the game did not start\n");
    // The same order as at the normal end: the scenes let go of their textures, the textures go
    // before the renderer, and SDL is last.
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    opened = OpenedRenderer();
    SDL_Quit();
    return 1;
  }
  director->startAnimation();
  // Escape goes through the session, so a recording keeps it.
  GameKeys keys = hooks.keys;
  keys.back = [&session] { session.keyBack(); };

  FrameStats stats;
  director->setFrameTiming(opt.stats);
  const auto loopStart = std::chrono::steady_clock::now();

  std::unique_ptr<Soak> soak;
  if (opt.soakSeconds > 0) {
    soak.reset(new Soak(opt.soakSeconds, opt.seed));
    opt.frames = -1;  // the soak ends the loop by simulated time
  }
  // Seconds of game time, the sum of the frame intervals. A soak measures its length by this and
  // not by the wall clock.
  double simulated = 0;

  int ran = 0;
  // pausedByStart tells a pause by the controller from a lost focus. After a pause by Start,
  // leaving the window changes nothing and coming back does not resume; a second Start does.
  bool quit = false, background = false, pausedByStart = false;
  // Losing the focus is the phone's background; the controller's Start does the same.
  auto enterBackground = [&] {
    background = true;
    // The first of the three that exists is told: the game's hook, the engine's application, or
    // just the director, whose animation is then stopped.
    if (hooks.didEnterBackground) hooks.didEnterBackground();
    else if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
    else director->stopAnimation();
    controls.setPaused(true);
  };
  auto enterForeground = [&] {
    background = pausedByStart = false;
    controls.setPaused(false);
    if (hooks.willEnterForeground) hooks.willEnterForeground();
    else if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
    else director->startAnimation();
  };
  std::unique_ptr<InputRouter> input;
  if (!headless) {
    // Controllers plugged in before the start arrive as events, like those plugged in later.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    input = std::make_unique<InputRouter>(session, keys, [&] {
      if (session.deterministic()) return;  // scripted time does not stop
      if (!background) {
        // Open touches end before the game goes to the background, so no finger stays down through
        // the pause.
        input->cancelAll();
        enterBackground();
        pausedByStart = true;
      } else {
        enterForeground();
      }
    });
  }
  uint64_t nextTick = SDL_GetPerformanceCounter();
  const double freq = double(SDL_GetPerformanceFrequency());
  int status = 0;
  while (!quit && !director->isEnding() && (opt.frames < 0 || ran < opt.frames)) {
    // A false answer ends the run before another frame; the status it may have set becomes the
    // result.
    if (session.active() && !session.beforeFrame(renderer, hooks, &status)) break;
    if (!headless) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        // What the router has used goes no further, so the window controls do not see it a second
        // time.
        if (input->handleEvent(e)) continue;  // mouse, fingers, controllers
        switch (e.type) {
          // The rest of the queue is still read; the check after it leaves the loop before another
          // frame is run.
          case SDL_QUIT: quit = true; break;
          case SDL_KEYDOWN:
            controls.handleEvent(e, keys);
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              // The director's frame size has to follow the window, while the design size stays
              // 800 by 480.
              director->setFrameSize(engine::Size(float(e.window.data1), float(e.window.data2)));
              if (opened.gles) opened.gles->noteResize();
              controls.noteWindowChange();
              controls.invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
              controls.noteWindowChange();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
              controls.invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !background && !session.deterministic()) {
              input->cancelAll();  // a drag that leaves with the focus ends there
              enterBackground();
              controls.saveGeometry();  // a player who leaves often never comes back to quit
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && background && !pausedByStart) {
              enterForeground();
            }
            break;
          default: break;
        }
      }
      if (quit) break;
      // Skipped while the animation is stopped, so held input does not act on a paused game.
      if (director->isAnimationRunning()) input->beforeFrame(float(director->getAnimationInterval()));
    }
    session.settle();
    if (headless) {
      // SDL turns SIGINT and SIGTERM into a quit event; a headless run reads no other events.
      if (ran % 30 == 0 && SDL_QuitRequested()) break;
      // The quit check above runs on frames 0, 30, 60 and so on, so a signal is noticed within 30
      // frames. It leaves the loop by break, not by return, so the save and the teardown below
      // still happen.
      if (soak) {
        if (soak->done(simulated)) break;
        soak->beforeFrame(director);
      }
      // The clock moves first, so the frame that follows sees one interval as passed. Nothing
      // waits here: at an interval of 1/60, 60 frames are one second of game time however fast
      // they run.
      manual.advance(director->getAnimationInterval());
      director->mainLoop();
      session.frameDrawn();
      simulated += director->getAnimationInterval();
      if (soak) soak->afterFrame(simulated);
      if (opt.stats) noteFrame(stats, director, renderer);
    } else {
      // The director does not run while the game is paused, so the window controls draw the
      // picture instead.
      if (controls.isPaused()) controls.drawPausedFrame(renderer);
      if (director->isAnimationRunning()) {
        if (session.deterministic()) manual.advance(director->getAnimationInterval());
        director->mainLoop();
        session.frameDrawn();
        if (opt.stats) noteFrame(stats, director, renderer);
      }
      // Keep the frame interval the game asked for.
      nextTick += uint64_t(director->getAnimationInterval() * freq);
      uint64_t now = SDL_GetPerformanceCounter();
      // The counter's ticks are turned into milliseconds: with 1000000 ticks a second, 5000 ticks
      // left are a delay of 5. A late frame moves nextTick to now, so a long stall is not followed
      // by a burst of frames catching up.
      if (nextTick > now) SDL_Delay(uint32_t((nextTick - now) * 1000 / freq));
      else nextTick = now;
    }
    // Counts turns of the loop, so in a window the paused ones use up --frames too.
    ++ran;
  }
  if (opt.stats) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    std::printf("seabrisk: %s", stats.report(wall).c_str());
  }

  controls.saveGeometry();
  // The game is told while its scene, its textures and the folder lock still exist.
  if (hooks.willQuit) hooks.willQuit();
  session.finish(hooks);
  if (soak) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    int soakStatus = soak->finish(simulated, wall);
    // A failure the session has already reported is kept over the soak's result.
    if (status == 0) status = soakStatus;
    soak.reset();
  }
  // Taken before the teardown because it reads the renderer's last frame. A run that has already
  // failed writes none, and a run without a renderer reports a failure.
  if (status == 0 && !opt.screenshot.empty()) {
    if (renderer && engine::saveScreenshot(renderer, opt.screenshot)) {
      std::printf("seabrisk: wrote %s after %d frames\n", opt.screenshot.c_str(), ran);
    } else {
      std::fprintf(stderr, "seabrisk: could not write the screenshot %s\n", opt.screenshot.c_str());
      status = 1;
    }
  }
  input.reset();  // closes the controllers and takes the marker off
  // The order matters from here on: the scenes go first, then the textures they used, then the
  // renderer and window those belong to, and SDL last, since it closes the video system beneath
  // them.
  director->reset();
  engine::HttpClient::destroyInstance();  // stop the transfer worker before the process ends
  engine::AudioEngine::end();
  engine::TextureCache::getInstance()->removeAllTextures();
  opened = OpenedRenderer();
  SDL_Quit();
  return status;
}

}  // namespace desktop
