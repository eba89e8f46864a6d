#include "Desktop.h"
#include "DataFolderLock.h"
#include "FrameStats.h"
#include "ScriptDriver.h"
#include "Soak.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/ExampleScene.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"

namespace desktop {
namespace {

constexpr int kDesignW = 800, kDesignH = 480;

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The folder that holds "Resources". An installed program (<prefix>/bin/seabrisk) reads
// <prefix>/share/seabrisk, whatever the prefix; a program in the build tree reads the build's.
std::string resourceRoot() {
  if (const char* env = std::getenv("SEABRISK_RESOURCE_ROOT")) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "seabrisk";
    if (std::filesystem::is_directory(installed / "Resources", ec)) return installed.string();
  }
  return std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string();
}

}  // namespace

std::string usage(const std::string& gameFlags) {
  std::string u =
      "usage: seabrisk [flags]\n"
      "  --headless[=MODE]     no window; MODE is soft (software renderer, exact pixels, the\n"
      "                        default), gl (offscreen OpenGL, fast) or none (nothing drawn, the\n"
      "                        fastest play); the clock steps by the frame interval\n"
      "  --frames N            run N frames, then quit (headless default 60)\n"
      "  --screenshot FILE     write the last frame as a PNG\n"
      "  --seed N              seed the engine's random source\n"
      "  --data-dir DIR        writable folder for the save file, settings and downloads\n"
      "  --example             show the engine's example scene\n"
      "  --stats               at exit, print the frame times of logic and of drawing\n"
      "  --script FILE         play the commands of FILE into the game (see the README);\n"
      "                        headless, the run ends with the script\n"
      "  --record FILE         write what you do in the window as such a script, to replay\n"
      "                        with the same --seed\n"
      "  --soak SECONDS        play that long on simulated time with random taps, holds and\n"
      "                        skill taps, sampling live nodes, textures and memory (headless,\n"
      "                        none unless another mode is given; seed 1 unless --seed)\n"
      "  --version             the game's version\n"
      "  --help                this text\n"
      "keys in the window: F11 full screen, M sound off and on, - and + the multiplier,\n"
      "Escape back\n";
  return u + gameFlags;
}

bool parseOptions(int argc, char** argv, Options& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        out = a.substr(eq + 1);
        a = a.substr(0, eq);
        return true;
      }
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = Headless::Software;
    } else if (a.rfind("--headless=", 0) == 0) {
      std::string kind = a.substr(11);
      if (kind == "soft" || kind == "software") o.headless = Headless::Software;
      else if (kind == "gl") o.headless = Headless::GL;
      else if (kind == "none") o.headless = Headless::None;
      else return fail("--headless takes none, soft or gl, not '" + kind + "'");
    } else if (a == "--example") {
      o.example = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--frames" || a.rfind("--frames=", 0) == 0) {
      long long n;
      if (!value(v) || !parseInt(v, 0, 100000000, n)) return fail("--frames needs a count of frames");
      o.frames = int(n);
    } else if (a == "--seed" || a.rfind("--seed=", 0) == 0) {
      long long n;
      if (!value(v) || !parseInt(v, 0, 0xffffffffll, n)) return fail("--seed needs a number from 0 to 4294967295");
      o.seeded = true;
      o.seed = uint32_t(n);
    } else if (a == "--screenshot" || a.rfind("--screenshot=", 0) == 0) {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
      o.screenshot = v;
    } else if (a == "--script" || a.rfind("--script=", 0) == 0) {
      if (!value(v) || v.empty()) return fail("--script needs a file name");
      o.script = v;
    } else if (a == "--record" || a.rfind("--record=", 0) == 0) {
      if (!value(v) || v.empty()) return fail("--record needs a file name");
      o.record = v;
    } else if (a == "--soak" || a.rfind("--soak=", 0) == 0) {
      long long n;
      if (!value(v) || !parseInt(v, 1, 10000000, n)) return fail("--soak needs a number of seconds from 1 to 10000000");
      o.soakSeconds = double(n);
    } else if (a == "--data-dir" || a.rfind("--data-dir=", 0) == 0) {
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = v;
    } else {
      o.rest.push_back(argv[i]);  // the game's flags, and their values
    }
  }
  if (o.headless == Headless::None && !o.screenshot.empty())
    return fail("--screenshot needs pixels, and --headless=none draws none (use --headless or --headless=gl)");
  return true;
}

int runDesktop(int argc, char** argv, const StartFn& start, const std::string& gameFlagsHelp,
               const CheckFn& checkGameFlags) {
  Options opt;
  std::string err;
  if (!parseOptions(argc, argv, opt, &err)) {
    std::fprintf(stderr, "seabrisk: %s\n%s", err.c_str(), usage(gameFlagsHelp).c_str());
    return 2;
  }
  if (opt.help) {
    std::printf("%s", usage(gameFlagsHelp).c_str());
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
    std::fprintf(stderr, "seabrisk: %s\n%s", err.c_str(), usage(gameFlagsHelp).c_str());
    return 2;
  }
  if (opt.soakSeconds > 0) {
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
  SessionDriver session;
  if (!session.setUp(opt, &err)) {
    std::fprintf(stderr, "seabrisk: %s\n", err.c_str());
    return 2;
  }
  if (headless && opt.frames < 0 && !session.endsWithScript() && opt.soakSeconds <= 0) opt.frames = 60;
  if (!opt.dataDir.empty()) {  // before the window: it reads its saved geometry there
    fu->createDirectory(opt.dataDir);
    fu->setWritablePath(opt.dataDir);
  }
  // A second game on the same folder would overwrite the first one's saves: it does not start.
  DataFolderLock folderLock;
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
      case DataFolderLock::Result::Failed:
        std::fprintf(stderr, "seabrisk: cannot lock the data folder (%s); playing on\n", why.c_str());
        break;
    }
  }

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::unique_ptr<engine::SdlRenderer> sdl;
  engine::NullRenderer nothing;
  if (opt.headless == Headless::GL) {
    sdl = engine::SdlRenderer::createOffscreenGL(kDesignW, kDesignH, &err);
    if (!sdl) std::fprintf(stderr, "seabrisk: offscreen GL unavailable (%s); using software\n", err.c_str());
  }
  if (opt.headless != Headless::None) {
    if (!sdl && headless) sdl = engine::SdlRenderer::createSoftware(kDesignW, kDesignH, &err);
    if (!sdl && !headless) sdl = engine::SdlRenderer::createWindow("Seabrisk", kDesignW, kDesignH, true, &err);
    if (!sdl) {
      std::fprintf(stderr, "seabrisk: cannot open a renderer: %s%s\n", err.c_str(),
                   headless ? "" : " (try --headless)");
      SDL_Quit();
      return 1;
    }
    if ((!opt.screenshot.empty() || !opt.script.empty()) && sdl->kind() != engine::SdlRenderer::Kind::Software)
      sdl->setKeepFrames(true);
  }
  engine::Renderer* renderer = sdl ? static_cast<engine::Renderer*>(sdl.get()) : &nothing;
  renderer->setDesignSize(engine::Size(kDesignW, kDesignH));

  if (opt.seeded) engine::Random::seed(opt.seed);
  engine::MessageBox::setInteractive(!headless);

  // Stepped time starts at the real time of day (or a replay's): a save never sees a false date.
  engine::ManualClock manual;
  manual.setUnixSeconds(session.startUnix());
  engine::Director* director = engine::Director::getInstance();
  // Undrawn play gives the director no renderer at all: the frame walks the scene without
  // transforms or quads, and textures are read for their size only, never decoded.
  director->setRenderer(opt.headless == Headless::None ? nullptr : renderer);
  director->setDesignResolutionSize(kDesignW, kDesignH);
  if (sdl && sdl->window()) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl->window(), &ww, &wh);
    director->setFrameSize(engine::Size(float(ww), float(wh)));
  } else {
    director->setFrameSize(renderer->getOutputSize());
  }
  if (headless || session.deterministic()) director->setClock(&manual);
  engine::installDrawingHooks();

  WindowControls controls(sdl ? sdl->window() : nullptr);
  controls.restoreGeometry();

  AppHooks hooks;
  bool started;
  if (start && !opt.example) {
    started = start(opt, hooks);
  } else {
    engine::Scene* scene = engine::createExampleScene();
    started = scene != nullptr;
    if (started) director->runWithScene(scene);
  }
  if (!started) {
    std::fprintf(stderr, "seabrisk: the game did not start\n");
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    sdl.reset();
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
  double simulated = 0;

  int ran = 0;
  bool quit = false, background = false, mouseDown = false;
  uint64_t nextTick = SDL_GetPerformanceCounter();
  const double freq = double(SDL_GetPerformanceFrequency());
  int status = 0;
  while (!quit && !director->isEnding() && (opt.frames < 0 || ran < opt.frames)) {
    if (session.active() && !session.beforeFrame(renderer, hooks, &status)) break;
    if (!headless) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        // Mouse positions are window points; the director stretches them onto the design.
        auto design = [&](int x, int y) { return director->convertToGL(engine::Vec2(float(x), float(y))); };
        switch (e.type) {
          case SDL_QUIT: quit = true; break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
              mouseDown = true;
              session.touchBegan(design(e.button.x, e.button.y));
            }
            break;
          case SDL_MOUSEMOTION:
            if (mouseDown) session.touchMoved(design(e.motion.x, e.motion.y));
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
              mouseDown = false;
              session.touchEnded(design(e.button.x, e.button.y));
            }
            break;
          case SDL_KEYDOWN:
            controls.handleEvent(e, keys);
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              director->setFrameSize(engine::Size(float(e.window.data1), float(e.window.data2)));
              controls.noteWindowChange();
              controls.invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_MOVED) {
              controls.noteWindowChange();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
              controls.invalidate();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !background && !session.deterministic()) {
              background = true;
              if (mouseDown) {  // a drag that leaves with the focus ends there
                mouseDown = false;
                session.touchCancelled(engine::Vec2());
              }
              if (hooks.didEnterBackground) hooks.didEnterBackground();
              else if (auto* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
              else director->stopAnimation();
              controls.setPaused(true);
              controls.saveGeometry();  // a player who leaves often never comes back to quit
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && background) {
              background = false;
              controls.setPaused(false);
              if (hooks.willEnterForeground) hooks.willEnterForeground();
              else if (auto* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
              else director->startAnimation();
            }
            break;
          default: break;
        }
      }
      if (quit) break;
    }
    session.settle();
    if (headless) {
      // SDL turns SIGINT and SIGTERM into a quit event; a headless run reads no other events.
      if (ran % 30 == 0 && SDL_QuitRequested()) break;
      if (soak) {
        if (soak->done(simulated)) break;
        soak->beforeFrame(director);
      }
      manual.advance(director->getAnimationInterval());
      director->mainLoop();
      session.frameDrawn();
      simulated += director->getAnimationInterval();
      if (soak) soak->afterFrame(simulated);
      if (opt.stats) stats.add(director->getLastFrameTiming().logicSeconds, director->getLastFrameTiming().drawSeconds);
    } else {
      if (controls.isPaused()) controls.drawPausedFrame(renderer);
      if (director->isAnimationRunning()) {
        if (session.deterministic()) manual.advance(director->getAnimationInterval());
        director->mainLoop();
        session.frameDrawn();
        if (opt.stats) stats.add(director->getLastFrameTiming().logicSeconds, director->getLastFrameTiming().drawSeconds);
      }
      // Keep the frame interval the game asked for.
      nextTick += uint64_t(director->getAnimationInterval() * freq);
      uint64_t now = SDL_GetPerformanceCounter();
      if (nextTick > now) SDL_Delay(uint32_t((nextTick - now) * 1000 / freq));
      else nextTick = now;
    }
    ++ran;
  }
  if (opt.stats) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    std::printf("seabrisk: %s", stats.report(wall).c_str());
  }

  controls.saveGeometry();
  if (hooks.willQuit) hooks.willQuit();
  session.finish(hooks);
  if (soak) {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    int soakStatus = soak->finish(simulated, wall);
    if (status == 0) status = soakStatus;
    soak.reset();
  }
  if (status == 0 && !opt.screenshot.empty()) {
    if (engine::saveScreenshot(renderer, opt.screenshot)) {
      std::printf("seabrisk: wrote %s after %d frames\n", opt.screenshot.c_str(), ran);
    } else {
      std::fprintf(stderr, "seabrisk: could not write the screenshot %s\n", opt.screenshot.c_str());
      status = 1;
    }
  }
  director->reset();
  engine::HttpClient::destroyInstance();  // stop the transfer worker before the process ends
  engine::AudioEngine::end();
  engine::TextureCache::getInstance()->removeAllTextures();
  sdl.reset();
  SDL_Quit();
  return status;
}

}  // namespace desktop
