/*
 * Turns SDL mouse, finger and game controller events into touches on the session, and the
 * remaining controller buttons into calls of the game's key functions. Mouse, controller fire and
 * fingers have touch ids of their own, so they can be down together. Controller events mostly just
 * update the state in pads_: setFiring() derives one shared touch from it, and beforeFrame() moves
 * the aim marker by it once a frame. The marker shows when a controller aims or fires and hides
 * when the mouse or a finger takes over. cancelAll() drops every touch at once.
 */
#include "Input.h"

#include <algorithm>
#include <cmath>

#include "ScriptDriver.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"

namespace desktop {
namespace {

// The skills' buttons and the skill each presses, counted along the skill row on the screen.
// A handheld's back paddles are the third to the sixth as well.
constexpr struct {
  SDL_GameControllerButton button;
  int skill;
} kSkillButtons[] = {
    {SDL_CONTROLLER_BUTTON_X, 0},         {SDL_CONTROLLER_BUTTON_Y, 1},          {SDL_CONTROLLER_BUTTON_LEFTSTICK, 2},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 3}, {SDL_CONTROLLER_BUTTON_BACK, 4},      {SDL_CONTROLLER_BUTTON_PADDLE1, 2},
    {SDL_CONTROLLER_BUTTON_PADDLE2, 3},    {SDL_CONTROLLER_BUTTON_PADDLE3, 4},   {SDL_CONTROLLER_BUTTON_PADDLE4, 5},
};
// The trigger is an axis and not a button, so it has no row above; skills count from 0, which
// makes this the sixth.
constexpr int kLeftTriggerSkill = 5;

}  // namespace

// Written by hand: a change to kSkillButtons or padButton() needs one here as well.
std::string InputRouter::buttonHelp() {
  return "game controller: left stick or d-pad aim, A or the right trigger fire (held: a held\n"
         "finger), shoulders the multiplier, X, Y, the stick presses, Back and the left\n"
         "trigger the six skills in their order (back paddles: the third to the sixth), B back,\n"
         "Start pause\n";
}

InputRouter::InputRouter(SessionDriver& session, GameKeys keys, std::function<void()> togglePause)
    : session_(session), keys_(std::move(keys)), togglePause_(std::move(togglePause)) {}

InputRouter::~InputRouter() {
  // Takes the overlay off the director while sprite_ still exists.
  hide();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

// Controllers add one at most, however many fire: the mouse, two fingers and a held A make 4.
int InputRouter::touchesDown() const { return int(mouseDown_) + int(firing_) + int(fingers_.size()); }

engine::Vec2 InputRouter::windowToDesign(float x, float y) const {
  return engine::Director::getInstance()->convertToGL(engine::Vec2(x, y));
}

void InputRouter::show() {
  if (shown_) return;
  // Set even when the sprite cannot be made, so a missing image is not tried again on each moving
  // frame.
  shown_ = true;
  // Made on first use: the game has set its search paths by then.
  if (!sprite_) sprite_ = engine::Sprite::create("aim_marker.png");
  if (sprite_) {
    sprite_->setPosition(marker_);
    engine::Director::getInstance()->setOverlay(sprite_.get());
  }
}

void InputRouter::hide() {
  if (!shown_) return;
  shown_ = false;
  auto* director = engine::Director::peekInstance();
  // Something else may have become the overlay since show(); only our own sprite is taken off.
  if (director && sprite_ && director->getOverlay() == sprite_.get()) director->setOverlay(nullptr);
}

// True means the event type belongs here, even when the event itself is ignored; false leaves it
// to the caller.
bool InputRouter::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // a finger's copy: the finger counts
      if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        hide();
        mouseDown_ = true;
        session_.touchBegan(kMouseTouch, windowToDesign(float(e.button.x), float(e.button.y)));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      if (e.motion.xrel != 0 || e.motion.yrel != 0) hide();  // the mouse takes over
      if (mouseDown_) session_.touchMoved(kMouseTouch, windowToDesign(float(e.motion.x), float(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // A release without a press on record, as after cancelAll(), sends nothing.
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        session_.touchEnded(kMouseTouch, windowToDesign(float(e.button.x), float(e.button.y)));
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse's copy: the mouse counts
      const engine::Size frame = engine::Director::getInstance()->getFrameSize();
      // SDL gives finger positions as shares of the window: 0.5 across a frame 1280 wide is 640.
      const engine::Vec2 p = windowToDesign(e.tfinger.x * frame.width, e.tfinger.y * frame.height);
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) return true;  // already down: a repeated report
        hide();
        auto taken = [this](int id) {
          for (const auto& [finger, used] : fingers_)
            if (used == id) return true;
          return false;
        };
        // With the first and third ids in use, a new finger gets the second.
        int id = kFirstFingerTouch;  // the lowest free one, so ids stay small
        while (taken(id)) ++id;
        fingers_[e.tfinger.fingerId] = id;
        session_.touchBegan(id, p);
      } else if (it != fingers_.end()) {
        if (e.type == SDL_FINGERMOTION) {
          session_.touchMoved(it->second, p);
        } else {
          session_.touchEnded(it->second, p);
          fingers_.erase(it);
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event `which` is a device index; the other controller events carry the instance
      // id that keys pads_.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      if (id < 0 || pads_.count(id)) return true;
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) pads_[id].controller = c;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(it->second.controller);
      // Erased before setFiring() looks, so its held buttons no longer count; another controller
      // still firing keeps the touch alive.
      pads_.erase(it);
      setFiring();  // a controller pulled out while firing lets go
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      if (it != pads_.end()) padButton(it->second, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& pad = it->second;
      const int v = e.caxis.value;
      // Pressing and letting go have separate thresholds, so a trigger resting between them keeps
      // its state and does not flutter. The result is true only when the state changed.
      auto trigger = [&](bool& held) {
        const bool was = held;
        held = held ? v > kTriggerRelease : v >= kTriggerPress;
        return held != was;
      };
      switch (e.caxis.axis) {
        // Only stored: a stick held still sends no more events, so beforeFrame() does the moving.
        case SDL_CONTROLLER_AXIS_LEFTX: pad.stickX = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: pad.stickY = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          if (trigger(pad.rightTrigger)) setFiring();
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          // trigger() has to run first, as it updates the state; the second test then picks the
          // press and passes over the release.
          if (trigger(pad.leftTrigger) && pad.leftTrigger && keys_.skill) keys_.skill(kLeftTriggerSkill);
          break;
        default: break;
      }
      return true;
    }
    default:
      return false;
  }
}

// The d-pad and A follow both press and release, since they are held; the other buttons act once,
// on the press.
void InputRouter::padButton(Pad& pad, int button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.up = down; return;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.down = down; return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.left = down; return;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.right = down; return;
    case SDL_CONTROLLER_BUTTON_A:
      pad.a = down;
      setFiring();
      return;
    default: break;
  }
  if (!down) return;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_B:
      if (keys_.back) keys_.back();
      return;
    case SDL_CONTROLLER_BUTTON_START:
      if (togglePause_) togglePause_();
      return;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      if (keys_.stepMultiplier) keys_.stepMultiplier(button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? -1 : +1);
      return;
    default: break;
  }
  for (const auto& b : kSkillButtons)
    if (button == b.button && keys_.skill) keys_.skill(b.skill);
}

// The fire is one touch however many buttons and controllers hold it.
void InputRouter::setFiring() {
  // Worked out afresh from all controllers: letting go of A while a right trigger is still held
  // leaves this true, and the touch goes on.
  bool held = false;
  for (const auto& [id, pad] : pads_) held = held || pad.a || pad.rightTrigger;
  if (held == firing_) return;
  firing_ = held;
  if (held) {
    show();
    session_.touchBegan(kControllerTouch, marker_);
  } else {
    session_.touchEnded(kControllerTouch, marker_);
  }
}

// Sticks and d-pads of all controllers add up to one speed, and the marker moves by that speed
// times the frame's seconds, so its pace does not depend on the frame rate.
void InputRouter::beforeFrame(float seconds) {
  float vx = 0, vy = 0;
  for (const auto& [id, pad] : pads_) {
    const float x = float(pad.stickX) / 32767.0f, y = -float(pad.stickY) / 32767.0f;  // y up
    const float length = std::sqrt(x * x + y * y), dead = float(kDeadZone) / 32767.0f;
    if (length > dead) {
      // Rescaled so the speed starts from 0 at the edge of the dead zone and not with a jump.
      // Squaring t below gives finer aim near the centre: t = 0.5 moves at a quarter of
      // kStickSpeed. The cap covers corners, where the length can pass 1.
      const float t = std::min(1.0f, (length - dead) / (1.0f - dead));
      vx += x / length * t * t * kStickSpeed;
      vy += y / length * t * t * kStickSpeed;
    }
    // Opposite directions held together cancel out.
    const float dx = float(pad.right) - float(pad.left), dy = float(pad.up) - float(pad.down);
    if (dx != 0 || dy != 0) {
      // A diagonal has length 1.414, so each axis gets 0.707 of the speed and the marker goes no
      // faster than straight.
      const float n = std::sqrt(dx * dx + dy * dy);
      vx += dx / n * kDpadSpeed;
      vy += dy / n * kDpadSpeed;
    }
  }
  // An idle controller must not bring the marker back after the mouse has hidden it.
  if (vx == 0 && vy == 0) return;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  marker_.x = std::clamp(marker_.x + vx * seconds, 0.0f, win.width);
  marker_.y = std::clamp(marker_.y + vy * seconds, 0.0f, win.height);
  show();
  if (sprite_) sprite_->setPosition(marker_);
  // A held fire drags its touch along with the marker, like a finger sliding.
  if (firing_) session_.touchMoved(kControllerTouch, marker_);
}

// Ends each touch as cancelled, not as released. With the records cleared, a later move or release
// of the same mouse press or finger finds nothing and is ignored. Stick and d-pad state stays, so
// aiming carries on.
void InputRouter::cancelAll() {
  if (mouseDown_) session_.touchCancelled(kMouseTouch, engine::Vec2());
  mouseDown_ = false;
  for (const auto& [finger, id] : fingers_) session_.touchCancelled(id, engine::Vec2());
  fingers_.clear();
  if (firing_) session_.touchCancelled(kControllerTouch, marker_);
  firing_ = false;
  // The buttons still held are let go too, so the fire does not come back by itself.
  for (auto& [id, pad] : pads_) pad.a = pad.rightTrigger = false;
}

}  // namespace desktop
