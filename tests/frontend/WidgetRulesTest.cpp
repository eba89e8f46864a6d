// The small widgets' rules the screens lean on: the busy indicator's counter, the page dots,
// MyMenu's drag rule, alternating column labels, taps on touchable sprites and labels, the
// baked outline, and the bubbles of the title and map screens.
#include <cmath>
#include <string>

#include "FrontendFixture.h"
#include "engine/node/Layer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ParticleSystem.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/BubbleLayer.h"
#include "widgets/ColorBackgroundLabel.h"
#include "widgets/CommonTouchLabelTTF.h"
#include "widgets/MyMenu.h"
#include "widgets/PointScrollSprite.h"
#include "widgets/StrokeLabelTTF.h"
#include "widgets/TouchLadder.h"

using namespace engine;

namespace {

using WidgetRules = FrontendTest;

TEST_F(WidgetRules, TheBusyIndicatorCountsShowsAndSwallowsTouches) {
  ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
  CountingTouchSprite* floor = addFloor();

  hud->showHud();
  ASSERT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->getParent(), scene);
  EXPECT_EQ(hud->getZOrder(), 9999);
  tap(Vec2(400, 240));
  tap(Vec2(2, 2));
  EXPECT_EQ(floor->downs, 0) << "a touch got past the busy indicator";

  // A second show while showing does not count: one hide is enough.
  hud->showHud();
  EXPECT_EQ(hud->showCount(), 1);
  hud->hiddenHud();
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(hud->getParent(), nullptr);
  tap(Vec2(400, 240));
  EXPECT_EQ(floor->taps, 1);

  // More hides than shows never go below zero.
  hud->hiddenHud();
  EXPECT_EQ(hud->showCount(), 0);
  hud->showHud();
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->showCount(), 1);

  // The wheel turns 360 degrees every 1.6 s (a 0.04 s frame apart).
  float r0 = hud->spinner()->getRotation();
  frames(20);  // 0.8 s
  EXPECT_NEAR(std::fmod(hud->spinner()->getRotation() - r0 + 360, 360), 180, 10);

  // Leaving the stage with its screen clears the showing flag and the counter.
  scene->removeChild(hud, true);
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(hud->showCount(), 0);
}

TEST_F(WidgetRules, PageDotsSitInARowAndLightTheCurrentPage) {
  auto* cache = SpriteFrameCache::getInstance();
  SpriteFrame* lit = cache->getSpriteFrameByName(PointScrollSprite::kSelectFrame);
  SpriteFrame* dim = cache->getSpriteFrameByName(PointScrollSprite::kUnselectFrame);
  ASSERT_TRUE(lit && dim);
  PointScrollSprite* dots = PointScrollSprite::create();
  scene->addChild(dots);
  dots->initWithPointCount(5);
  ASSERT_EQ(dots->getPointCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(dots->pointAt(i)->getPosition().x, 24.0f * (i - 2.5f));
    EXPECT_EQ(dots->pointAt(i)->isFrameDisplayed(lit), i == 0);
  }
  struct Case {
    int set;
    int expect;
  };
  const Case cases[] = {{3, 3}, {5, 3}, {-1, 3}, {4, 4}, {0, 0}, {100, 0}};
  for (const Case& c : cases) {
    dots->setCurrentIndex(c.set);
    SCOPED_TRACE("set " + std::to_string(c.set));
    EXPECT_EQ(dots->getCurrentIndex(), c.expect);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dots->pointAt(i)->isFrameDisplayed(lit), i == c.expect);
  }
  // A new count starts over with the first dot lit.
  dots->setCurrentIndex(2);
  dots->initWithPointCount(2);
  EXPECT_EQ(dots->getChildren().size(), 2u);
  EXPECT_EQ(dots->getCurrentIndex(), 0);
  EXPECT_TRUE(dots->pointAt(0)->isFrameDisplayed(lit));
  EXPECT_FLOAT_EQ(dots->pointAt(1)->getPosition().x, 0);
}

// A scene-selection screen with a list area, as MyMenu sees it.
class ListScreen : public Layer, public ListAreaOwner {
 public:
  static ListScreen* create() {
    auto* l = new ListScreen();
    l->init();
    l->autorelease();
    return l;
  }
  Node* getListArea() const override { return area; }
  Node* area = nullptr;
};

TEST_F(WidgetRules, MyMenuPressesOnlyWhatWasNotDragged) {
  ListScreen* screen = ListScreen::create();
  scene->addChild(screen);
  // The list beneath, asked before the menu, must not keep the touches from it.
  CountingTouchSprite* under = CountingTouchSprite::createSized(800, 480);
  under->setAnchorPoint(Vec2(0, 0));
  under->swallow = false;
  scene->addChild(under, -100);
  int pressed = 0;
  MenuItem* icon = MenuItem::create([&](Ref*) { ++pressed; });
  icon->setContentSize(Size(100, 100));
  icon->setPosition(Vec2(400, 240));
  MyMenu* menu = MyMenu::create(icon, nullptr);
  menu->setPosition(Vec2(0, 0));
  screen->addChild(menu);
  EXPECT_EQ(touches()->getPriority(menu), touch_ladder::kMyMenu);

  struct Case {
    float dy;
    bool presses;
  };
  const Case cases[] = {{0, true}, {3, true}, {-3, true}, {3.5f, false}, {-4, false}, {40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dy " + std::to_string(c.dy));
    SceneManager::getInstance()->setSceneSelectLayer(screen);
    pressed = 0;
    touches()->touchBegan(1, Vec2(400, 240));
    touches()->touchMoved(1, Vec2(400, 240 + c.dy / 2));
    touches()->touchEnded(1, Vec2(400, 240 + c.dy));
    EXPECT_EQ(pressed, c.presses ? 1 : 0);
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
  }
  EXPECT_EQ(under->downs, 6) << "MyMenu must not swallow";

  // Not on the scene-selection screen: the menu declines.
  SceneManager::getInstance()->setSceneSelectLayer(nullptr);
  pressed = 0;
  tap(Vec2(400, 240));
  EXPECT_EQ(pressed, 0);

  // With a list area, only touches inside it count.
  SceneManager::getInstance()->setSceneSelectLayer(screen);
  LayerColor* area = LayerColor::create(Color4B(0, 0, 0, 0), 300, 200);
  area->setPosition(Vec2(0, 0));
  screen->addChild(area);
  screen->area = area;
  tap(Vec2(400, 240));
  EXPECT_EQ(pressed, 0) << "the icon lies outside the list area";
  area->setPosition(Vec2(300, 150));
  tap(Vec2(400, 240));
  EXPECT_EQ(pressed, 1);
}

TEST_F(WidgetRules, ColumnLabelsAlternateRedGreenRed) {
  ColorBackgroundLabel::toggle = false;
  const char* expect[] = {ColorBackgroundLabel::kRedMap, ColorBackgroundLabel::kGreenMap,
                          ColorBackgroundLabel::kRedMap};
  for (int i = 0; i < 3; ++i) {
    ColorBackgroundLabel* l = ColorBackgroundLabel::createWithLabel(1200 + i);
    ASSERT_TRUE(l);
    SCOPED_TRACE(i);
    EXPECT_EQ(l->isRed(), i != 1);
    ASSERT_TRUE(l->getLabel());
    EXPECT_EQ(l->getLabel()->getString(), std::to_string(1200 + i));
    EXPECT_EQ(l->getLabel()->getTexture(), TextureCache::getInstance()->addImage(expect[i]));
    EXPECT_EQ(l->getLabel()->getItemWidth(), 11);
    EXPECT_EQ(l->getLabel()->getItemHeight(), 18);
    EXPECT_FLOAT_EQ(l->getLabel()->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(l->getLabel()->getAnchorPoint().y, 0.0f);
  }
}

// Tap rule shared by touchable sprites and labels: begins inside, ends or is cancelled inside.
class CountingLabel : public CommonTouchLabelTTF {
 public:
  static CountingLabel* make(const std::string& text) {
    auto* l = new CountingLabel();
    l->initWithString(text, "Helvetica", 30);
    l->autorelease();
    return l;
  }
  void touchDown() override { ++downs; }
  void touchUpInside() override { ++taps; }
  void touchMove() override { ++moves; }
  int downs = 0, taps = 0, moves = 0;
};

TEST_F(WidgetRules, TouchableSpritesAndLabelsCountTapsByWhereTouchesBeginAndEnd) {
  // Registered first, so at the same rung it is asked last.
  CountingTouchSprite* floor = addFloor();
  CountingTouchSprite* sprite = CountingTouchSprite::createSized(100, 60);
  sprite->setPosition(Vec2(200, 200));
  scene->addChild(sprite);
  CountingLabel* label = CountingLabel::make("点我");
  label->setPosition(Vec2(600, 200));
  scene->addChild(label);

  enum End { kEnd, kCancel };
  struct Case {
    const char* name;
    Vec2 from, to;
    End how;
    int downs, taps;
  };
  const Case cases[] = {
      {"tap inside", Vec2(0, 0), Vec2(5, 0), kEnd, 1, 1},
      {"cancelled inside counts", Vec2(0, 0), Vec2(0, 5), kCancel, 1, 1},
      {"ends outside", Vec2(0, 0), Vec2(150, 0), kEnd, 1, 0},
      {"cancelled outside", Vec2(0, 0), Vec2(0, 150), kCancel, 1, 0},
      {"begins outside", Vec2(0, 120), Vec2(0, 0), kEnd, 0, 0},
  };
  for (Node* target : {static_cast<Node*>(sprite), static_cast<Node*>(label)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(target == sprite ? "sprite: " : "label: ") + c.name);
      auto counts = [&](int& d, int& t) {
        if (target == sprite) {
          d = sprite->downs, t = sprite->taps;
        } else {
          d = label->downs, t = label->taps;
        }
      };
      int d0, t0;
      counts(d0, t0);
      int floorDowns = floor->downs;
      Vec2 at = target->getPosition();
      touches()->touchBegan(1, at + c.from);
      touches()->touchMoved(1, at + (c.from + c.to) * 0.5f);
      if (c.how == kEnd)
        touches()->touchEnded(1, at + c.to);
      else
        touches()->touchCancelled(1, at + c.to);
      int d1, t1;
      counts(d1, t1);
      EXPECT_EQ(d1 - d0, c.downs);
      EXPECT_EQ(t1 - t0, c.taps);
      // A claimed touch is swallowed; a declined one falls through to the floor.
      EXPECT_EQ(floor->downs - floorDowns, c.downs ? 0 : 1);
    }
  }
  EXPECT_GT(label->moves, 0);
  EXPECT_EQ(touches()->getPriority(sprite), touch_ladder::kTouchable);

  TouchLabelTTF* tagged = TouchLabelTTF::create("标签", "Helvetica", 30);
  tagged->setTag(42);
  tagged->setPosition(Vec2(400, 400));
  scene->addChild(tagged);
  tap(Vec2(400, 400));
  EXPECT_EQ(tagged->lastTappedTag(), 42);
}

TEST_F(WidgetRules, TheOutlineIsBakedOnceAroundTheText) {
  scene->addChild(LayerColor::create(Color4B(40, 120, 220, 255)), -10);
  StrokeLabelTTF* s = StrokeLabelTTF::create("金币 888", "Helvetica-Bold", 40, 3.0f, Color3B(0, 0, 0),
                                             TextHAlignment::CENTER, TextVAlignment::TOP);
  ASSERT_TRUE(s);
  s->setPosition(Vec2(400, 240));
  scene->addChild(s);
  const Size ls = s->getLabel()->getContentSize();
  EXPECT_FLOAT_EQ(s->getContentSize().width, std::ceil(ls.width + 6));
  EXPECT_FLOAT_EQ(s->getContentSize().height, std::ceil(ls.height + 6));
  EXPECT_EQ(s->getRenderCount(), 1);

  frames(1);
  // White fill inside, black ring around it, sea outside: count each across the label.
  int white = 0, black = 0;
  for (float y = 240 - ls.height / 2; y < 240 + ls.height / 2; y += 1)
    for (float x = 400 - ls.width / 2 - 3; x < 400 + ls.width / 2 + 3; x += 1) {
      Color4B c = at(x, y);
      if (c.r > 220 && c.g > 220 && c.b > 220) ++white;
      if (c.r < 40 && c.g < 40 && c.b < 40) ++black;
    }
  EXPECT_GT(white, 50) << "no text fill";
  EXPECT_GT(black, 50) << "no outline";
  EXPECT_TRUE(rendertest::colorNear(at(400, 240 + ls.height), Color4B(40, 120, 220, 255), 8));
  shot("frontend_stroke_label.png");

  s->setString("金币 888");
  s->setColor(Color3B(255, 255, 255));
  EXPECT_EQ(s->getRenderCount(), 1) << "an unchanged text or colour re-rendered";
  s->setString("金币 999");
  s->setColor(Color3B(255, 220, 0));
  EXPECT_EQ(s->getRenderCount(), 3);
  EXPECT_EQ(s->getChildren().size(), 1u) << "the previous result sprite stayed";

  // The short form: 1.5 wide, black, centred.
  StrokeLabelTTF* small = StrokeLabelTTF::create("1", "Helvetica", 20);
  EXPECT_FLOAT_EQ(small->getStrokeSize(), 1.5f);
  small->setAnchorPoint(Vec2(0, 0));
  EXPECT_FLOAT_EQ(small->getResultSprite()->getAnchorPoint().x, 0);
}

TEST_F(WidgetRules, BubblesRiseFromTheCornersOfEachScreenKind) {
  struct Case {
    int kind;
    size_t emitters;
  };
  const Case cases[] = {{0, 13}, {1, 6}, {2, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    BubbleLayer* b = BubbleLayer::createWithFromLayer(c.kind);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getFromLayer(), c.kind);
    ASSERT_TRUE(b->getBatchNode());
    EXPECT_EQ(b->getBatchNode()->getCapacity(), 500);
    EXPECT_EQ(b->getBatchNode()->getChildren().size(), c.emitters);
    for (Node* n : b->getBatchNode()->getChildren()) {
      auto* p = dynamic_cast<ParticleSystem*>(n);
      ASSERT_TRUE(p);
      EXPECT_FLOAT_EQ(p->getStartSize(), p->getEndSize());
    }
  }
  // Kind 1's first emitter stands 280 in from the right edge.
  BubbleLayer* map = BubbleLayer::createWithFromLayer(1);
  Node* first = map->getBatchNode()->getChildren().front();
  EXPECT_FLOAT_EQ(first->getPosition().x, 800 - 280);
  EXPECT_FLOAT_EQ(first->getPosition().y, 85);
  scene->addChild(map);
  frames(40);
  int live = 0;
  for (Node* n : map->getBatchNode()->getChildren()) live += dynamic_cast<ParticleSystem*>(n)->getParticleCount();
  EXPECT_GT(live, 0) << "no bubbles rose";
}

}  // namespace

namespace {

// The busy wheel over the map screen's bubbles, for people to look at.
TEST_F(WidgetRules, DrawsTheBusyWheelOverBubbles) {
  scene->addChild(LayerColor::create(Color4B(20, 70, 140, 255)), -10);
  BubbleLayer* bubbles = BubbleLayer::createWithFromLayer(1);
  scene->addChild(bubbles, -5);
  frames(50);  // let the bubbles rise
  ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
  hud->showHud();
  frames(1);
  shot("frontend_busy_indicator.png");
  // The wheel's frame stands out at the centre; the corner is dimmed but not black.
  Color4B corner = at(20, 460);
  EXPECT_LT(int(corner.b), 140);
  EXPECT_GT(int(corner.b), 40);
  EXPECT_FALSE(rendertest::colorNear(at(400, 240), corner, 30)) << "no wheel at the centre";
  hud->hiddenHud();
  frames(1);
  EXPECT_TRUE(rendertest::colorNear(at(20, 460), Color4B(20, 70, 140, 255), 4)) << "the dim stayed";
}

}  // namespace
