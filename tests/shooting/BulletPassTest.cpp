// One bullet update in a real play scene: the nets of its bullets catch every fish they reach,
// and a fish caught by one net is gone for the bullets and nets after it.
#include <algorithm>
#include <cmath>

#include "PlayFilesFixture.h"
#include "ShootingFixture.h"
#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "engine/base/Clock.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "play/Bullet.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/FishController.h"
#include "shooting/NetResolver.h"
#include "shooting/Win_Lost_Manager.h"

using engine::Vec2;

class BulletPass : public PlayFilesTest {
 protected:
  void SetUp() override {
    ShootingTest::SetUp();
    openPlayFiles({"fish_1.plist", "fish_15.plist"});
    if (HasFatalFailure()) return;
    setGold(100000);
    scene = Game_Scene::create();
    ASSERT_TRUE(scene);
    bullets = scene->bulletLayer;
    wlm = FishController::getInstance()->manager();
    wlm->draw = [](int lo, int) { return lo; };  // every ordinary fish a net decides on is caught
  }
  void TearDown() override {
    if (wlm) wlm->draw = nullptr;
    while (bullets && !bullets->bullets.empty()) {
      bullets->bullets.back()->sprite->removeFromParent();
      delete bullets->bullets.back();
      bullets->bullets.pop_back();
    }
    scene.reset();
    closePlayFiles();
    ShootingTest::TearDown();
  }
  // An ordinary fish worth 1: caught by any net that holds it.
  Fish* addFish(int id, Vec2 at, float rotation = 0, const char* frame = "1_01.png") {
    FishSprite* s = FishSprite::create(frame);
    if (!s) return nullptr;
    auto* g = new Fish();
    g->id = id;
    g->value = 1;
    g->kind = 0;
    g->artNumber = 1;
    g->sprite = s;
    s->setPosition(at);
    s->setRotation(rotation);
    scene->fishLayer->addChild(s);
    scene->fishLayer->liveFish[static_cast<unsigned>(id)] = g;
    return g;
  }
  Bullet* bulletAt(Vec2 at) {
    bullets->fire(Vec2(400, 300));
    Bullet* b = bullets->bullets.back();
    b->sprite->setPosition(at);
    return b;
  }
  bool live(int id) const { return scene->fishLayer->liveFish.count(static_cast<unsigned>(id)) != 0; }

  engine::RefPtr<Game_Scene> scene;
  Bullet_Layer* bullets = nullptr;
  Win_Lost_Manager* wlm = nullptr;
};

// The net is wider than the bullet: a fish the bullet never reached is caught when its box
// comes within the net's 65 points, along its length or its width, and not beyond.
TEST_F(BulletPass, TheNetCatchesEveryFishItsCircleReaches) {
  struct Case {
    float rotation;
    float gap;  // from the net's middle to the near end of the second fish's box
    bool caught;
  };
  const Case cases[] = {{0, 64, true}, {0, 66, false}, {90, 64, true}, {90, 66, false}, {0, 30, true}};
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "turned " << c.rotation << ", " << c.gap << " away");
    const int hitId = ++id, nearId = ++id;
    ASSERT_TRUE(addFish(hitId, {200, 240}));
    Fish* g = addFish(nearId, {0, 0}, c.rotation);
    ASSERT_TRUE(g);
    engine::Size sz = g->sprite->getContentSize();
    float along = 0.5f * (c.rotation == 0 ? sz.width : sz.height) * NetResolver::kBoxScale;
    g->sprite->setPosition(200 + c.gap + along, 240);
    bulletAt({200, 240});
    bullets->bullet_collision();
    EXPECT_TRUE(bullets->bullets.empty()) << "the bullet opened its net";
    EXPECT_FALSE(live(hitId));
    EXPECT_EQ(live(nearId), !c.caught);
    if (live(nearId)) scene->fishLayer->func_bird_end(g->sprite, g);
  }
}

// Two bullets on one fish in the same update: the first net catches it, the second bullet then
// flies on through the place where it was, and a third one on a live fish still opens its net.
TEST_F(BulletPass, AFishCaughtByOneNetIsGoneForTheBulletsAfterIt) {
  ASSERT_TRUE(addFish(1, {200, 240}));
  ASSERT_TRUE(addFish(2, {600, 240}));
  bulletAt({200, 240});
  Bullet* second = bulletAt({200, 240});
  bulletAt({600, 240});
  bullets->bullet_collision();
  EXPECT_FALSE(live(1));
  EXPECT_FALSE(live(2));
  ASSERT_EQ(bullets->bullets.size(), 1u);
  EXPECT_EQ(bullets->bullets.front(), second);
  // The next update reads the sea again: still nothing there.
  bullets->bullet_collision();
  EXPECT_EQ(bullets->bullets.size(), 1u);
}

// The boxes are kept from update to update: a fish that turns between two updates is met where
// its turned box reaches, and no longer where only the old one did.
TEST_F(BulletPass, AFishThatTurnsIsMetWhereItsTurnedBoxReaches) {
  Fish* g = addFish(1, {400, 240}, 0, "15_01.png");  // a long fish: its turn matters
  ASSERT_TRUE(g);
  engine::Size sz = g->sprite->getContentSize();
  const float halfW = 0.5f * sz.width * NetResolver::kBoxScale, halfH = 0.5f * sz.height * NetResolver::kBoxScale;
  ASSERT_GT(std::abs(halfW - halfH), 6.0f);
  Bullet* b = bulletAt({400, 100});  // well clear of the fish either way
  bullets->bullet_collision();
  ASSERT_EQ(bullets->bullets.size(), 1u);

  g->sprite->setPosition(410, 240);  // it moves and turns a quarter: its box's sides swap
  g->sprite->setRotation(90);
  const float r = b->sprite->getContentSize().height / 2;
  // Along the axis where the box got shorter: the rim past the turned box, on the old one.
  const bool shorterAlongY = halfH > halfW;
  const float shorter = std::min(halfW, halfH);
  Vec2 past = shorterAlongY ? Vec2(410, 240 + shorter + r + 3) : Vec2(410 + shorter + r + 3, 240);
  b->sprite->setPosition(past);
  bullets->bullet_collision();
  ASSERT_EQ(bullets->bullets.size(), 1u) << "flew past the end of the box it had";
  EXPECT_TRUE(live(1));
  // Along the axis where it got longer: the rim on the turned box, past the old one.
  const float longer = std::max(halfW, halfH);
  Vec2 on = shorterAlongY ? Vec2(410 + longer + r - 2, 240) : Vec2(410, 240 + longer + r - 2);
  b->sprite->setPosition(on);
  bullets->bullet_collision();
  EXPECT_TRUE(bullets->bullets.empty()) << "met the turned box";
  EXPECT_FALSE(live(1));
}

// Fish one above another share their strips of the screen: when the middle one is caught, the
// bullets after it still meet the ones above and below, whichever is tested first.
TEST_F(BulletPass, TheOthersOfAStripStayWhenOneOfThemIsCaught) {
  for (int caught : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "caught first: " << caught);
    const int base = caught * 10;
    auto y = [](int i) { return 60.0f + 150 * (i - 1); };  // out of each other's nets
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(addFish(base + i, {200, y(i)}));
    bulletAt({200, y(caught)});
    for (int i = 1; i <= 3; ++i)
      if (i != caught) bulletAt({200, y(i)});
    bullets->bullet_collision();
    EXPECT_TRUE(bullets->bullets.empty()) << "every bullet met its fish";
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(live(base + i)) << i;
  }
}
