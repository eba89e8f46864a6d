// The page's entry: the game on a canvas, its frames driven by the browser (one per animation
// frame, at most at the game's own rate), mouse and touch as touches, the writable folder in
// IndexedDB (mounted and read by pre.js before main runs, copied back after every change).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WebHostBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "online/Settings.h"
#include "fish/Fish_Layer.h"
#include "progress/User.h"
#include "shell/Game_Scene.h"
#include "shooting/Role_Layer.h"
#include "shell/GameApp.h"
#include "shell/SceneManager.h"

namespace {

constexpr int kDesignW = 800, kDesignH = 480;
const char* const kSaveFolder = "/save/";  // pre.js mounts IndexedDB here

struct Page {
  std::unique_ptr<engine::SdlRenderer> sdl;
  std::unique_ptr<WebHostBridge> bridge;
  bool mouseDown = false;
  bool fingerDown = false;
  SDL_FingerID finger = 0;
  bool hidden = false;
  bool changed = false;  // the writable folder changed since it was last copied out
  double lastFrameMs = 0;
  long frames = 0;
  long frameLimit = -1;  // --frames N: N frames on a clock stepped by the frame interval, then still
  engine::ManualClock manual;
  std::string state;
};
Page g;

EM_JS(void, web_keep_save, (), {
  if (Module.seabriskKeepSave) Module.seabriskKeepSave();
});
EM_JS(void, web_failed, (const char* why), {
  if (Module.seabriskFailed) Module.seabriskFailed(UTF8ToString(why));
});
EM_JS(void, web_started, (), {
  if (Module.seabriskStarted) Module.seabriskStarted();
});

engine::Vec2 design(float windowX, float windowY) {
  return engine::Director::getInstance()->convertToGL(engine::Vec2(windowX, windowY));
}

void handleEvents() {
  auto* touches = engine::Director::getInstance()->getTouchDispatcher();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      // A touch screen's fingers come as fingers; SDL's mouse copies of them are dropped.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !g.mouseDown) {
          g.mouseDown = true;
          touches->touchBegan(0, design(float(e.button.x), float(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && g.mouseDown)
          touches->touchMoved(0, design(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && g.mouseDown) {
          g.mouseDown = false;
          touches->touchEnded(0, design(float(e.button.x), float(e.button.y)));
        }
        break;
      // One finger at a time, as the game's aiming expects: later fingers are ignored.
      case SDL_FINGERDOWN:
        if (!g.fingerDown && !g.mouseDown) {
          g.fingerDown = true;
          g.finger = e.tfinger.fingerId;
          touches->touchBegan(0, design(e.tfinger.x * kDesignW, e.tfinger.y * kDesignH));
        }
        break;
      case SDL_FINGERMOTION:
        if (g.fingerDown && e.tfinger.fingerId == g.finger)
          touches->touchMoved(0, design(e.tfinger.x * kDesignW, e.tfinger.y * kDesignH));
        break;
      case SDL_FINGERUP:
        if (g.fingerDown && e.tfinger.fingerId == g.finger) {
          g.fingerDown = false;
          touches->touchEnded(0, design(e.tfinger.x * kDesignW, e.tfinger.y * kDesignH));
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
          engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        break;
      default: break;
    }
  }
}

void frame() {
  handleEvents();
  engine::Director* director = engine::Director::getInstance();
  // The browser calls at the display's rate; the game's frames keep their own interval.
  const double now = emscripten_get_now();
  const double intervalMs = director->getAnimationInterval() * 1000.0;
  if (g.frameLimit >= 0) {
    // The desktop's headless runs step the same way, so the same seed gives the same frames.
    if (g.frames < g.frameLimit && director->isAnimationRunning()) {
      g.manual.advance(director->getAnimationInterval());
      director->mainLoop();
      ++g.frames;
    }
  } else if (director->isAnimationRunning() && now - g.lastFrameMs >= intervalMs - 8.0) {
    // Due times advance by the interval, not to now, so 40 ms frames on a 60 Hz display keep
    // 25 a second (frames land on the display's ticks either side of the due time).
    g.lastFrameMs += intervalMs;
    if (now - g.lastFrameMs > 2 * intervalMs) g.lastFrameMs = now;  // after a stall, start afresh
    director->mainLoop();
    ++g.frames;
  }
  if (g.changed) {
    g.changed = false;
    web_keep_save();
  }
}

// Hiding the tab is the phone's going to the background; closing it may follow without notice,
// so the record is written and copied out then.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  GameApp* app = GameApp::sharedApplication();
  if (!app) return EM_FALSE;
  if (e->hidden && !g.hidden) {
    g.hidden = true;
    if (g.mouseDown || g.fingerDown) {
      g.mouseDown = g.fingerDown = false;
      engine::Director::getInstance()->getTouchDispatcher()->touchCancelled(0, engine::Vec2());
    }
    app->applicationDidEnterBackground();
    app->applicationWillTerminate();
    web_keep_save();
  } else if (!e->hidden && g.hidden) {
    g.hidden = false;
    g.lastFrameMs = emscripten_get_now();
    app->applicationWillEnterForeground();
  }
  return EM_FALSE;
}

bool wholeNumber(const char* s, long long lo, long long hi, long long& out) {
  if (!s || !*s) return false;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (*end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// What the page's tests and its frame counter read: the running screen, the player's gold, in
// play the cannon's multiplier and the fish in the sea, the frames run and the last one's time
// on the page's thread (logic and drawing calls, in ms). A JSON object; the text
// lives until the next call.
static engine::Director* director() { return engine::Director::getInstance(); }

extern "C" EMSCRIPTEN_KEEPALIVE const char* seabrisk_state() {
  SceneManager* scenes = SceneManager::getInstance();
  User* user = User::existingUser();
  Game_Scene* play = SceneManager::getInstance()->getGameScene();
  const bool playing = play && scenes->getCurrentSceneType() == kPlay;
  g.state = std::string("{\"screen\":\"") + SceneManager::typeName(scenes->getCurrentSceneType()) +
            "\",\"gold\":" + (user ? std::to_string(user->getGold()) : std::string("null")) +
            ",\"multiplier\":" +
            (playing && play->roleLayer ? std::to_string(play->roleLayer->getCurrentMultiplier()) : "null") +
            ",\"fish\":" + (playing && play->fishLayer ? std::to_string(play->fishLayer->liveFish.size()) : "null") +
            ",\"frames\":" + std::to_string(g.frames) + ",\"frameMs\":" +
            std::to_string(1000.0 * (director()->getLastFrameTiming().logicSeconds +
                                     director()->getLastFrameTiming().drawSeconds)) + "}";
  return g.state.c_str();
}

// Arguments come from the page's address (pre.js): --seed N, --server-url URL, --frames N.
int main(int argc, char** argv) {
  std::vector<std::string> settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    long long n = 0;
    if (flag == "--seed" && wholeNumber(argv[i + 1], 0, 0xffffffffll, n)) engine::Random::seed(uint32_t(n));
    else if (flag == "--frames" && wholeNumber(argv[i + 1], 0, 100000000, n)) g.frameLimit = long(n);
    else if (flag == "--server-url" && argv[i + 1][0]) settings.push_back(flag + "=" + argv[i + 1]);
    else std::fprintf(stderr, "seabrisk: ignored %s %s\n", argv[i], argv[i + 1]);
  }

  auto* fu = engine::FileUtils::getInstance();
  fu->setResourceRoot("/");
  fu->createDirectory(kSaveFolder);
  fu->setWritablePath(kSaveFolder);
  engine::FileUtils::setChangeListener([](const std::string& path) {
    if (path.compare(0, std::char_traits<char>::length(kSaveFolder), kSaveFolder) == 0) g.changed = true;
  });

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  std::string err;
  g.sdl = engine::SdlRenderer::createWindow("Seabrisk", kDesignW, kDesignH, false, &err);
  if (!g.sdl) {
    web_failed(("cannot draw: " + err).c_str());
    return 1;
  }
  std::printf("seabrisk: drawing with %s\n", g.sdl->backendName());
  g.sdl->setDesignSize(engine::Size(kDesignW, kDesignH));
  engine::MessageBox::setInteractive(false);

  engine::Director* director = engine::Director::getInstance();
  director->setRenderer(g.sdl.get());
  director->setFrameTiming(true);
  director->setDesignResolutionSize(kDesignW, kDesignH);
  director->setFrameSize(engine::Size(kDesignW, kDesignH));
  if (g.frameLimit >= 0) director->setClock(&g.manual);
  engine::installDrawingHooks();

  g.bridge.reset(new WebHostBridge(fu->getWritablePath()));
  HostBridge::setCurrent(g.bridge.get());
  Settings::getInstance()->applyCommandLine(settings);
  GameApp::nativeInit(kDesignW, kDesignH);
  if (!GameApp::sharedApplication()) {
    web_failed("the game did not start");
    return 1;
  }
  director->startAnimation();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  web_started();
  g.lastFrameMs = emscripten_get_now();
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
