// The first-play guide over the sea: a page on firing when the player first touches the sea,
// then, 13 s later, a page on the skills and the cannon controls, gone 15 s after that. It
// never blocks play. Once the second page shows, the first-login key is stored false.
#pragma once
#include "engine/node/Layer.h"

namespace engine {
class Sprite;
}

class GameGuideLayer : public engine::Layer {
 public:
  static constexpr const char* kSheet = "newguide.plist";
  // True until the second page has shown; the play scene reads it to add the guide at all.
  static constexpr const char* kFirstLoginKey = "UserDefaultKey_FirstLogin";
  static constexpr float kFirstPageSeconds = 10;
  static constexpr float kPauseSeconds = 3;
  static constexpr float kSecondPageSeconds = 15;
  static constexpr int kBlinkTag = 0x6D1;
  // The second page: the hand points up at the skill row from under the fast-fire button (clear
  // of the rampage badge), the skill caption sits under the row's frame left of the back button,
  // and the +/- caption right above the cannon's "-" button, left of the barrel.
  static constexpr engine::Vec2 kFigure{400, 360};
  static constexpr engine::Vec2 kSkillCaption{540, 370};
  static constexpr engine::Vec2 kCannonCaption{258, 64};

  // 0 not started, 1 first page shown, 2 second page shown; never reset within a process.
  static int guideState;
  static int getGuideState() { return guideState; }

  static GameGuideLayer* create();
  bool init() override;

  // True when a touch of the sea should start the guide: the key still true, a guide layer in
  // the play scene and nothing shown yet.
  static bool isDueOnTouch(const GameGuideLayer* sceneGuide);

  void showGuide0();
  void func_end();
  void showGuide1();
  void func_end1();

  // A pop-up panel, notice or dialog opened over the play covers the guide's pages: they hide
  // while one is up (checked each frame while a page shows).
  bool isCoveredByPanel() const;
  void update(float dt) override;

  // The first page.
  engine::Sprite* guide0 = nullptr;
  engine::Sprite* guide0Figure = nullptr;
  // The second page.
  engine::Sprite* frame = nullptr;
  engine::Sprite* figure = nullptr;
  engine::Sprite* caption1 = nullptr;
  engine::Sprite* caption2 = nullptr;

 private:
  engine::Sprite* place(const char* frameName, float x, float y);
  void drop(engine::Sprite*& s);
};
