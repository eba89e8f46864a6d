// What the window's pointing devices and game controllers do in the game.
//
// The mouse and every finger on a touchscreen are touches, several at once as the touch
// dispatcher takes them. SDL makes up mouse events from fingers and (when asked) finger events
// from the mouse; those are not counted a second time.
//
// A game controller (SDL's game controller interface, plugged in or out at any time) moves an
// aim marker over the sea with the left stick or the d-pad and fires at it with A or the right
// trigger (held, it is a held finger that follows the marker); the shoulders step the
// multiplier, X, Y, the stick presses, Back and the left trigger are the skills in their order
// along the top (a handheld's four back paddles the last four), B is Back and Start pauses. The marker shows while the controller is in use;
// the mouse or a finger takes over again as soon as it moves.
#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "WindowControls.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Sprite;
}

namespace desktop {

class SessionDriver;

class InputRouter {
 public:
  // The game's touch ids: the mouse, the controller's fire, then one per finger.
  static constexpr int kMouseTouch = 0;
  static constexpr int kControllerTouch = 1;
  static constexpr int kFirstFingerTouch = 2;
  // Design points a second at full deflection; the stick answers with the square of its
  // deflection beyond the dead zone, so small deflections aim finely.
  static constexpr float kStickSpeed = 640;
  static constexpr float kDpadSpeed = 300;
  static constexpr int kDeadZone = 7000;  // of 32767: worn sticks rest off centre
  // A trigger pulled past the first mark presses, let back under the second releases.
  static constexpr int kTriggerPress = 16000, kTriggerRelease = 8000;
  static constexpr int kSkillCount = 6;

  // keys: back (B), stepMultiplier (shoulders), skill (the skill buttons); togglePause: Start.
  InputRouter(SessionDriver& session, GameKeys keys, std::function<void()> togglePause);
  ~InputRouter();
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // A mouse, finger or controller event: true when it was one of ours.
  bool handleEvent(const SDL_Event& e);
  // Once a frame, before the game's frame: the sticks and the d-pad move the marker.
  void beforeFrame(float seconds);
  // Every touch that is down ends, cancelled (the window lost the focus).
  void cancelAll();

  engine::Vec2 markerPosition() const { return marker_; }
  bool markerShown() const { return shown_; }
  size_t controllerCount() const { return pads_.size(); }
  int touchesDown() const;
  // The help lines of the buttons, for --help.
  static std::string buttonHelp();

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    int stickX = 0, stickY = 0;
    bool up = false, down = false, left = false, right = false;
    bool a = false, rightTrigger = false, leftTrigger = false;
  };
  void padButton(Pad& pad, int button, bool down);
  void setFiring();
  void show();
  void hide();
  engine::Vec2 windowToDesign(float x, float y) const;

  SessionDriver& session_;
  GameKeys keys_;
  std::function<void()> togglePause_;
  std::map<SDL_JoystickID, Pad> pads_;
  std::map<SDL_FingerID, int> fingers_;  // finger -> touch id
  bool mouseDown_ = false;
  bool firing_ = false;
  bool shown_ = false;
  engine::Vec2 marker_{400, 240};
  engine::RefPtr<engine::Sprite> sprite_;
};

}  // namespace desktop
