#include "WindowControls.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef SEABRISK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Scene.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/text/LabelTTF.h"

namespace desktop {

namespace {

// An X server with no window manager never carries out a full-screen request, while SDL
// reports the size it asked for: the picture would be drawn for a screen the window never got.
// Such a server has no _NET_SUPPORTING_WM_CHECK window on its root.
bool withoutWindowManager(SDL_Window* window) {
#ifdef SEABRISK_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  Display* d = info.info.x11.display;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data);
  const bool managed = rc == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return !managed;
#else
  (void)window;
  return false;
#endif
}

}  // namespace

WindowControls::WindowControls(SDL_Window* window) : window_(window) { noteWindowChange(); }

WindowControls::~WindowControls() = default;

bool WindowControls::handleEvent(const SDL_Event& e, const GameKeys& keys) {
  if (e.type != SDL_KEYDOWN) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  const bool repeat = e.key.repeat != 0;
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      if (repeat) return true;
      if (keys.back) keys.back();
      else engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
      return true;
    case SDLK_F11:
      if (!repeat) toggleFullscreen();
      return true;
    case SDLK_m:
      if (!repeat && keys.toggleMute) keys.toggleMute();
      return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      if (keys.stepMultiplier) keys.stepMultiplier(-1);  // held, it steps on like a held button
      return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // the + of most layouts without shift
    case SDLK_KP_PLUS:
      if (keys.stepMultiplier) keys.stepMultiplier(+1);
      return true;
    default:
      return false;
  }
}

bool WindowControls::isFullscreen() const {
  if (!window_) return false;
  return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowControls::toggleFullscreen() {
  if (!window_) return;
  const bool leaving = isFullscreen();
  if (!leaving) noteWindowChange();
  SDL_Rect screen{0, 0, 0, 0};
  if (leaving && covering_) {
    covering_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    if (known_) {
      SDL_SetWindowSize(window_, w_, h_);
      SDL_SetWindowPosition(window_, x_, y_);
    }
  } else if (!leaving && withoutWindowManager(window_) &&
             SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
    // The window itself is moved and sized over the display: that the server does at once.
    covering_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  } else {
    SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (leaving && known_) SDL_SetWindowSize(window_, w_, h_);  // not every desktop gives it back
  }
  // The frame size follows at once: the design is stretched over whatever the window is now.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) engine::Director::getInstance()->setFrameSize(engine::Size(float(w), float(h)));
  dirty_ = true;
}

void WindowControls::noteWindowChange() {
  if (!window_ || isFullscreen()) return;
  SDL_GetWindowPosition(window_, &x_, &y_);
  SDL_GetWindowSize(window_, &w_, &h_);
  known_ = w_ > 0 && h_ > 0;
}

void WindowControls::restoreGeometry() {
  if (!window_) return;
  auto* ud = engine::UserDefault::getInstance();
  int w = ud->getIntegerForKey(kKeyW, 0), h = ud->getIntegerForKey(kKeyH, 0);
  if (w <= 0 || h <= 0) return;  // never saved
  int x = ud->getIntegerForKey(kKeyX, 0), y = ud->getIntegerForKey(kKeyY, 0);
  // A saved size larger than every display, or a place on a display that is gone, would open
  // a window the player cannot reach: keep it on the display it mostly was on, else centre it.
  SDL_Rect best{0, 0, 0, 0};
  bool onDisplay = false;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(d, &r) != 0 && SDL_GetDisplayBounds(d, &r) != 0) continue;
    if (best.w == 0) best = r;
    SDL_Point centre{x + std::clamp(w, 0, 100000) / 2, y + std::clamp(h, 0, 100000) / 2};
    if (SDL_PointInRect(&centre, &r)) {
      best = r;
      onDisplay = true;
      break;
    }
  }
  const int maxW = best.w > 0 ? best.w : 8192, maxH = best.h > 0 ? best.h : 8192;
  w = std::clamp(w, std::min(kMinW, maxW), maxW);
  h = std::clamp(h, std::min(kMinH, maxH), maxH);
  SDL_SetWindowSize(window_, w, h);
  if (onDisplay)
    SDL_SetWindowPosition(window_, std::clamp(x, best.x, best.x + best.w - w), std::clamp(y, best.y, best.y + best.h - h));
  else
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  noteWindowChange();
  int fw = 0, fh = 0;
  SDL_GetWindowSize(window_, &fw, &fh);
  if (fw > 0 && fh > 0) engine::Director::getInstance()->setFrameSize(engine::Size(float(fw), float(fh)));
}

void WindowControls::saveGeometry() {
  if (!window_) return;
  noteWindowChange();
  if (!known_) return;
  auto* ud = engine::UserDefault::getInstance();
  ud->setIntegerForKey(kKeyX, x_);
  ud->setIntegerForKey(kKeyY, y_);
  ud->setIntegerForKey(kKeyW, w_);
  ud->setIntegerForKey(kKeyH, h_);
  ud->flush();
}

void WindowControls::setPaused(bool on) {
  if (on == paused_) return;
  paused_ = on;
  dirty_ = on;
  if (on && !overlay_) {
    // A dimmed sea and a small plate in the middle: the game waits for the player.
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* root = engine::Node::create();
    root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 80), win.width, win.height));
    const float pw = 180, ph = 56;
    engine::LayerColor* plate = engine::LayerColor::create(engine::Color4B(8, 30, 60, 200), pw, ph);
    plate->setPosition(win.width / 2 - pw / 2, win.height / 2 - ph / 2);
    root->addChild(plate);
    if (engine::LabelTTF* text = engine::LabelTTF::create("paused", "Helvetica", 28)) {
      text->setColor(engine::Color3B(255, 236, 140));
      text->setPosition(win.width / 2, win.height / 2);
      root->addChild(text);
    }
    overlay_ = root;
  }
}

void WindowControls::drawPausedFrame(engine::Renderer* renderer) {
  if (!paused_ || !dirty_ || !renderer) return;
  dirty_ = false;
  engine::Director* d = engine::Director::getInstance();
  renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
  if (engine::Scene* s = d->getRunningScene()) s->visit(renderer, engine::AffineTransform::identity());
  if (overlay_) overlay_->visit(renderer, engine::AffineTransform::identity());
  renderer->endFrame();
}

}  // namespace desktop
