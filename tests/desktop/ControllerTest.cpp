// Game controllers and touchscreens in the real game: a controller made with SDL's virtual
// joystick, its buttons and axes set through SDL and its events read from SDL's queue by the
// desktop's input router; finger and mouse events pushed into the same queue. Each scenario
// is a fresh process through the real start-up (the marker is kept as
// build/screenshots/desktop_aim_marker.png).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Desktop.h"
#include "Input.h"
#include "ScriptDriver.h"
#include "SeabriskKeys.h"
#include "common/FreshProcess.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/TextureLoader.h"
#include "widgets/CommonDialog.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "shell/Game_Scene.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "shooting/Role_Layer.h"

namespace fs = std::filesystem;

namespace {

fs::path buildDir() { return fs::path(SEABRISK_RESOURCES_DIR).parent_path(); }

// A controller as SDL's game controller interface sees one: every standard button and axis.
struct VirtualPad {
  int index = -1;
  SDL_Joystick* joystick = nullptr;
  bool plug() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return false;
    joystick = SDL_JoystickOpen(index);
    return joystick != nullptr;
  }
  void unplug() {
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
  }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(joystick, a, Sint16(v)); }
  // SDL reads a trigger's whole axis range as 0 to 32767.
  void trigger(SDL_GameControllerAxis a, int v) { axis(a, std::max(-32768, v * 2 - 32768)); }
};

struct Child {
  engine::ManualClock& clock;
  engine::Renderer* renderer;
  desktop::SessionDriver session;
  int pauses = 0;
  std::unique_ptr<desktop::InputRouter> input;

  Child(engine::ManualClock& c, engine::Renderer* r) : clock(c), renderer(r) {
    desktop::GameKeys keys = desktop::seabriskKeys();
    keys.back = [this] { session.keyBack(); };
    input = std::make_unique<desktop::InputRouter>(session, keys, [this] { ++pauses; });
  }
  // One frame as the desktop loop runs it: SDL's queue into the router, the sticks, the game.
  void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) input->handleEvent(e);
    input->beforeFrame(float(engine::Director::getInstance()->getAnimationInterval()));
    engine::Director::getInstance()->runFrames(clock, 1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until the running screen is of this class.
  bool until(const std::string& screen, int most) {
    for (int i = 0; i < most; ++i) {
      if (SceneManager::screenClassName(SceneManager::getInstance()->getCurrentSceneType()) == screen) return true;
      frame();
    }
    return false;
  }
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    push(e);
  }
  void mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
};

Game_Scene* play() { return SceneManager::getInstance()->getGameScene(); }

// Whether some pixel near (x, y) (design points) of the last frame is the marker's gold.
bool goldNear(const std::string& png, float x, float y) {
  engine::pvrccz::Image shot;
  if (!engine::decodeImageFile(png, shot)) return false;
  const int cx = int(x), cy = shot.height - int(y);
  for (int dy = -24; dy <= 24; ++dy)
    for (int dx = -24; dx <= 24; ++dx) {
      const int px = cx + dx, py = cy + dy;
      if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
      const uint8_t* p = &shot.rgba[(size_t(py) * shot.width + px) * 4];
      if (p[0] > 235 && p[1] > 200 && p[1] < 240 && p[2] > 90 && p[2] < 150) return true;
    }
  return false;
}

// In play: the stick and the d-pad move the marker, A and the trigger fire at it (held: one
// shot, as a held finger), the shoulders step the multiplier the next shot costs, the skill
// buttons start their skills, Start pauses; pulled out and plugged in again it still plays.
int controllerInPlay(Child& c) {
  VirtualPad pad;
  if (!pad.plug()) return 2;
  LoadingLayer::setDeveloperScene(1);
  if (!c.until("Game_Scene", 400) || !play() || !play()->roleLayer) return 3;
  c.frames(5);
  if (c.input->controllerCount() != 1) return 4;
  User* u = User::sharedUser();
  u->setMaxCannonLevel(1000);
  u->addGold(100000);
  u->addPearl(500);

  // The stick: nothing inside the dead zone, then full right for 10 frames.
  const engine::Vec2 start = c.input->markerPosition();
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, desktop::InputRouter::kDeadZone - 500);
  c.frames(5);
  if (c.input->markerShown() || c.input->markerPosition() != start) return 10;
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  c.frames(10);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  c.frames(1);
  const float moved = c.input->markerPosition().x - start.x;
  // the first frame reads the axis before it moves; 9 or 10 frames of 0.04 s at full speed
  if (moved < desktop::InputRouter::kStickSpeed * 0.04f * 8.5f || moved > desktop::InputRouter::kStickSpeed * 0.4f + 1)
    return 11;
  if (!c.input->markerShown()) return 12;
  // The d-pad up: the marker rises (design y is up).
  const float y0 = c.input->markerPosition().y;
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  c.frames(5);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  c.frames(1);
  if (c.input->markerPosition().y <= y0 + 40) return 13;
  const std::string keep = (buildDir() / "screenshots" / "desktop_aim_marker.png").string();
  fs::create_directories(buildDir() / "screenshots");
  if (!c.renderer || !engine::saveScreenshot(c.renderer, keep)) return 14;
  if (!goldNear(keep, c.input->markerPosition().x, c.input->markerPosition().y)) return 15;

  // A fires one shot at the multiplier, held or not.
  Role_Layer* role = play()->roleLayer;
  auto shotCosts = [&](auto press, auto release, int* cost) {
    const long long gold = u->getGold();
    const int shots = u->getFireCount(), level = u->getLevel();
    press();
    c.frames(10);  // held for 10 frames: a held finger fires once
    release();
    c.frames(1);
    if (u->getLevel() != level) return false;  // a level's reward would muddle the sum
    *cost = int(gold - u->getGold());
    return u->getFireCount() == shots + 1;
  };
  int cost = 0;
  const int m = role->getCurrentMultiplier();
  if (!shotCosts([&] { pad.button(SDL_CONTROLLER_BUTTON_A, true); }, [&] { pad.button(SDL_CONTROLLER_BUTTON_A, false); },
                 &cost))
    return 20;
  if (cost != m) return 21;
  // The right shoulder steps up: the next shot costs the new multiplier; the trigger fires it.
  pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  c.frames(1);
  const int up = role->getCurrentMultiplier();
  if (up != role->getNextCannonType(m) || up == m) return 22;
  bool heldBetweenMarks = false;
  if (!shotCosts(
          [&] {
            pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
            c.frames(2);
            pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000);  // between the marks: still held
            c.frames(1);
            heldBetweenMarks = c.input->touchesDown() == 1;
          },
          [&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); }, &cost))
    return 23;
  if (cost != up || !heldBetweenMarks || c.input->touchesDown() != 0) return 24;
  pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  c.frames(1);
  if (role->getCurrentMultiplier() != m) return 25;

  // X is the first skill of the row (auto fire), paid in pearls.
  const long long pearls = u->getPearl();
  pad.button(SDL_CONTROLLER_BUTTON_X, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_X, false);
  c.frames(1);
  if (!GameStatus::getInstance()->getIsAutoFire() || u->getPearl() >= pearls) return 30;

  // Start pauses (the host's pause).
  pad.button(SDL_CONTROLLER_BUTTON_START, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_START, false);
  c.frames(1);
  if (c.pauses != 1) return 31;

  // Pulled out, plugged in again: Y (the second skill, fast fire) still starts its skill.
  pad.unplug();
  c.frames(2);
  if (c.input->controllerCount() != 0) return 40;
  if (!pad.plug()) return 41;
  c.frames(2);
  if (c.input->controllerCount() != 1) return 42;
  pad.button(SDL_CONTROLLER_BUTTON_Y, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_Y, false);
  c.frames(1);
  if (!GameStatus::getInstance()->getIsFastFire()) return 43;
  // A back paddle: the third skill, the freeze.
  pad.button(SDL_CONTROLLER_BUTTON_PADDLE1, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_PADDLE1, false);
  c.frames(1);
  if (!GameStatus::getInstance()->getIsLockScreen()) return 45;
  const float x1 = c.input->markerPosition().x;
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  c.frames(4);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  c.frames(1);
  if (c.input->markerPosition().x >= x1 - 40) return 44;
  pad.unplug();
  return 0;
}

// On the title screen B is Back: the quit question.
int controllerOnTitle(Child& c) {
  VirtualPad pad;
  if (!pad.plug()) return 2;
  if (!c.until("LoginLayer", 600)) return 3;
  c.frames(80);  // the title's buttons have come in
  if (CommonDialog::isShow) return 4;
  pad.button(SDL_CONTROLLER_BUTTON_B, true);
  c.frames(1);
  pad.button(SDL_CONTROLLER_BUTTON_B, false);
  c.frames(2);
  if (!CommonDialog::isShow) return 5;
  pad.unplug();
  return 0;
}

// Fingers are touches, two at once fire twice; SDL's mouse copies of them are not counted, nor
// the finger copy SDL may make of a mouse click.
int fingersInPlay(Child& c) {
  LoadingLayer::setDeveloperScene(1);
  if (!c.until("Game_Scene", 400) || !play()) return 3;
  c.frames(5);
  User* u = User::sharedUser();
  u->addGold(100000);
  int shots = u->getFireCount();
  c.finger(SDL_FINGERDOWN, 1, 11, 0.30f, 0.45f);
  c.mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 240, 216);  // SDL's copy of the first finger
  c.finger(SDL_FINGERDOWN, 1, 12, 0.70f, 0.40f);
  c.frames(1);
  if (c.input->touchesDown() != 2) return 10;
  c.finger(SDL_FINGERMOTION, 1, 12, 0.72f, 0.41f);
  c.finger(SDL_FINGERUP, 1, 11, 0.30f, 0.45f);
  c.mouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 240, 216);
  c.finger(SDL_FINGERUP, 1, 12, 0.72f, 0.41f);
  c.frames(1);
  if (u->getFireCount() != shots + 2) return 11;
  if (c.input->touchesDown() != 0) return 12;
  c.frames(5);
  shots = u->getFireCount();
  c.mouse(SDL_MOUSEBUTTONDOWN, 0, 300, 200);
  c.finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 300.0f / 800, 200.0f / 480);  // SDL's copy of the click
  c.frames(1);
  c.mouse(SDL_MOUSEBUTTONUP, 0, 300, 200);
  c.finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 300.0f / 800, 200.0f / 480);
  c.frames(1);
  if (u->getFireCount() != shots + 1) return 13;
  return 0;
}

int inFreshProcess(const std::string& body) {
  char tmpl[] = "/tmp/seabrisk-pad-XXXXXX";
  const std::string dir = std::string(mkdtemp(tmpl)) + "/";
  const int code = testcommon::runInFreshProcess("test_desktop", "ControllerChild.Run", dir, body);
  fs::remove_all(dir);
  return code;
}

}  // namespace

TEST(ControllerChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the controller tests only";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) _exit(90);
  static engine::ManualClock clock;
  engine::Random::seed(20270105);
  testcommon::prepareChildGame(dir, clock);
  engine::Renderer* renderer = testcommon::launchDrawnChildGame();
  engine::Director::getInstance()->setFrameSize(engine::Size(800, 480));
  int code = 99;
  {
    Child c(clock, renderer);
    const std::string b = body;
    code = b == "play" ? controllerInPlay(c) : b == "title" ? controllerOnTitle(c) : b == "fingers" ? fingersInPlay(c) : 98;
  }
  std::fflush(nullptr);
  _exit(code);
}

TEST(Controller, InPlayAimsFiresStepsStartsSkillsAndSurvivesAReplug) {
  EXPECT_EQ(inFreshProcess("play"), 0)
      << "2-4: no controller or no play; 10-15: the marker (dead zone, stick, d-pad, drawn); 20-25: A, the "
         "trigger and the shoulders; 30: X's skill; 31: Start; 40-45: unplugged and plugged again (Y, a paddle, the stick)";
}

TEST(Controller, BOnTheTitleAsksWhetherToQuit) {
  EXPECT_EQ(inFreshProcess("title"), 0) << "2-3: no controller or no title; 4: a dialog before; 5: no quit question";
}

TEST(Touchscreen, TwoFingersFireTwiceAndAMouseClickIsOneTouch) {
  EXPECT_EQ(inFreshProcess("fingers"), 0)
      << "3: no play; 10-12: two fingers (and SDL's mouse copy) are two touches and two shots; 13: a click "
         "with SDL's finger copy is one shot";
}
