/*
 * Turns the host's surface, frame, touch, key and lifecycle calls into calls on the engine and the
 * one GameApp. The renderer, the bridge and the counters live in function-local statics that these
 * functions share. surfaceCreated has to come first: frames, touches, keys, pause and resume do
 * nothing while there is no application. shutdown empties the slots again, so a later
 * surfaceCreated builds new objects.
 */
#include "AndroidGlue.h"

#include <cstdio>
#include <memory>

#include <SDL.h>

#include "JniHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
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
std::unique_ptr<engine::SdlRenderer>& rendererSlot() {
  static std::unique_ptr<engine::SdlRenderer> r;
  return r;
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
  ++mutableState().surfaceCreations;
  engine::Director* d = engine::Director::getInstance();
  // A later surface finds the slot filled and keeps the first renderer, whatever its width and
  // height.
  if (!rendererSlot()) {
    // The surface's pixels: the offscreen renderer stands in for the phone's GL surface.
    std::string err;
    rendererSlot() = engine::SdlRenderer::createSoftware(width > 0 ? width : int(kDesignW),
                                                         height > 0 ? height : int(kDesignH), &err);
    if (!rendererSlot()) {
      std::fprintf(stderr, "seabrisk: no renderer for the surface: %s\n", err.c_str());
      // Leaving here means no bridge and no application, so frames and touches stay ignored until
      // a later surface gets a renderer.
      return;
    }
    rendererSlot()->setDesignSize(engine::Size(kDesignW, kDesignH));
    d->setRenderer(rendererSlot().get());
    engine::installDrawingHooks();
  }
  if (!bridgeSlot()) {
    bridgeSlot().reset(new jnihost::JniHostBridge());
    HostBridge::setCurrent(bridgeSlot().get());
  }
  // Read before nativeInit, which may create the application: only the call that creates it starts
  // the animation.
  const bool first = GameApp::sharedApplication() == nullptr;
  GameApp::nativeInit(width, height);
  if (first && GameApp::sharedApplication()) d->startAnimation();
}

void renderFrame() {
  engine::Director* d = engine::Director::getInstance();
  if (!GameApp::sharedApplication() || !d->isAnimationRunning()) return;
  d->mainLoop();
  // Counts only frames that reached mainLoop, so calls made while the animation is stopped add
  // nothing.
  ++mutableState().framesRun;
}

void touch(int phase, int id, float x, float y) {
  engine::Director* d = engine::Director::getInstance();
  if (!GameApp::sharedApplication()) return;
  engine::Vec2 p = d->convertToGL(engine::Vec2(x, y));
  auto* t = d->getTouchDispatcher();
  switch (phase) {
    case 0: t->touchBegan(id, p); break;
    case 1: t->touchMoved(id, p); break;
    case 2: t->touchEnded(id, p); break;
    default: t->touchCancelled(id, p); break;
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
  // The order matters: the director and the textures let go while the renderer still exists, and
  // HostBridge and the director lose their raw pointers before the objects behind them are
  // deleted.
  d->reset();
  engine::TextureCache::getInstance()->removeAllTextures();
  GameApp::destroyForTests();
  HostBridge::setCurrent(nullptr);
  bridgeSlot().reset();
  d->setRenderer(nullptr);
  rendererSlot().reset();
  SDL_Quit();
  // The reset below wipes what JNI_OnLoad recorded, and the VM calls that just once per load, so
  // both values are copied out and put back.
  const State loaded = mutableState();
  mutableState() = State();
  noteLoaded(loaded.jniVersion, loaded.hostLoaderCached);  // the library stays loaded
}

}  // namespace androidglue
