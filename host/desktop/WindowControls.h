// What a desktop player expects of the window beyond the phone's game: F11 full screen (the
// design stays stretched over the whole window, as on a phone), M mute, - and + the cannon's
// multiplier, Escape the phone's Back key; the window's size and place kept between runs in the
// user defaults; and a small "paused" plate over the last frame while the window has no focus.
#pragma once
#include <functional>

#include "engine/base/Ref.h"

union SDL_Event;
struct SDL_Window;

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace desktop {

// What the game does for the keys that are its own; empty ones do nothing.
struct GameKeys {
  std::function<void()> toggleMute;
  std::function<void(int step)> stepMultiplier;  // -1 or +1
  std::function<void()> back;  // empty: straight to the engine's Back listeners
  std::function<void(int index)> skill;  // the index-th skill button along the top, from 0
};

class WindowControls {
 public:
  // The user-defaults keys of the window's place and size (windowed, not full screen).
  static constexpr const char* kKeyX = "DesktopWindowX";
  static constexpr const char* kKeyY = "DesktopWindowY";
  static constexpr const char* kKeyW = "DesktopWindowWidth";
  static constexpr const char* kKeyH = "DesktopWindowHeight";
  static constexpr int kMinW = 400, kMinH = 240;

  // window may be null (headless): the keys still reach the game.
  explicit WindowControls(SDL_Window* window);
  ~WindowControls();

  // A key press of ours (F11, M, -, +, Escape and their keypad twins): true when handled.
  bool handleEvent(const SDL_Event& e, const GameKeys& keys);

  void toggleFullscreen();
  bool isFullscreen() const;

  // The saved place and size, kept on a display and within sane sizes; no saved place, no
  // change. saveGeometry writes the last windowed place and size.
  void restoreGeometry();
  void saveGeometry();
  // Follows moves and resizes so a full-screen window still saves its windowed geometry.
  void noteWindowChange();

  void setPaused(bool on);
  bool isPaused() const { return paused_; }
  // The running scene as it stood, dimmed, with the plate over it; drawn only when needed.
  void drawPausedFrame(engine::Renderer* renderer);
  void invalidate() { dirty_ = true; }
  engine::Node* pausedOverlay() const { return overlay_.get(); }

 private:
  SDL_Window* window_;
  bool paused_ = false, dirty_ = false;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  bool known_ = false;
  // Full screen by covering the display with a borderless window, where no window manager
  // would carry out a full-screen request.
  bool covering_ = false;
  engine::RefPtr<engine::Node> overlay_;
};

}  // namespace desktop
