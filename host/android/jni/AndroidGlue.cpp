#include "AndroidGlue.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <SDL.h>

#include "JniHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"
#include "shell/GameApp.h"

namespace androidglue {
namespace {

constexpr float kDesignW = GameApp::kDesignWidth, kDesignH = GameApp::kDesignHeight;

State& mutableState() {
  static State s;
  return s;
}
std::unique_ptr<engine::Gles2Renderer>& rendererSlot() {
  static std::unique_ptr<engine::Gles2Renderer> r;
  return r;
}

// GL entry points through EGL, found at run time: the library links no GL. The phone's
// process has libEGL loaded already; elsewhere it is opened by name.
void* glProc(const char* name) {
  using GetProc = void* (*)(const char*);
  static GetProc getProc = [] {
    void* f = dlsym(RTLD_DEFAULT, "eglGetProcAddress");
    for (const char* lib : {"libEGL.so", "libEGL.so.1"}) {
      if (f) break;
      if (void* h = dlopen(lib, RTLD_NOW | RTLD_GLOBAL)) f = dlsym(h, "eglGetProcAddress");
    }
    return reinterpret_cast<GetProc>(f);
  }();
  // Core functions first from the already loaded GLES library (older phones' EGL answers
  // only for extensions).
  if (void* f = dlsym(RTLD_DEFAULT, name)) return f;
  return getProc ? getProc(name) : nullptr;
}
std::unique_ptr<jnihost::JniHostBridge>& bridgeSlot() {
  static std::unique_ptr<jnihost::JniHostBridge> b;
  return b;
}

}  // namespace

const State& state() { return mutableState(); }

void noteLoaded(int jniVersion, bool loaderCached) {
  mutableState().jniVersion = jniVersion;
  mutableState().hostLoaderCached = loaderCached;
}
engine::Renderer* renderer() { return rendererSlot().get(); }

void setContext(const std::string& resourceRoot, const std::string& writablePath) {
  mutableState().resourceRoot = resourceRoot;
  mutableState().writablePath = writablePath;
  auto* fu = engine::FileUtils::getInstance();
  // An empty path leaves the engine's own setting as it was, although the state above still
  // records it as empty.
  if (!resourceRoot.empty()) fu->setResourceRoot(resourceRoot);
  if (!writablePath.empty()) {
    fu->createDirectory(writablePath);
    fu->setWritablePath(writablePath);
  }
}

void surfaceCreated(int width, int height) {
  State& st = mutableState();
  ++st.surfaceCreations;
  st.initThread = std::this_thread::get_id();
  st.surfaceWidth = width;
  st.surfaceHeight = height;
  engine::Director* d = engine::Director::getInstance();
  std::string err;
  if (!rendererSlot()) {
    rendererSlot() = engine::Gles2Renderer::create(glProc, &err);
    if (rendererSlot()) {
      rendererSlot()->setDesignSize(engine::Size(kDesignW, kDesignH));
      d->setRenderer(rendererSlot().get());
      st.rendererError.clear();
    } else {
      // No GL context on this thread (a desktop launcher): the game runs undrawn.
      st.rendererError = err;
      std::fprintf(stderr, "seabrisk: no GLES 2 renderer for the surface: %s\n", err.c_str());
    }
    engine::installDrawingHooks();
  } else {
    // Every surface creation comes with a new context: the old one's names are gone, and
    // every picture is made again from what the renderer kept.
    rendererSlot()->contextLost();
    if (rendererSlot()->contextRestored(&err)) {
      ++st.contextsRestored;
    } else {
      st.rendererError = err;
      std::fprintf(stderr, "seabrisk: the new GL context cannot run the renderer: %s\n", err.c_str());
    }
  }
  if (rendererSlot()) rendererSlot()->setOutputSize(width > 0 ? width : int(kDesignW), height > 0 ? height : int(kDesignH));
  if (!bridgeSlot()) {
    bridgeSlot().reset(new jnihost::JniHostBridge());
    HostBridge::setCurrent(bridgeSlot().get());
  }
  const bool first = GameApp::sharedApplication() == nullptr;
  GameApp::nativeInit(width, height);
  if (first && GameApp::sharedApplication()) d->startAnimation();
}

void surfaceChanged(int width, int height) {
  if (width <= 0 || height <= 0) return;
  State& st = mutableState();
  st.surfaceWidth = width;
  st.surfaceHeight = height;
  if (rendererSlot()) rendererSlot()->setOutputSize(width, height);
  // Touches arrive in surface pixels: the director stretches them onto the design.
  engine::Director::getInstance()->setFrameSize(engine::Size(float(width), float(height)));
}

void renderFrame() {
  engine::Director* d = engine::Director::getInstance();
  if (!GameApp::sharedApplication() || !d->isAnimationRunning()) return;
  d->mainLoop();
  ++mutableState().framesRun;
  mutableState().renderThread = std::this_thread::get_id();
  static const bool check = std::getenv("SEABRISK_GL_CHECK") != nullptr;
  if (check && rendererSlot() && rendererSlot()->takeGlError() != 0) ++mutableState().framesWithGlErrors;
}

void touch(int phase, int id, float x, float y) {
  engine::Director* d = engine::Director::getInstance();
  if (!GameApp::sharedApplication()) return;
  engine::Vec2 p = d->convertToGL(engine::Vec2(x, y));
  auto* t = d->getTouchDispatcher();
  State& st = mutableState();
  switch (phase) {
    case 0:
      t->touchBegan(id, p);
      ++st.touchesBegan;
      if (id >= 0 && id < 32) st.touchIdsSeen |= 1 << id;
      break;
    case 1: t->touchMoved(id, p), ++st.touchesMoved; break;
    case 2: t->touchEnded(id, p), ++st.touchesEnded; break;
    default: t->touchCancelled(id, p), ++st.touchesCancelled; break;
  }
}

bool keyDown(int androidKeyCode) {
  if (!GameApp::sharedApplication()) return false;
  auto* keys = engine::Director::getInstance()->getKeypadDispatcher();
  if (androidKeyCode == 4) return keys->dispatchBack();
  if (androidKeyCode == 82) return keys->dispatchMenu();
  return false;
}

void pause() {
  if (GameApp* app = GameApp::sharedApplication()) app->applicationDidEnterBackground();
}

void resume() {
  if (GameApp* app = GameApp::sharedApplication()) app->applicationWillEnterForeground();
}

void shutdown() {
  engine::Director* d = engine::Director::getInstance();
  d->reset();
  engine::TextureCache::getInstance()->removeAllTextures();
  GameApp::destroyForTests();
  HostBridge::setCurrent(nullptr);
  bridgeSlot().reset();
  d->setRenderer(nullptr);
  // The activity may end after its surface (and context) went: forget the GL names rather
  // than delete them on whatever is current.
  if (rendererSlot()) rendererSlot()->contextLost();
  rendererSlot().reset();
  SDL_Quit();
  const State loaded = mutableState();
  mutableState() = State();
  noteLoaded(loaded.jniVersion, loaded.hostLoaderCached);  // the library stays loaded
}

}  // namespace androidglue
