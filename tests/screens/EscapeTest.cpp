// One Escape (the phone's Back) on each screen and panel: it closes the topmost notice, dialog
// or panel that has a close or cancel of its own, and otherwise does the screen's Back. Each row
// opens something and then presses Back step by step, saying what each press must leave.
#include <functional>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "frontend/FrontPanels.h"
#include "engine/director/Director.h"
#include "widgets/BaseMenuLayer.h"
#include "frontend/LoginLayer.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "frontend/SceneSelectLayer.h"
#include "progress/CannonUnlockLayer.h"
#include "progress/DailyRewardLayer.h"
#include "progress/MissonLayer.h"
#include "progress/SceneUnlockLayer.h"
#include "shell/Game_Scene.h"
#include "shooting/ButtonLayer.h"

namespace {

// Drives a table of cases through one fixture: a row's open brings up a screen state, then each of
// its presses sends one Back and tests what is left. Presses build on each other, since the second
// starts from whatever the first left, while the start of a row resets the user, the recorded
// bridge calls and the update notice. The checks look for dialogs, panels and notices by class in
// the running scene's tree, so something has to be attached there to count as open.
class Escape : public ScreensTest {
 public:
  // The rows' lambdas drive the screens through these.
  using ScreensTest::bridge;
  using ScreensTest::dialog;
  using ScreensTest::missionOn;
  using ScreensTest::show;
  using ScreensTest::tap;
  using ScreensTest::type;
  using ScreensTest::user;
  using rendertest::RenderTest::director;
  using rendertest::RenderTest::frames;
  // The base setup comes first, so what is set here lands on top of the state it prepares.
  void SetUp() override {
    ScreensTest::SetUp();
    LoginLayer::resetUpdateNoticeForTests();
    // Nothing answers: the play's relief check fails quietly.
    Settings::getInstance()->setOverride("Server", "SERVER_URL", "http://127.0.0.1:1/");
  }
  // The frame after the dispatch gives the screen time to carry out a removal or a scene change
  // before a check reads the tree.
  void back() {
    director->getKeypadDispatcher()->dispatchBack();
    frames(1);
  }
  // Depth first: the root itself is tried, then each child's whole subtree in order, and the first
  // match wins. A null root gives null, so a search with no running scene finds nothing instead of
  // crashing.
  template <class T>
  static T* find(engine::Node* root) {
    if (!root) return nullptr;
    // The cast also accepts derived classes, which is how a search for BaseMenuLayer finds
    // whichever panel is open.
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (engine::Node* c : root->getChildren())
      if (T* t = find<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  T* onStage() { return find<T>(director->getRunningScene()); }
  // With no dialog the text is empty, so a comparison with a question's text fails as an ordinary
  // mismatch.
  std::string dialogText() {
    CommonDialog* d = dialog();
    return d ? d->messageText : "";
  }
  SceneSelectLayer* selection() { return dynamic_cast<SceneSelectLayer*>(show(kSceneSelect)); }
};

// One step of a row. The check runs a frame after the press; the text serves the failure message
// alone.
struct Press {
  const char* leaves;  // what one Escape must leave on screen
  std::function<bool(Escape&)> check;
};
// Steps run in the order listed, on one screen state that is not rebuilt between them.
struct Row {
  const char* what;
  std::function<void(Escape&)> open;
  std::vector<Press> presses;
};

TEST_F(Escape, EachPressClosesTheTopmostThingOrActsAsBack) {
  // The notice is searched for separately from the panels and the dialog. This says nothing about
  // which screen is showing, so the rows that care add a test of the type.
  auto nothingOver = [](Escape& t) { return !t.dialog() && !t.onStage<BaseMenuLayer>() && !t.onStage<NoEnoughNoticeLayer>(); };
  // The type is captured by value because the returned check outlives this call.
  auto on = [](SceneType type) { return [type](Escape& t) { return t.type() == type; }; };
  // Copies the pointer and not the characters, so the text passed in has to outlive the table. The
  // comparison itself is by content, as one side is a std::string.
  auto asks = [](const char* text) { return [text](Escape& t) { return t.dialogText() == text; }; };
  // The rows capture the helpers above by copy and receive the fixture as an argument when they
  // are run.
  const std::vector<Row> rows = {
      {"title",
       [](Escape& t) { t.show(kTitle); },
       {{"the quit question", asks(LoginLayer::kQuitQuestion)},
        {"the title, the question closed", [=](Escape& t) { return nothingOver(t) && t.type() == kTitle && !t.director->isEnding(); }},
        {"the quit question again", asks(LoginLayer::kQuitQuestion)}}},
      {"about panel on the title",
       [](Escape& t) { t.show(kTitle); t.tap({72, 40}); t.frames(2); },
       {{"the title, the panel closed", [=](Escape& t) { return nothingOver(t) && t.type() == kTitle; }}}},
      {"forced update notice",
       [](Escape& t) {
         // The manager is a shared instance, so what is set here outlasts the row; the loop turns
         // the need for an update off again before the next one opens. The values are in place
         // before the title is shown.
         ClientVersionManager* v = ClientVersionManager::getInstance();
         v->setNeedUpdate(true);
         v->setNeedForcedUpdating(true);
         v->setNoticeString("新版本已发布");
         t.show(kTitle);
       },
       // Its one button is not a close: Escape neither presses it nor leaves it.
       {{"the notice, no browser", [](Escape& t) { return t.dialogText() == "新版本已发布" && t.bridge.calls.empty(); }}}},
      {"scene selection",
       [](Escape& t) { t.selection(); },
       {{"the title", on(kTitleBack)}}},
      {"scene unlock panel",
       [](Escape& t) { t.selection(); t.tap({490, 43}); },
       {{"the selection, the panel closed", [=](Escape& t) { return nothingOver(t) && t.type() == kSceneSelect; }},
        {"the title", on(kTitleBack)}}},
      {"a scene that needs a bigger cannon",
       [](Escape& t) {
         t.selection()->addChild(front_panels::sceneUnlock(7), SceneSelectLayer::kPanelZ);
         t.frames(1);
         // Touching the scene directly raises the dialog over the panel, so two presses are
         // needed: one for the dialog, one for the panel.
         t.onStage<SceneUnlockLayer>()->sceneTouched(7);
       },
       {{"the panel, the dialog closed", [](Escape& t) { return !t.dialog() && t.onStage<SceneUnlockLayer>(); }},
        {"the selection", [=](Escape& t) { return nothingOver(t) && t.type() == kSceneSelect; }}}},
      {"a rung above the player's level",
       [](Escape& t) {
         t.selection();
         t.tap({310, 43});
         t.frames(1);
         // At the starting level this touch brings up a dialog. The next row makes the same touch
         // at level 9 without pearls and gets the pearl notice instead.
         t.onStage<CannonUnlockLayer>()->cannonTouched(1);
       },
       {{"the panel, the dialog closed", [](Escape& t) { return !t.dialog() && t.onStage<CannonUnlockLayer>(); }},
        {"the selection", [=](Escape& t) { return nothingOver(t) && t.type() == kSceneSelect; }}}},
      {"the pearl notice over the cannon panel",
       [](Escape& t) {
         t.user->setLevel(9);
         // addPearl takes a difference, so adding the negated balance empties it: 5 pearls plus -5
         // leaves 0.
         t.user->addPearl(-t.user->getPearl());
         t.selection();
         t.tap({310, 43});
         t.frames(1);
         t.onStage<CannonUnlockLayer>()->cannonTouched(1);
       },
       {{"the panel, the notice closed", [](Escape& t) { return !t.onStage<NoEnoughNoticeLayer>() && t.onStage<CannonUnlockLayer>(); }},
        {"the selection", [=](Escape& t) { return nothingOver(t) && t.type() == kSceneSelect; }},
        {"the title", on(kTitleBack)}}},
      {"mission board",
       [](Escape& t) { t.missionOn(0, 0); t.selection(); t.tap({668, 436}); },
       {{"the selection, the board closed", [=](Escape& t) { return nothingOver(t) && t.type() == kSceneSelect; }}}},
      {"daily reward, answered before the selection entered the stage",
       [](Escape& t) {
         t.user->dailyRewardChecked = false;  // its login request goes nowhere
         // Goes to the switcher directly, so the panel can be added before a frame has put the
         // selection on stage.
         SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
         // A fast answer: the panel joins the screen before the screen is on stage.
         if (auto* s = dynamic_cast<SceneSelectLayer*>(SceneManager::getInstance()->getCurrentScene()))
           s->addChild(front_panels::dailyReward(2), SceneSelectLayer::kDailyRewardZ);
         t.frames(3);
       },
       {{"the selection; the reward still to claim",
         [=](Escape& t) { return nothingOver(t) && t.type() == kSceneSelect && !t.user->dailyRewardChecked; }}}},
      {"play",
       [](Escape& t) {
         Game_Scene* play = Game_Scene::create();
         // The play is put on stage past SceneManager, so this row's checks look for a Game_Scene
         // in the tree and do not ask for the screen type.
         t.director->replaceScene(play);
         t.frames(2);
       },
       {{"the back button's question", asks(ButtonLayer::kLeaveQuestion)},
        {"the play, the question closed", [](Escape& t) { return !t.dialog() && find<Game_Scene>(t.director->getRunningScene()); }},
        {"the question again", asks(ButtonLayer::kLeaveQuestion)}}},
  };
  // All resets come before open, because a row may change the level, the pearls, the reward flag
  // or the update flags for itself.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    user->resetToStartValues();
    // Keeps the selection from sending its login request; the daily reward row switches this back
    // for itself.
    user->dailyRewardChecked = true;
    // The forced update row expects an empty list, so calls recorded by earlier rows must not
    // remain.
    bridge.calls.clear();
    ClientVersionManager::getInstance()->setNeedUpdate(false);
    LoginLayer::resetUpdateNoticeForTests();
    r.open(*this);
    frames(1);
    int n = 0;
    for (const Press& p : r.presses) {
      back();
      // An expectation and not an assertion, so a wrong step is reported while the remaining
      // presses and rows still run.
      EXPECT_TRUE(p.check(*this)) << "Escape " << ++n << " should leave " << p.leaves << "; left: screen "
                                  << type() << (dialog() ? ", a dialog" : "")
                                  << (onStage<BaseMenuLayer>() ? ", a panel" : "")
                                  << (onStage<NoEnoughNoticeLayer>() ? ", a notice" : "");
    }
  }
}

}  // namespace
