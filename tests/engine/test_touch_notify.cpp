// Touch priorities and swallowing, key dispatch, and the notification centre.
#include <gtest/gtest.h>
#include <functional>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Layer.h"

using namespace engine;

namespace {
// Drives the touch dispatcher, the keypad dispatcher and the notification centre directly and
// checks who hears what, and in which order. Handlers append their name and the event to a vector
// owned by the test, so one comparison proves the order, the presence of expected calls and the
// absence of extra ones. A touch handler decides by the return value of onTouchBegan whether it
// follows that touch; moved, ended and cancelled reach only those that claimed it. Changes made
// inside a running dispatch are tested apart from changes made between dispatches, because the two
// have different rules.
struct Handler : TouchDelegate {
  std::string name;
  bool claim = true;
  // Has to point at the test's vector before the first event, since every callback dereferences it
  // without a check.
  std::vector<std::string>* log;
  // Optional hook that runs after the began entry is logged and before the claim is returned, so a
  // test can change the dispatcher from inside its own dispatch.
  std::function<void()> onBegan;
  bool onTouchBegan(Touch*) override {
    log->push_back(name + ".began");
    if (onBegan) onBegan();
    return claim;
  }
  void onTouchMoved(Touch*) override { log->push_back(name + ".moved"); }
  void onTouchEnded(Touch*) override { log->push_back(name + ".ended"); }
  void onTouchCancelled(Touch*) override { log->push_back(name + ".cancelled"); }
};
}  // namespace

class TouchTest : public enginetest::EngineTest {
 protected:
  TouchDispatcher* td() { return director->getTouchDispatcher(); }
  std::vector<std::string> log;
};

TEST_F(TouchTest, ThePriorityLadderAsksLowerFirstAndSwallowingStops) {
  // the game's ladder: dialog, busy indicator, panel, fish, cannon, bullets, scene menu
  struct Rung {
    const char* name;
    int priority;
    bool swallows;
    bool claims;
  } ladder[] = {{"menu", 1, false, true},    {"bullets", 0, false, true}, {"cannon", -1, false, true},
                {"fish", -12, false, false}, {"panel", -150, true, false}, {"busy", -9999, true, false}};
  // Sized once and never grown: the dispatcher is given the addresses of the elements, and a
  // reallocation would leave it with dangling pointers.
  std::vector<Handler> hs(std::size(ladder));
  for (size_t i = 0; i < hs.size(); ++i) {
    hs[i].name = ladder[i].name;
    hs[i].claim = ladder[i].claims;
    hs[i].log = &log;
    // The rows are registered from the highest number down to the lowest, so asking in order of
    // registration would give the reverse of the expected log.
    td()->addTargetedDelegate(&hs[i], ladder[i].priority, ladder[i].swallows);
  }
  td()->touchBegan(1, Vec2(10, 10));
  td()->touchMoved(1, Vec2(20, 10));
  td()->touchEnded(1, Vec2(30, 10));
  // Busy and panel swallow but do not claim, so the touch passes on through them. Fish is asked
  // and declines, so it gets no moved or ended. Cannon, bullets and menu claim without swallowing,
  // so all three follow the same touch.
  EXPECT_EQ(log, (std::vector<std::string>{"busy.began", "panel.began", "fish.began", "cannon.began", "bullets.began",
                                           "menu.began", "cannon.moved", "bullets.moved", "menu.moved",
                                           "cannon.ended", "bullets.ended", "menu.ended"}));
  // a swallowing claimer stops the touch
  log.clear();
  // Index 4 is the panel's row, at -150. The claim is read at each began, so no new registration
  // is needed; fish at -12 and everything above that number are no longer asked.
  hs[4].claim = true;  // the panel now claims
  td()->touchBegan(2, Vec2());
  td()->touchCancelled(2, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"busy.began", "panel.began", "panel.cancelled"}));
  // The handlers are locals of this test and have to leave the dispatcher before they are
  // destroyed.
  td()->removeAllDelegates();
}

TEST_F(TouchTest, AtEqualPriorityTheLaterHandlerIsAskedFirst) {
  Handler dialog, menu;
  dialog.name = "dialog";
  menu.name = "menu";
  dialog.log = menu.log = &log;
  td()->addTargetedDelegate(&dialog, -9999999, true);
  td()->addTargetedDelegate(&menu, -9999999, true);
  td()->touchBegan(1, Vec2());
  td()->touchEnded(1, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"menu.began", "menu.ended"}));
  log.clear();
  // Swallowing takes effect only together with a claim: once menu declines, dialog is asked
  // although menu is registered as swallowing.
  menu.claim = false;
  td()->touchBegan(1, Vec2());
  td()->touchEnded(1, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"menu.began", "dialog.began", "dialog.ended"}));
  // One below menu's -9999999, which puts dialog in front although it was added first.
  td()->setPriority(-10000000, &dialog);
  EXPECT_EQ(td()->getPriority(&dialog), -10000000);
  log.clear();
  td()->touchBegan(1, Vec2());
  EXPECT_EQ(log.front(), "dialog.began");
  td()->removeAllDelegates();
}

TEST_F(TouchTest, HandlersAddedOrRemovedDuringADispatchTakeEffectSafely) {
  Handler a, b, c, late;
  a.name = "a";
  b.name = "b";
  c.name = "c";
  late.name = "late";
  for (Handler* h : {&a, &b, &c, &late}) {
    h->log = &log;
    h->claim = false;
  }
  // a is asked first, at priority 0, so b at 1 is still waiting when it is removed. late at -100
  // would sort ahead of a, yet it must not be slipped into the round already under way.
  a.onBegan = [&] {
    td()->removeDelegate(&b);                       // after a: not asked now
    td()->addTargetedDelegate(&late, -100, false);  // joins for the next touch
  };
  td()->addTargetedDelegate(&a, 0, false);
  td()->addTargetedDelegate(&b, 1, false);
  td()->addTargetedDelegate(&c, 2, false);
  td()->touchBegan(1, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "c.began"}));
  log.clear();
  // Without clearing the hook, the second touch would repeat the removal and the addition.
  a.onBegan = nullptr;
  td()->touchBegan(2, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"late.began", "a.began", "c.began"}));
  // a claimer removed between began and ended hears no more
  log.clear();
  c.claim = true;
  td()->touchBegan(3, Vec2());
  // c has claimed touch 3 by now, so its removal must also end its hold on that touch; the last
  // log entry stays c.began because no c.ended follows.
  td()->removeDelegate(&c);
  td()->touchEnded(3, Vec2());
  EXPECT_EQ(log.back(), "c.began");
  td()->removeAllDelegates();
  EXPECT_EQ(td()->delegateCount(), 0u);
}

namespace {
// Adds a reference count to the handler, which lets the test see when the dispatcher takes its
// reference and when it gives it up.
struct CountedHandler : Ref, Handler {};
}  // namespace

// A full sea registers a delegate per fish and drops several a frame outside any dispatch:
// each is let go at its removal, the others keep their order and are still asked, and a
// dropped delegate may join again.
TEST_F(TouchTest, RemovalsOutsideADispatchLetGoAtOnceAndKeepTheOrder) {
  constexpr int kCount = 40;
  std::vector<CountedHandler*> hs;
  for (int i = 0; i < kCount; ++i) {
    auto* h = new CountedHandler();
    h->name = std::to_string(i);
    h->log = &log;
    h->claim = false;
    td()->addTargetedDelegate(h, i, false);
    // One reference comes from new and belongs to the test, the other is held by the dispatcher.
    EXPECT_EQ(h->getReferenceCount(), 2u);
    hs.push_back(h);
  }
  std::vector<std::string> expected;
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 0) {
      td()->removeDelegate(hs[i]);
      EXPECT_EQ(hs[i]->getReferenceCount(), 1u) << i;  // let go now, not at some later sweep
      EXPECT_FALSE(td()->hasDelegate(hs[i]));
      td()->removeDelegate(hs[i]);  // twice is harmless
      EXPECT_EQ(hs[i]->getReferenceCount(), 1u) << i;
    } else {
      expected.push_back(hs[i]->name + ".began");
    }
  }
  // (kCount + 2) / 3 rounds 40 / 3 up to 14, the number of indices 0, 3, ... 39 that were removed,
  // which leaves 26.
  EXPECT_EQ(td()->delegateCount(), static_cast<size_t>(kCount - (kCount + 2) / 3));
  td()->touchBegan(1, Vec2());
  td()->touchEnded(1, Vec2());
  EXPECT_EQ(log, expected);
  // back in, at its old priority: asked in its old place again
  td()->addTargetedDelegate(hs[3], 3, false);
  EXPECT_TRUE(td()->hasDelegate(hs[3]));
  EXPECT_EQ(td()->getPriority(hs[3]), 3);
  log.clear();
  td()->touchBegan(2, Vec2());
  td()->touchEnded(2, Vec2());
  // An ASSERT, because the next checks index into the log and would read past its end if it were
  // shorter. Handler 0 is gone, so entry 0 is 1.began and handler 3 belongs at entry 2.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[1], "2.began");
  EXPECT_EQ(log[2], "3.began");
  td()->removeAllDelegates();
  // Only the test's own reference may be left here, so this release is the last one and destroys
  // the handler.
  for (CountedHandler* h : hs) {
    EXPECT_EQ(h->getReferenceCount(), 1u);
    h->release();
  }
}

TEST_F(TouchTest, TouchesCarryStartPreviousAndCurrentPoints) {
  struct Tracker : TouchDelegate {
    Vec2 start, prev, cur;
    int id = -1;
    bool onTouchBegan(Touch* t) override {
      id = t->getID();
      return true;
    }
    void onTouchMoved(Touch* t) override {
      start = t->getStartLocation();
      prev = t->getPreviousLocation();
      cur = t->getLocation();
    }
  } tr;
  td()->addTargetedDelegate(&tr, 0, true);
  td()->touchBegan(7, Vec2(1, 2));
  td()->touchMoved(7, Vec2(3, 4));
  td()->touchMoved(7, Vec2(5, 6));
  td()->touchMoved(99, Vec2(0, 0));  // unknown id: ignored
  EXPECT_EQ(tr.id, 7);
  EXPECT_EQ(tr.start, Vec2(1, 2));
  // The previous point is that of the move before, (3, 4), and not the start. The stray move of
  // touch 99 to (0, 0) must not show up in any of these values.
  EXPECT_EQ(tr.prev, Vec2(3, 4));
  EXPECT_EQ(tr.cur, Vec2(5, 6));
  td()->touchEnded(7, Vec2(5, 6));
  td()->removeDelegate(&tr);
  // the window's pixels map to design points, y flipped and stretched
  director->setFrameSize(Size(1600, 960));
  // A frame of 1600 x 960 pixels covers 800 x 480 points, so x is halved and y is halved and
  // flipped: pixel row 960 is the bottom edge, y 0, and pixel row 0 is the top, y 480.
  EXPECT_EQ(director->convertToGL(Vec2(0, 960)), Vec2(0, 0));
  EXPECT_EQ(director->convertToGL(Vec2(1600, 0)), Vec2(800, 480));
}

namespace {
// Claims every touch and logs the bare name for it, while the Back key adds a suffix, so the two
// kinds of input can be told apart in one log.
struct TouchLayer : Layer {
  std::vector<std::string>* log;
  std::string name;
  bool onTouchBegan(Touch*) override {
    log->push_back(name);
    return true;
  }
  void keyBackClicked() override { log->push_back(name + ".back"); }
};
}  // namespace

TEST_F(TouchTest, LayersRegisterWhileOnStageAndBackGoesToEnabledLayers) {
  TouchLayer* panel = createAndInit<TouchLayer>();
  panel->log = &log;
  panel->name = "panel";
  // These settings are made before the layer has a parent; it has to remember them and register
  // with its priority when it joins the running scene.
  panel->setTouchEnabled(true);
  panel->setTouchPriority(-150);
  panel->setKeypadEnabled(true);
  // Never enables touch or keys, so its absence from the log shows that being on stage alone does
  // not register a layer.
  TouchLayer* quiet = createAndInit<TouchLayer>();
  quiet->log = &log;
  quiet->name = "quiet";
  EXPECT_FALSE(td()->hasDelegate(panel)) << "not on stage yet";
  scene->addChild(panel);
  scene->addChild(quiet);
  EXPECT_EQ(td()->getPriority(panel), -150);
  td()->touchBegan(1, Vec2());
  td()->touchEnded(1, Vec2());
  EXPECT_TRUE(director->getKeypadDispatcher()->dispatchBack());
  EXPECT_EQ(log, (std::vector<std::string>{"panel", "panel.back"}));
  panel->removeFromParent();
  EXPECT_FALSE(td()->hasDelegate(panel));
  // A false result means that nobody heard the key.
  EXPECT_FALSE(director->getKeypadDispatcher()->dispatchBack());
}

TEST_F(TouchTest, BackGoesToTheLayerDrawnOnTopWhicheverJoinedFirst) {
  auto make = [this](const char* name) {
    TouchLayer* l = createAndInit<TouchLayer>();
    l->log = &log;
    l->name = name;
    return l;
  };
  // A screen that turns Back on after its children have entered (as it enters the stage),
  // with a panel that joined it before that: the panel is drawn over the screen, so it hears Back.
  TouchLayer* screen = make("screen");
  TouchLayer* panel = make("panel");
  panel->setKeypadEnabled(true);
  screen->addChild(panel, 50);
  scene->addChild(screen);
  screen->setKeypadEnabled(true);
  // A lower layer of the scene added later and one under the screen's own drawing.
  TouchLayer* below = make("below");
  below->setKeypadEnabled(true);
  scene->addChild(below, -1);
  TouchLayer* backdrop = make("backdrop");
  backdrop->setKeypadEnabled(true);
  // A child with a negative order is drawn before its parent, so backdrop lies under screen and
  // must not take Back from it, although it joined last.
  screen->addChild(backdrop, -1);
  // The steps build on each other: each change starts from the tree the one before it left. The
  // last one takes screen away with its children panel and backdrop, so only below remains.
  struct Step { std::function<void()> change; const char* heard; } steps[] = {
      {[] {}, "panel.back"},
      {[&] { panel->removeFromParent(); }, "screen.back"},
      {[&] { screen->addChild(panel, 50); }, "panel.back"},
      {[&] { screen->reorderChild(panel, -2); }, "screen.back"},  // now drawn under the screen
      {[&] { screen->removeFromParent(); }, "below.back"},
  };
  for (const Step& st : steps) {
    st.change();
    log.clear();
    EXPECT_TRUE(director->getKeypadDispatcher()->dispatchBack());
    EXPECT_EQ(log, std::vector<std::string>{st.heard});
  }
}

TEST(KeypadTest, RemovalDuringDispatchIsSafe) {
  struct K : KeypadDelegate {
    KeypadDispatcher* kd;
    K* other = nullptr;
    int back = 0, menu = 0;
    void keyBackClicked() override {
      ++back;
      if (other) kd->removeDelegate(other);
    }
    void keyMenuClicked() override {
      ++menu;
      if (other) kd->removeDelegate(other);
    }
  };
  KeypadDispatcher kd;
  K a, b;
  a.kd = b.kd = &kd;
  a.other = &b;
  kd.addDelegate(&a);
  kd.addDelegate(&b);
  kd.addDelegate(&a);  // twice is once
  kd.dispatchMenu();   // a removes b while the menu key goes round
  EXPECT_EQ(a.menu, 1);
  EXPECT_EQ(b.menu, 0);
  EXPECT_FALSE(kd.hasDelegate(&b));
  // a still points at b, which has already gone, so this also shows that removing an absent
  // delegate does no harm.
  kd.dispatchBack();
  EXPECT_EQ(a.back, 1);
  EXPECT_EQ(b.back, 0);

  // The one hearing Back removes itself and the one under it: nobody else hears that press.
  K c, d;
  c.kd = d.kd = &kd;
  // d's target is d itself, so it leaves the list from inside its own callback. c, registered just
  // before it, must not inherit the same press.
  d.other = &d;
  kd.addDelegate(&c);
  kd.addDelegate(&d);
  EXPECT_TRUE(kd.dispatchBack());
  EXPECT_EQ(d.back, 1);
  EXPECT_EQ(c.back, 0);
  EXPECT_FALSE(kd.hasDelegate(&d));
}

TEST(KeypadTest, BackGoesToTheNewestListenerOnlyMenuToAll) {
  struct K : KeypadDelegate {
    std::string name;
    std::vector<std::string>* log;
    void keyBackClicked() override { log->push_back(name + ".back"); }
    void keyMenuClicked() override { log->push_back(name + ".menu"); }
  };
  std::vector<std::string> log;
  K screen, panel, notice;
  screen.name = "screen";
  panel.name = "panel";
  notice.name = "notice";
  for (K* k : {&screen, &panel, &notice}) k->log = &log;
  KeypadDispatcher kd;
  kd.addDelegate(&screen);
  kd.addDelegate(&panel);
  kd.addDelegate(&notice);
  kd.addDelegate(&screen);  // already listening: keeps its place under the others
  // Cumulative steps again. Removing and adding panel gives it a new place at the end, unlike the
  // repeated add of screen above, which changes nothing.
  struct Step { std::function<void()> change; const char* heard; } steps[] = {
      {[] {}, "notice.back"},
      {[&] { kd.removeDelegate(&notice); }, "panel.back"},
      {[&] { kd.removeDelegate(&panel); }, "screen.back"},
      {[&] { kd.addDelegate(&panel); }, "panel.back"},  // opened again: on top again
  };
  for (const Step& s : steps) {
    s.change();
    log.clear();
    EXPECT_TRUE(kd.dispatchBack());
    EXPECT_EQ(log, std::vector<std::string>{s.heard});
  }
  log.clear();
  kd.dispatchMenu();
  // Menu goes to every listener in the order of joining, whereas Back went to the last one alone.
  EXPECT_EQ(log, (std::vector<std::string>{"screen.menu", "panel.menu"}));
  kd.removeAll();
  EXPECT_FALSE(kd.dispatchBack());
}

// The notification centre is a shared instance, so each test ends with no observers left in it.
class NotificationTest : public enginetest::EngineTest {};

TEST_F(NotificationTest, ObserversByTargetNameAndObject) {
  auto* nc = NotificationCenter::getInstance();
  RefPtr<Node> a(Node::create()), b(Node::create()), obj(Node::create()), other(Node::create());
  std::vector<std::string> log;
  nc->addObserver(a.get(), [&](Ref*) { log.push_back("a"); }, "NOTIFICATION_FISH_COMMING");
  nc->addObserver(a.get(), [&](Ref*) { log.push_back("a-dup"); }, "NOTIFICATION_FISH_COMMING");  // ignored
  // Registered with an object, so it hears only posts that carry obj. Of the three posts below, a
  // hears all three and b just the last, after a.
  nc->addObserver(b.get(), [&](Ref* o) { log.push_back(o == obj.get() ? "b-obj" : "b-?"); }, "NOTIFICATION_FISH_COMMING",
                  obj.get());
  nc->addObserver(b.get(), [&](Ref*) { log.push_back("b-refresh"); }, "NOTIFICATION_SCENESELECT_REFRESHTABLE");
  nc->postNotification("NOTIFICATION_FISH_COMMING");
  nc->postNotification("NOTIFICATION_FISH_COMMING", other.get());
  nc->postNotification("NOTIFICATION_FISH_COMMING", obj.get());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "a", "b-obj"}));
  log.clear();
  nc->removeObserver(a.get(), "NOTIFICATION_FISH_COMMING");
  nc->postNotification("NOTIFICATION_FISH_COMMING", obj.get());
  nc->postNotification("NOTIFICATION_SCENESELECT_REFRESHTABLE");
  EXPECT_EQ(log, (std::vector<std::string>{"b-obj", "b-refresh"}));
  // Returns how many registrations were dropped: b had one for each of the two names.
  EXPECT_EQ(nc->removeAllObservers(b.get()), 2);
  EXPECT_EQ(nc->observerCount(), 0u);
}

TEST_F(NotificationTest, PostingWhileObserversRemoveThemselvesIsSafe) {
  auto* nc = NotificationCenter::getInstance();
  RefPtr<Node> a(Node::create()), b(Node::create()), c(Node::create()), d(Node::create());
  std::vector<std::string> log;
  nc->addObserver(a.get(), [&](Ref*) {
    log.push_back("a");
    nc->removeAllObservers(a.get());  // itself
    nc->removeObserver(b.get(), "N");  // one still waiting its turn
    nc->addObserver(d.get(), [&](Ref*) { log.push_back("d"); }, "N");  // hears the next post
  }, "N");
  nc->addObserver(b.get(), [&](Ref*) { log.push_back("b"); }, "N");
  // The nested post is delivered in full before the outer one goes on, so c-m directly follows c
  // in the log.
  nc->addObserver(c.get(), [&](Ref*) {
    log.push_back("c");
    nc->postNotification("M");  // nested post
  }, "N");
  nc->addObserver(c.get(), [&](Ref*) { log.push_back("c-m"); }, "M");
  nc->postNotification("N");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "c-m"}));
  log.clear();
  nc->postNotification("N");
  // a and b are gone, and d comes last because it was added after c.
  EXPECT_EQ(log, (std::vector<std::string>{"c", "c-m", "d"}));
  // The remaining callbacks capture locals of this test by reference, so they must not outlive it.
  nc->removeEverything();
}

TEST_F(NotificationTest, ADestroyedTargetIsNeverCalled) {
  auto* nc = NotificationCenter::getInstance();
  int calls = 0;
  Node* n = Node::create();
  // Keeps the node alive through the frame below, which lets go of the reference left from its
  // creation; the release after it is then the last one and destroys the node.
  n->retain();
  nc->addObserver(n, [&](Ref*) { ++calls; }, "N");
  frames(1);
  n->release();  // gone without removing its observer
  nc->postNotification("N");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(nc->observerCount(), 0u);
}
