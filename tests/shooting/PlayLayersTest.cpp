// The cannon, bullets and skills inside a real play scene (not running: we call the layers and
// step their actions ourselves), over the shipped tables and sprite sheets.
#include <cmath>

#include "widgets/NoEnoughNoticeLayer.h"
#include "PlayFilesFixture.h"
#include "ShootingFixture.h"
#include "data/BaoZouReader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/director/Director.h"
#include "data/Lock_Reader.h"
#include "engine/base/Clock.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "widgets/ColorBackgroundLabel.h"
#include "shooting/PushGoldSprite.h"
#include "engine/ui/MenuItem.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "panels/GameGuideLayer.h"
#include "engine/ui/Menu.h"
#include "shooting/Frame_Layer.h"
#include "core/Game_Config.h"
#include "play/AnimationShelf.h"
#include "shell/Game_Scene.h"
#include "shooting/BowSprite.h"
#include "play/Bullet.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/ButtonLayer.h"
#include "shooting/ButtonProgressTimer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/GoldColumn.h"
#include "shooting/NetResolver.h"
#include "shooting/Role_Layer.h"
#include "shooting/SkillButton.h"
#include "shooting/SpecialAnimationLayer.h"
#include "sound/PlayMusicRotation.h"

using engine::Vec2;

// Builds a full Game_Scene for each test and calls its cannon, bullet, button and coin layers
// directly, then checks what the player's gold, pearls and cannon and the shown nodes became. The
// tests steer through shared objects (the user record, GameStatus, Game_Config), so each one sets
// the gold, pearls or level limits it depends on before it acts. Two fixtures build on this one:
// RunningPlay puts the scene on a director and moves time in fixed frames, and LockedFish places
// fish by hand. The game's files have to be open before the scene is created, and the scene has to
// go before they are closed.
class PlayLayers : public PlayFilesTest {
 protected:
  void SetUp() override {
    ShootingTest::SetUp();
    openPlayFiles();
    // A fatal assertion inside openPlayFiles returns only from that function, so its failure has
    // to be looked for here, before a scene is built over tables that were not read.
    if (HasFatalFailure()) return;
    // The interval sits in the shared config, which outlives a scene, and the rampage skill
    // changes it; every test therefore starts from the default.
    Game_Config::getGameConfig()->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
    scene = Game_Scene::create();
    ASSERT_TRUE(scene);
    role = scene->roleLayer;
    bullets = scene->bulletLayer;
    buttons = scene->buttonLayer;
  }
  // Runs SetUp backwards. The scene is released first, because closePlayFiles drains the
  // autorelease pool and then takes away the manual clock and the search paths.
  void TearDown() override {
    scene.reset();
    closePlayFiles();
    ShootingTest::TearDown();
  }
  // Compares the sprite's displayed frame with the cached frame of that name, so the sheet holding
  // the name must already be loaded.
  bool shows(engine::Sprite* s, const char* frame) {
    return s->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame));
  }
  engine::RefPtr<Game_Scene> scene;
  // The layer pointers are borrowed from the scene and hold no reference: they are good only while
  // `scene` keeps it alive.
  Role_Layer* role = nullptr;
  Bullet_Layer* bullets = nullptr;
  ButtonLayer* buttons = nullptr;
};

// The rungs are unevenly spaced, so a step follows the table and not arithmetic: from 10 the next
// is 15 and the previous 9. With the minimum set to 5, stepping down from 5 wraps to the top and
// stepping up from the top wraps to 5.
TEST_F(PlayLayers, LadderStepsWrapBetweenSceneMinimumAndTop) {
  user()->setMinCannonLevel(5);
  // The map is ordered by key, so its last entry is the top rung. Only the rung below it, 900, is
  // written out in the cases.
  const int top = Lock_Reader::getInstance()->cannonInfos.rbegin()->second.beishu;
  struct Case {
    int from, next, previous;
  };
  for (Case c : {Case{5, 6, top}, Case{top, 5, 900}, Case{10, 15, 9}}) {
    EXPECT_EQ(role->getNextCannonType(c.from), c.next) << "up from " << c.from;
    EXPECT_EQ(role->getPreviousCannonType(c.from), c.previous) << "down from " << c.from;
  }
}

// The highest unlocked level decides the look: with a limit of 10, multiplier 5 shows a cannon and
// its number, while 50 shows the lock picture, hides the number and brings out the minimum,
// maximum and unlock buttons.
TEST_F(PlayLayers, CannonLooksFollowTheMultiplierAndTheLock) {
  user()->setMaxCannonLevel(10);
  role->set_cannon(5);
  EXPECT_TRUE(shows(role->bow(), "pao21.png"));
  EXPECT_TRUE(role->multiplierLabel->isVisible());
  EXPECT_FALSE(role->unlockButton->isVisible());
  role->set_cannon(50);  // above the highest unlocked
  EXPECT_TRUE(shows(role->bow(), "paolock3.png"));
  EXPECT_FALSE(role->multiplierLabel->isVisible());
  EXPECT_TRUE(role->minButton->isVisible() && role->maxButton->isVisible() && role->unlockButton->isVisible());
  // Once the top rung is unlocked the unlock button never shows again.
  user()->setMaxCannonLevel(Lock_Reader::getInstance()->cannonInfos.rbegin()->second.beishu);
  // The cannon is set again after the limit was raised, so that it is an ordinary unlocked one
  // when the special type is put on.
  role->set_cannon(5);
  GameStatus::getInstance()->setIsWanpao(true);
  role->set_paoType(Role_Layer::kWanpao);
  EXPECT_TRUE(shows(role->bow(), "pao41.png"));
  // The limit drops back to 10, which puts 50 above it just as before, when the unlock button
  // showed; this time the button has to stay hidden.
  user()->setMaxCannonLevel(10);
  role->set_cannon(50);
  EXPECT_FALSE(role->unlockButton->isVisible());
}

// Angles are measured from straight up, positive to the right: an offset of (100, 100) gives 45. A
// point below the pivot is held at the side, so (100, -1), a little past 90, still gives 90.
TEST_F(PlayLayers, AimingTurnsTowardThePointAndRampageClampsIt) {
  Vec2 pivot = role->get_bow_world_position();
  struct Case {
    Vec2 d;
    float angle;
  };
  for (Case c : {Case{{0, 100}, 0}, Case{{100, 100}, 45}, Case{{-100, 100}, -45}, Case{{100, -1}, 90},
                 Case{{-100, -1}, -90}})
    EXPECT_NEAR(role->getBowWillChangeToRotation(pivot + c.d), c.angle, 1e-3) << c.d.x << "," << c.d.y;
  role->set_paoType(Role_Layer::kBaozou);
  // The offset (300, 10) lies about 88 degrees to the right; in a rampage the cannon stops at 40.
  role->set_bow_angle(pivot + Vec2(300, 10));
  EXPECT_FLOAT_EQ(role->bow()->getRotation(), 40);
}

// Each call of low0gold is one tick of the countdown, made by hand here. The count starts only at
// zero gold, and the fourth tick pays 3 gold, hides the picture and clears the running flag
// together.
TEST_F(PlayLayers, BrokePlayerGetsThreeGoldAfterTheCountdown) {
  setGold(1);
  role->low0gold();
  EXPECT_FALSE(role->lowGoldPicture->isVisible()) << "gold 1 starts nothing";
  setGold(0);
  for (int tick = 0; tick < 3; ++tick) {  // shows 3, 2, 1
    role->low0gold();
    EXPECT_TRUE(role->lowGoldPicture->isVisible()) << "tick " << tick;
    EXPECT_EQ(user()->getGold(), 0);
  }
  role->low0gold();  // 0, then the gold
  EXPECT_EQ(user()->getGold(), 3);
  EXPECT_FALSE(role->lowGoldPicture->isVisible());
  EXPECT_FALSE(role->lowGoldRunning);
}

// At multiplier 10 a single shot takes 10 gold (1000 to 990), and a rampage volley pays for all
// five bullets, 50 more (990 to 940). The fire count and experience also go by bullets, not by
// calls of fire.
TEST_F(PlayLayers, ShotsCostTheirMultiplierAndRampageVolleysFive) {
  setGold(1000);
  role->set_cannon(10);
  bullets->fire(Vec2(400, 300));
  EXPECT_EQ(user()->getGold(), 990);
  EXPECT_EQ(bullets->bullets.size(), 1u);
  EXPECT_EQ(user()->getFireCount(), 1);
  // Read after the ordinary shot, so that the difference below holds the volley's gain alone.
  long long exp = user()->getExp();
  GameStatus::getInstance()->setIsBaozou(true);
  bullets->fire(Vec2(400, 300));
  EXPECT_EQ(user()->getGold(), 940);
  EXPECT_EQ(bullets->bullets.size(), 6u);
  EXPECT_EQ(user()->getFireCount(), 6);
  EXPECT_EQ(user()->getExp() - exp, 5 * ShotRules::expGain(user()->getLevel(), 1));
  // Starts at 1 to skip the ordinary bullet: what is checked is that each bullet of the volley
  // carries the cannon's full multiplier and not a share of it.
  for (size_t i = 1; i < bullets->bullets.size(); ++i) EXPECT_EQ(bullets->bullets[i]->multiplier, 10);
}

// After a shot at 100 the 50 gold left cannot pay for another, so the cannon steps down by itself.
// It goes to 1, not to the highest multiplier that 50 gold could still pay.
TEST_F(PlayLayers, StepDownAfterAShotAndTheNoticeWhenBroke) {
  role->set_cannon(100);
  setGold(150);
  bullets->fire(Vec2(400, 300));
  EXPECT_EQ(user()->getGold(), 50);
  EXPECT_EQ(role->getCurrentMultiplier(), 1) << "the lowest rung within reach wins";

  setGold(0);
  // No touch events reach the layer in this test, so the start of a touch is reported by hand
  // before the shot that should bring up the notice.
  bullets->notice.touchBegan();
  bullets->fire(Vec2(400, 300));
  EXPECT_NE(dynamic_cast<NoEnoughNoticeLayer*>(buttons->getChildByTag(Bullet_Layer::kTagNotice)), nullptr);
  EXPECT_EQ(user()->getFireCount(), 1) << "an unpaid shot flies nothing";
}

// There is gold enough for many shots at 50, so only the lock can hold the shot back; the refusal
// must cost nothing and leave no bullet.
TEST_F(PlayLayers, LockedMultiplierDoesNotFire) {
  user()->setMaxCannonLevel(10);
  role->set_cannon(50);
  setGold(1000);
  bullets->fire(Vec2(400, 300));
  EXPECT_EQ(user()->getGold(), 1000);
  EXPECT_TRUE(bullets->bullets.empty());
}

// First checks the computed end of a bullet's path, then the turn it makes at each wall. The two
// parts are independent: the first needs no bullet at all.
TEST_F(PlayLayers, BulletsEndAtTheEdgesAndReboundForever) {
  const engine::Size win(800, 480);
  struct End {
    float angle;
    Vec2 start, end;
  };
  // Straight up or down ends 10 past the edge (490 or -10), straight sideways 20 past it (820 or
  // -20). On a slant the height decides: at 45 from (400, 0) the bullet climbs 490 and so moves
  // 490 sideways to x 890, well beyond the side wall.
  for (End c : {End{0, {400, 0}, {400, 490}}, End{90, {400, 100}, {820, 100}},
                End{-90, {400, 100}, {-20, 100}}, End{180, {400, 100}, {400, -10}},
                End{45, {400, 0}, {890, 490}}, End{135, {400, 100}, {510, -10}}}) {
    Vec2 e = Bullet_Layer::getBulletFinalPosition(c.start, c.angle, 20, c.start.y, win);
    EXPECT_NEAR(e.x, c.end.x, 0.01) << c.angle;
    EXPECT_NEAR(e.y, c.end.y, 0.01) << c.angle;
  }
  struct Bounce {
    const char* what;
    Vec2 at;
    float angle, after;
  };
  setGold(1000);
  // Side walls flip the sign of the angle (-30 becomes 30); top and bottom take it from 180 (30
  // becomes 150, and 150 becomes 30).
  for (Bounce c : {Bounce{"left wall", {-5, 200}, -30, 30}, Bounce{"right wall", {805, 200}, 30, -30},
                   Bounce{"top", {400, 481}, 30, 150}, Bounce{"bottom", {400, -1}, 150, 30}}) {
    SCOPED_TRACE(c.what);
    bullets->fire(Vec2(400, 300));
    Bullet* b = bullets->bullets.back();
    // The bullet is put just past a wall by hand; a single collision pass must both turn it and
    // bring it back inside the window, or it would count as outside again on the next pass.
    b->sprite->setPosition(c.at);
    b->sprite->setRotation(c.angle);
    bullets->bullet_collision();
    EXPECT_NEAR(b->sprite->getRotation(), c.after, 1e-3);
    Vec2 p = b->sprite->getPosition();
    EXPECT_TRUE(p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 480) << p.x << "," << p.y;
  }
  EXPECT_EQ(bullets->bullets.size(), 4u) << "no fish, no net: bullets never expire";
}

// Goes through the skills on one scene, so each part starts from what the one before left: flags,
// pearls and the cannon interval carry over, and the order of the parts matters.
TEST_F(PlayLayers, SkillsPayRefuseAndEndAsTheyShould) {
  setPearl(100);
  // Auto fire runs; rampage (on its free use) ends it at once and then keeps its own auto fire.
  user()->setFreeBaozouCount(1);
  buttons->autoFireButton->skillClickCallBack();
  EXPECT_TRUE(GameStatus::getInstance()->getIsAutoFire());
  EXPECT_EQ(user()->getPearl(), 95);
  buttons->baozouButton->skillClickCallBack();
  // Two things are told apart here: the auto fire button has stopped, yet the auto fire flag stays
  // set, because the rampage now holds it. That is why finishing the rampage must clear the flag.
  EXPECT_FALSE(buttons->autoFireButton->isRunning());
  EXPECT_TRUE(GameStatus::getInstance()->getIsBaozou());
  EXPECT_TRUE(GameStatus::getInstance()->getIsAutoFire());
  EXPECT_EQ(user()->getFreeBaozouCount(), 0);
  EXPECT_EQ(user()->getPearl(), 95) << "the free use costs no pearls";
  // The rampage shortens the cannon interval to 111, and its finish sets it to 333.
  EXPECT_EQ(Game_Config::getGameConfig()->getMinCannonInterval(), 111);
  // Fast fire during rampage is refused for nothing.
  buttons->fastFireButton->skillClickCallBack();
  EXPECT_FALSE(buttons->fastFireButton->isRunning());
  EXPECT_EQ(user()->getPearl(), 95);
  buttons->baozouButton->finish();
  EXPECT_FALSE(GameStatus::getInstance()->getIsAutoFire());
  EXPECT_EQ(Game_Config::getGameConfig()->getMinCannonInterval(), 333);

  // The 10000 cannon returns the cannon to the multiplier it had.
  setGold(10000);
  // The gold set above covers one shot at 10000, without which the skill would be refused; 20 is
  // the multiplier that has to come back when it finishes.
  role->set_cannon(20);
  buttons->wanpaoButton->skillClickCallBack();
  EXPECT_EQ(role->getCurrentMultiplier(), 10000);
  buttons->wanpaoButton->finish();
  EXPECT_EQ(role->getCurrentMultiplier(), 20);
  EXPECT_EQ(role->paoType, Role_Layer::kOrdinary);

  // Freeze while the last overlay still fades: the price is gone, nothing freezes.
  setPearl(20);
  buttons->lockScreenButton->skillClickCallBack();
  EXPECT_TRUE(GameStatus::getInstance()->getIsLockScreen());
  buttons->lockScreenButton->finish();
  // The skill has finished but its overlay goes by a fade, and no frames are stepped in this
  // fixture, so the overlay is certain to be there at the second click.
  EXPECT_NE(buttons->lockScreenOverlay, nullptr) << "still fading";
  buttons->lockScreenButton->skillClickCallBack();
  EXPECT_EQ(user()->getPearl(), 0);
  EXPECT_FALSE(GameStatus::getInstance()->getIsLockScreen());
  EXPECT_FALSE(buttons->lockScreenButton->isRunning());

  // Short of pearls: the notice, no charge.
  buttons->lockFishButton->skillClickCallBack();
  EXPECT_FALSE(GameStatus::getInstance()->getIsLockFish());
  EXPECT_NE(dynamic_cast<NoEnoughNoticeLayer*>(buttons->getChildByTag(ButtonLayer::kTagPearlNotice)), nullptr);
}

// Five amounts of gold run through one scene. Below 10000 the skill must refuse without touching
// pearls, gold or cannon; from 10000 on it must start, and then end at the first shot it cannot
// pay.
TEST_F(PlayLayers, TheTenThousandCannonIsRefusedWhileTheGoldCannotPayOneShot) {
  const Skill* wanpao = BaoZouReader::getInstance()->getSkill(BaoZouReader::kWanpao);
  ASSERT_NE(wanpao, nullptr);
  struct Case {
    long long gold;
    bool starts;
  };
  for (Case c : {Case{3492, false}, Case{9999, false}, Case{0, false}, Case{10000, true}, Case{25000, true}}) {
    SCOPED_TRACE(c.gold);
    setGold(c.gold);
    // Exactly the price of one use, so a charge shows as 0 pearls and a refusal as the whole price
    // left.
    setPearl(wanpao->price);
    role->set_cannon(20);
    buttons->wanpaoButton->skillClickCallBack();
    auto* notice = dynamic_cast<NoEnoughNoticeLayer*>(buttons->getChildByTag(ButtonLayer::kTagWanpaoGoldNotice));
    EXPECT_EQ(GameStatus::getInstance()->getIsWanpao(), c.starts);
    EXPECT_EQ(buttons->wanpaoButton->isRunning(), c.starts);
    EXPECT_EQ(user()->getPearl(), c.starts ? 0 : wanpao->price) << "a refusal charges nothing";
    EXPECT_EQ(user()->getGold(), c.gold);
    if (c.starts) {
      EXPECT_EQ(notice, nullptr);
      EXPECT_EQ(role->getCurrentMultiplier(), 10000);
      // Shots at 10000 until the gold cannot pay one: then the skill ends at once and says why.
      const long long shots = c.gold / 10000;
      for (long long k = 0; k < shots; ++k) bullets->fire(Vec2(400, 300));
      EXPECT_EQ(user()->getGold(), c.gold - shots * 10000);
      // The last paid shot does not end the skill, even with too little gold left for another; it
      // is the next attempt to fire that does, and that puts the multiplier back to 20.
      EXPECT_TRUE(GameStatus::getInstance()->getIsWanpao());
      bullets->fire(Vec2(400, 300));
      EXPECT_EQ(user()->getGold(), c.gold - shots * 10000) << "nothing paid for the shot it could not fire";
      EXPECT_FALSE(GameStatus::getInstance()->getIsWanpao()) << "a cannon that cannot fire ends";
      EXPECT_FALSE(buttons->wanpaoButton->isRunning());
      EXPECT_EQ(role->getCurrentMultiplier(), 20);
      auto* ended = dynamic_cast<NoEnoughNoticeLayer*>(buttons->getChildByTag(ButtonLayer::kTagWanpaoGoldNotice));
      ASSERT_NE(ended, nullptr);
      // The notice is closed before the next amount, since that case looks under the same tag and
      // would otherwise find this one.
      ended->shop_closedmx(nullptr);
    } else {
      ASSERT_NE(notice, nullptr);
      ASSERT_NE(notice->shop_reason, nullptr);
      EXPECT_EQ(notice->shop_reason->getString(), NoEnoughNoticeLayer::kWanpaoGoldShort) << "says why";
      EXPECT_NE(notice->shop_reason->getString().find("10000"), std::string::npos);
      EXPECT_EQ(role->getCurrentMultiplier(), 20);
      // Closed here for the same reason: the case with 10000 gold, which follows a refusal,
      // expects no notice under the tag.
      notice->shop_closedmx(nullptr);
    }
  }
}

TEST_F(PlayLayers, TheGuidesSecondPageLeavesTheBackButtonAndTheRampageBadgeClear) {
  GameGuideLayer* guide = GameGuideLayer::create();
  ASSERT_TRUE(guide);
  scene->addChild(guide, 100);
  guide->showGuide1();
  // Boxes in the window; `room` widens one by that much all round (a caption touching a button
  // reads as running into it).
  auto world = [](engine::Node* n, float room = 0) {
    engine::Rect r = n->getBoundingBox();
    engine::Vec2 o = n->getParent()->convertToWorldSpace(r.origin);
    return engine::Rect(o.x - room, o.y - room, r.size.width + 2 * room, r.size.height + 2 * room);
  };
  // The back button is recognised by its place, (750, 350), among the items of the layer's menus;
  // moving the button means changing the point here too.
  engine::Node* backItem = nullptr;
  for (engine::Node* c : buttons->getChildren())
    if (auto* m = dynamic_cast<engine::Menu*>(c))
      for (engine::Node* item : m->getChildren())
        if (item->getPosition() == Vec2(750, 350)) backItem = item;
  ASSERT_NE(backItem, nullptr);
  ASSERT_NE(buttons->baozouTip, nullptr);
  ASSERT_TRUE(guide->caption1 && guide->caption2 && guide->figure && guide->frame);
  const engine::Rect back = world(backItem, 6), badge = world(buttons->baozouTip, 6);
  // An empty box would meet nothing and let the checks below pass without proving anything, so the
  // button must have a real width first.
  ASSERT_GT(back.size.width, 10.0f);
  for (engine::Sprite* s : {guide->caption1, guide->caption2, guide->figure}) {
    const engine::Rect r = world(s);
    EXPECT_FALSE(r.intersectsRect(back)) << "runs into the back button at " << r.origin.x << "," << r.origin.y;
    EXPECT_FALSE(r.intersectsRect(badge)) << "covers the rampage badge at " << r.origin.x << "," << r.origin.y;
  }
  // The skill caption stays clear of its frame; the +/- caption sits by the +/- buttons.
  EXPECT_FALSE(world(guide->caption1).intersectsRect(world(guide->frame)));
  // The caption's lower edge must lie in a narrow band above the minus button: less than 40 over
  // the button's top, and at most 1 below it.
  const engine::Rect plusMinus = world(guide->caption2), minus = world(role->levelDownButton);
  EXPECT_LT(plusMinus.getMinY() - minus.getMaxY(), 40.0f) << "far above the buttons it names";
  EXPECT_GT(plusMinus.getMinY(), minus.getMaxY() - 1) << "and not on them";
  guide->func_end1();
}

// Centres are compared in world space because the button, timer and mask need not share a parent,
// and each may have its own anchor or scale.
TEST_F(PlayLayers, SkillTimersSweepOverTheirOwnButtons) {
  auto centre = [](engine::Node* n) {
    engine::Size s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
  };
  for (SkillButton* b : {buttons->lockFishButton, buttons->autoFireButton, buttons->fastFireButton,
                         buttons->lockScreenButton, buttons->baozouButton, buttons->wanpaoButton}) {
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->timer, nullptr);
    Vec2 button = centre(b->item), timer = centre(b->timer), mask = centre(b->maskSprite);
    EXPECT_NEAR(timer.x, button.x, 0.5f) << "button at " << button.x << "," << button.y;
    EXPECT_NEAR(timer.y, button.y, 0.5f) << "button at " << button.x << "," << button.y;
    EXPECT_NEAR(mask.x, button.x, 0.5f);
    EXPECT_NEAR(mask.y, button.y, 0.5f);
    // Matching centres would also hold for a timer of no size, so its width is checked as well.
    engine::Rect shown = b->timer->getBoundingBox();
    EXPECT_GT(shown.size.width, 40.0f) << "the sweep covers the button";
  }
}

// Follows the music through a rampage with a backend that records calls instead of playing. The
// rampage has its own track and stops the rotation's timer; finishing must start the rotation
// again with a single play call.
TEST_F(PlayLayers, RampageHoldsTheMultiplierAndEndsWithOneFreshTrack) {
  // Ends whatever engine an earlier test left, so that the recording backend goes into a new one
  // with no calls counted yet.
  engine::AudioEngine::end();
  auto backend = std::make_unique<engine::NullAudioBackend>();
  // The engine takes over the backend, and this plain pointer is only for looking into it: it must
  // not be used after the engine is ended.
  engine::NullAudioBackend* audio = backend.get();
  engine::AudioEngine::getInstance()->setBackend(std::move(backend));
  scene->play_music();
  user()->setFreeBaozouCount(1);
  role->set_cannon(10);
  buttons->baozouButton->skillClickCallBack();
  ASSERT_TRUE(GameStatus::getInstance()->getIsBaozou());
  EXPECT_NE(audio->currentMusic().find("baozou"), std::string::npos);
  EXPECT_FALSE(scene->isScheduled(PlayMusicRotation::kTimerKey)) << "no track switch in a rampage";
  EXPECT_FALSE(role->levelUpButton->isEnabled());
  EXPECT_FALSE(role->levelDownButton->isEnabled());
  role->levelUpButton->activate();  // a tap on a disabled button changes nothing
  EXPECT_EQ(role->getCurrentMultiplier(), 10);

  // Counted just before the finish, so the tracks already started do not matter: only one more
  // play is allowed.
  const int plays = audio->countOf("playMusic");
  buttons->baozouButton->finish();
  EXPECT_FALSE(GameStatus::getInstance()->getIsBaozou());
  EXPECT_EQ(audio->countOf("playMusic"), plays + 1) << "the rotation starts once, not twice";
  EXPECT_NE(audio->currentMusic().find("BGSound"), std::string::npos) << audio->currentMusic();
  EXPECT_TRUE(scene->isScheduled(PlayMusicRotation::kTimerKey));
  EXPECT_TRUE(role->levelUpButton->isEnabled());
  EXPECT_TRUE(role->levelDownButton->isEnabled());
  // The music leaves the stage while there is still an engine to talk to; ending the engine comes
  // last.
  scene->music().leaveStage();
  engine::AudioEngine::end();
}

// Works on static functions alone, so it needs no fixture and no scene.
TEST(PayoutDisplay, CoinsBannersColumnsAndBombs) {
  struct Row {
    int value;
    std::vector<int> tags;
    float firstX;
  };
  // The value is broken into the largest coins first, 45 apart and centred on 400. For 37 that is
  // 10, 10, 10, 5, 1, 1: six coins, so the first stands 3 * 45 - 22.5 = 112.5 to the left, at
  // 287.5. With three coins the middle one is on the centre and the first at 355.
  for (Row r : {Row{99, {10, 10, 10, 10, 10, 10, 10, 10, 10, 5, 1, 1, 1, 1}, 400 - (7 * 45 - 22.5f)},
                Row{4, {1, 1, 1, 1}, 400 - (2 * 45 - 22.5f)}, Row{37, {10, 10, 10, 5, 1, 1}, 400 - (3 * 45 - 22.5f)},
                Row{100, {100}, 400}, Row{3, {1, 1, 1}, 400 - 45}}) {
    std::vector<CoinDrop> row = Coin_Layer::coinRow(r.value, 400);
    std::vector<int> tags;
    for (const auto& d : row) tags.push_back(d.tag);
    EXPECT_EQ(tags, r.tags) << r.value;
    ASSERT_FALSE(row.empty());
    EXPECT_FLOAT_EQ(row.front().x, r.firstX) << r.value;
  }
  struct Banner {
    int value, number;
  };
  // The pairs sit on both sides of a limit: 19 gives -1 and 20 gives 2, 100 still gives 2 and 101
  // gives 0, 500 gives 3 and 501 gives 1. The numbers do not rise with the value, so they cannot
  // be compared as sizes.
  for (Banner b : {Banner{19, -1}, Banner{20, 2}, Banner{100, 2}, Banner{101, 0}, Banner{500, 3}, Banner{501, 1}})
    EXPECT_EQ(Coin_Layer::bannerNumber(b.value), b.number) << b.value;
  // The column grows much more slowly than the payout: 37 gives 18 coins, 500 only 62.
  EXPECT_EQ(GoldColumn::coinCount(1), 1);
  EXPECT_EQ(GoldColumn::coinCount(37), 18);
  EXPECT_EQ(GoldColumn::coinCount(500), 62);
  // The value alone does not decide how many points come back: 50 gives one with a second argument
  // of 0 and three with 5, while 199 with 2 gives none.
  EXPECT_EQ(SpecialAnimationLayer::bombPoints(250, -1, {1, 2}).size(), 1u);
  EXPECT_EQ(SpecialAnimationLayer::bombPoints(50, 0, {1, 2}).size(), 1u);
  EXPECT_EQ(SpecialAnimationLayer::bombPoints(50, 5, {1, 2}).size(), 3u);
  EXPECT_TRUE(SpecialAnimationLayer::bombPoints(199, 2, {1, 2}).empty());
}

// The same scene on the stage of a director stepped by the manual clock, for what runs on
// the layers' own timers.
class RunningPlay : public PlayLayers {
 protected:
  void SetUp() override {
    PlayLayers::SetUp();
    if (HasFatalFailure()) return;
    engine::Director* d = engine::Director::getInstance();
    // The director is shared by all tests, so it is reset before it gets this test's clock and
    // scene.
    d->reset();
    d->setClock(&clock);
    // One frame is 0.04 s, 25 to the second; the frame counts in the tests below are worked out
    // from this and change with it.
    d->setAnimationInterval(0.04);
    d->startAnimation();
    d->runWithScene(scene.get());
    // A first frame lets the director bring the scene on stage; until it runs, the layers' timers
    // and actions do not.
    frames(1);
    ASSERT_TRUE(scene->isRunning());
  }
  void TearDown() override {
    // The director lets go of the scene before the base fixture releases its own reference, and
    // the manual clock is made current again for the rest of the teardown.
    engine::Director::getInstance()->reset();
    engine::Clock::setCurrent(&clock);
    PlayLayers::TearDown();
  }
  void frames(int n) { engine::Director::getInstance()->runFrames(clock, n); }
};

// The doubling is timed from the latest energy fish and neither adds up nor keeps the first end:
// with the second fish at 20 s it must last until 50 s, not 30 and not 60.
TEST_F(RunningPlay, EnergyCannonDoublesForThirtySecondsFromTheLastEnergyFish) {
  GameStatus* st = GameStatus::getInstance();
  role->startNengliangpao();
  EXPECT_EQ(st->getGoldBeishu(), 2);
  EXPECT_NE(role->bow()->getChildByTag(Role_Layer::kTagEnergyWrap), nullptr);
  frames(500);  // 20 s: a second energy fish starts the 30 s again
  role->startNengliangpao();
  frames(749);  // 49.96 s after the first
  EXPECT_EQ(st->getGoldBeishu(), 2) << "still inside 30 s of the second";
  // Two more frames make 751 since the second fish, 30.04 s, just past its end.
  frames(2);
  EXPECT_EQ(st->getGoldBeishu(), 1);
  EXPECT_EQ(role->bow()->getChildByTag(Role_Layer::kTagEnergyWrap), nullptr);
}

// The label shows the product of all three: 37 * 2 * 10 is 740. The multiplier is taken when the
// column is made, which is why it is changed back before the label is read.
TEST_F(RunningPlay, GoldColumnShowsValueTimesGoldMultiplierTimesShotMultiplier) {
  struct Case {
    int value, goldBeishu, multiplier;
    std::string shown;
  };
  for (const Case& c : {Case{37, 1, 10, "370"}, Case{37, 2, 10, "740"}, Case{1, 2, 1, "2"},
                        Case{500, 1, 1000, "500000"}}) {
    GameStatus::getInstance()->setGoldBeishu(c.goldBeishu);
    const size_t before = role->pushGold->columns.size();
    role->showAddGoldAnimation(c.value, c.multiplier);
    ASSERT_EQ(role->pushGold->columns.size(), before + 1) << c.value;
    GoldColumn* col = role->pushGold->columns.back();
    GameStatus::getInstance()->setGoldBeishu(1);  // later changes do not touch a shown label
    frames(1);
    auto* label = dynamic_cast<ColorBackgroundLabel*>(col->payoutLabel);
    ASSERT_NE(label, nullptr) << "the payout sits on a red or green strip";
    ASSERT_NE(label->getLabel(), nullptr);
    EXPECT_EQ(label->getLabel()->getString(), c.shown) << c.value << " x " << c.goldBeishu << " x " << c.multiplier;
  }
  // Neighbouring columns take the other colour.
  auto& cols = role->pushGold->columns;
  EXPECT_NE(cols[cols.size() - 1]->payoutLabel->isRed(), cols[cols.size() - 2]->payoutLabel->isRed());
}

// Only whole pearls are credited, 10 + 37 = 47, and the warehouse then stands at 1 again, so the
// 0.9 is not carried over. The credit comes between 0.96 s and 1.04 s, when the flight ends, not
// when the fish dies.
TEST_F(RunningPlay, PearlShellCreditsTheWholePearlsOfTheWarehouseWhenItsFlightEnds) {
  setPearl(10);
  user()->clearPersonalPearlWarehouseGlobal();
  user()->addPersonalPearlWarehouseGlobal(36.9f);  // 37.9
  Fish shell;
  shell.fishTaskType = 7;
  scene->coinLayer->fish_deadWithPearl(&shell);
  frames(24);  // 0.96 s: still flying
  EXPECT_EQ(user()->getPearl(), 10);
  frames(2);
  EXPECT_EQ(user()->getPearl(), 47) << "37.9 credits 37";
  EXPECT_FLOAT_EQ(user()->getPersonalPearlWarehouseGlobal(), 1.0f);
}

// The two announcements are tried in both orders, and they give way differently: a banner waits
// for a level-up, but a level-up removes a banner at once.
TEST_F(RunningPlay, PraiseBannerAndLevelUpNeverShareTheMiddleOfTheScreen) {
  ASSERT_NE(scene->frameLayer, nullptr);
  Coin_Layer* coins = scene->coinLayer;
  Game_Config::getGameConfig()->setIsLowDevice(false);
  auto both = [&] { return coins->bannerShowing() && coins->levelUpShowing(); };

  // A big catch during the level-up: its banner waits for the announcement to go.
  scene->frameLayer->showLevelUp(800, 1);
  ASSERT_TRUE(coins->levelUpShowing());
  coins->add_fish_dead_coin(Vec2(400, 300), 150);
  EXPECT_FALSE(coins->bannerShowing());
  // -1 means the banner has not shown yet. The loop stops at the first frame that has it and gives
  // up after 100 frames, 4 s, so a banner that never comes fails the check after the loop.
  int shownAfter = -1;
  for (int f = 0; f < 100 && shownAfter < 0; ++f) {
    frames(1);
    EXPECT_FALSE(both()) << "frame " << f;
    if (coins->bannerShowing()) shownAfter = f;
  }
  EXPECT_GT(shownAfter, 25) << "the banner came, after the level-up";

  // A level-up during a banner takes its place.
  frames(75);
  // Clears the time of the last banner, so that the one just shown does not hold back the next.
  coins->lastBannerTime = 0;
  coins->add_fish_dead_coin(Vec2(400, 300), 150);
  ASSERT_TRUE(coins->bannerShowing());
  scene->frameLayer->showLevelUp(800, 1);
  // No frame is run in between: the banner must already be gone when showLevelUp returns.
  EXPECT_FALSE(both());
  EXPECT_FALSE(coins->bannerShowing());
}

// Adds fish at chosen places. The scene is not on a director here, so nothing swims or fires by
// itself and positions stay as the test sets them.
class LockedFish : public PlayLayers {
 protected:
  void SetUp() override {
    PlayLayers::SetUp();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fish_1.plist");
  }
  // Makes a fish the way the layer holds one: its sprite a child of the fish layer and the record
  // in liveFish under its id, which is the number the lock refers to. Returns null when the sprite
  // cannot be made, so callers check the result before going on.
  Fish* addFish(int id, Vec2 at) {
    FishSprite* s = FishSprite::create("1_01.png");
    if (!s) return nullptr;
    auto* g = new Fish();
    g->id = id;
    g->value = 1000000;  // never caught by chance: the net only shows what it held
    g->kind = 0;
    g->artNumber = 1;
    g->sprite = s;
    s->setPosition(at);
    scene->fishLayer->addChild(s);
    scene->fishLayer->liveFish[static_cast<unsigned>(id)] = g;
    return g;
  }
};

TEST_F(LockedFish, CannonFollowsTheLockedFishUntilItLeavesTheScreen) {
  ASSERT_TRUE(addFish(7, {600, 300}));
  GameStatus::getInstance()->setIsLockFish(true);
  GameStatus::getInstance()->setFishId(7);
  role->update(0);  // acts on the first of every three frames
  EXPECT_NEAR(role->bow()->getRotation(), role->getBowWillChangeToRotation({600, 300}), 1e-3);
  EXPECT_TRUE(role->lineBalls->isVisible());
  EXPECT_EQ(GameStatus::getInstance()->getFishId(), 7u);
  scene->fishLayer->liveFish[7]->sprite->setPosition(-10, 300);
  // Only one update in three does the work, so three calls are sure to include one that sees the
  // fish off screen.
  for (int i = 0; i < 3; ++i) role->update(0);
  EXPECT_EQ(GameStatus::getInstance()->getFishId(), uint32_t{GameStatus::kNoFish}) << "off screen: released";
}

// The same bullet is laid on both fish in turn. With the lock on fish 7 it must survive the pass
// over fish 8 and be used up only at 7.
TEST_F(LockedFish, BulletsPassThroughEveryOtherFish) {
  ASSERT_TRUE(addFish(7, {600, 300}));
  ASSERT_TRUE(addFish(8, {300, 300}));
  GameStatus::getInstance()->setIsLockFish(true);
  GameStatus::getInstance()->setFishId(7);
  setGold(100);
  bullets->fire(Vec2(400, 300));
  Bullet* b = bullets->bullets.back();
  b->sprite->setPosition(300, 300);  // on the other fish
  bullets->bullet_collision();
  ASSERT_EQ(bullets->bullets.size(), 1u) << "passed through";
  b->sprite->setPosition(600, 300);  // on the locked one
  bullets->bullet_collision();
  EXPECT_TRUE(bullets->bullets.empty()) << "a net opened";
}

// Bullets look only at the fish whose box can reach their part of the screen; a fish whose box
// reaches far from its middle is still met there, wherever it swims.
TEST_F(LockedFish, ABulletMeetsAFishWhereverItsBoxReaches) {
  // Every case fires two bullets from the same purse, so there is gold for all of them.
  setGold(1000);
  struct Case {
    float x, y, rotation;
  };
  // Fish near the side walls and further in, lying flat or turned a quarter, so that boxes reach
  // across the screen from different places.
  const Case cases[] = {{60, 120, 0},    {137.5f, 200, 0}, {412.5f, 260, 90}, {740, 340, 0},
                        {300, 400, 90}, {24.9f, 240, 0},  {775.1f, 240, 90}};
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " turned " << c.rotation);
    Fish* g = addFish(++id, {c.x, c.y});
    ASSERT_TRUE(g);
    g->sprite->setRotation(c.rotation);
    engine::Size sz = g->sprite->getContentSize();
    // Half the box's reach along x. A fish turned by 90 lies with its height along x, so the
    // height is used instead of the width.
    float along = 0.5f * (c.rotation == 0 ? sz.width : sz.height) * NetResolver::kBoxScale;
    for (float side : {1.0f, -1.0f}) {
      bullets->fire(Vec2(400, 300));
      Bullet* b = bullets->bullets.back();
      float r = b->sprite->getContentSize().height / 2;
      // For a box reaching 40 and a bullet radius of 10, the miss is placed 54 from the fish's
      // middle and the hit further down at 48, either side of the touching distance of 50.
      float miss = c.x + side * (along + r + 4);
      float half = b->sprite->getContentSize().width / 2;
      if (miss - half >= 0 && miss + half <= 800) {  // nearer the edge it would rebound first
        b->sprite->setPosition(miss, c.y);
        bullets->bullet_collision();
        ASSERT_EQ(bullets->bullets.size(), 1u) << "just past the box's end " << side;
      }
      // Only the bullet's rim is over the box: its middle is past the box's half diagonal.
      b->sprite->setPosition(c.x + side * (along + r - 2), c.y);
      bullets->bullet_collision();
      EXPECT_TRUE(bullets->bullets.empty()) << "its rim on the box's end " << side;
      // Normally nothing is left here. If the hit failed, the bullet is taken away by hand, sprite
      // first and then its record, so that it cannot disturb the next side or case.
      while (!bullets->bullets.empty()) {
        bullets->bullets.back()->sprite->removeFromParent();
        delete bullets->bullets.back();
        bullets->bullets.pop_back();
      }
    }
    // Ends this fish, so the next case has only its own to meet.
    scene->fishLayer->func_bird_end(g->sprite, g);
  }
}

// Payout numbers come back from a pool: a reused one must look and move as a new one does.
TEST_F(RunningPlay, AReusedPayoutNumberShowsAndMovesAsANewOne) {
  Coin_Layer* coins = scene->coinLayer;
  // What can be seen of a payout at one moment. The number's displayed opacity is kept beside the
  // node's own, since a fade on the parent shows only there; it is -1 when there is no number.
  struct Look {
    Vec2 pos;
    int opacity, shownOpacity;
    float scale, rotation;
    size_t children;
    std::string digits;
    bool onStage;
  };
  // The big payout is the number label itself, the small one a box with the label as a child, so
  // both places are searched.
  auto numberOf = [](engine::Node* n) -> engine::LabelAtlas* {
    if (auto* l = dynamic_cast<engine::LabelAtlas*>(n)) return l;
    for (engine::Node* c : n->getChildren())
      if (auto* l = dynamic_cast<engine::LabelAtlas*>(c)) return l;
    return nullptr;
  };
  auto look = [&](engine::Node* n) {
    engine::LabelAtlas* l = numberOf(n);
    return Look{n->getPosition(), n->getOpacity(), l ? l->getDisplayedOpacity() : -1, n->getScale(),
                n->getRotation(), n->getChildrenCount(), l ? l->getString() : "", n->getParent() == coins};
  };
  // Walks all children and keeps the last one at z-order 3 that carries a number, counting on
  // later arrivals standing behind earlier ones in the list.
  auto newest = [&]() -> engine::Node* {
    engine::Node* last = nullptr;
    for (engine::Node* c : coins->getChildren())
      if (c->getZOrder() == 3 && numberOf(c)) last = c;
    return last;
  };
  // Floats are compared exactly: equal steps of the manual clock should give equal values, so a
  // tolerance would only hide a leftover.
  auto same = [](const Look& a, const Look& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.opacity == b.opacity && a.shownOpacity == b.shownOpacity &&
           a.scale == b.scale && a.rotation == b.rotation && a.children == b.children && a.digits == b.digits &&
           a.onStage == b.onStage;
  };
  // Record a payout from start to end (the big one lasts 1.7 s).
  auto play = [&](int value, int payout, engine::RefPtr<engine::Node>* keep) {
    Fish fish;
    fish.value = value;
    coins->add_fish_dead_priceLabel(Vec2(300, 200), &fish, payout);
    engine::Node* n = newest();
    EXPECT_NE(n, nullptr);
    std::vector<Look> seen;
    if (!n) return seen;
    // The reference is taken before any frame runs; while the caller holds it, the node is not
    // free to be handed out for another payout.
    if (keep) *keep = n;
    seen.push_back(look(n));
    // 50 frames are 2 s, longer than either payout lasts, so the last look is taken after it has
    // left the stage.
    for (int f = 0; f < 50; ++f) {
      frames(1);
      seen.push_back(look(n));
    }
    return seen;
  };

  for (int value : {5, 150}) {  // the small payout's box and the big payout's number
    SCOPED_TRACE(value);
    engine::RefPtr<engine::Node> first, held, reused;
    std::vector<Look> a = play(value, 40, &first);
    ASSERT_FALSE(a.empty());
    EXPECT_FALSE(a.back().onStage) << "it has gone by then";
    std::vector<Look> b = play(value, 40, &held);  // `first` is held here, so this one is new
    EXPECT_NE(held.get(), first.get());
    // Both references go, and with the frames below nothing but the pool is left holding the
    // nodes; only then can one be used again.
    first.reset();
    held.reset();
    frames(2);  // the frame's own references go
    std::vector<Look> c = play(value, 40, &reused);
    ASSERT_EQ(a.size(), c.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(same(a[i], b[i])) << "a new one, frame " << i;
      EXPECT_TRUE(same(a[i], c[i])) << "the reused one, frame " << i;
    }
    // Another amount shows its own digits.
    reused.reset();
    frames(2);
    std::vector<Look> d = play(value, 7, nullptr);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.front().digits, "7");
    // Full opacity at the first look: the fade at the end of the last showing must be undone
    // before the node is shown again.
    EXPECT_EQ(d.front().opacity, 255);
  }
}

// Coin and fish animations are shared by everyone who plays them, kept by their layers.
TEST_F(RunningPlay, SharedAnimationsAreNotChangedByTheirUsersAndFollowTheFrames) {
  engine::Animation* plain = scene->coinLayer->animations().named("anim_coin_10");
  engine::Animation* restoring = scene->coinLayer->animations().named("anim_coin_10", true);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(restoring, nullptr);
  EXPECT_EQ(scene->coinLayer->animations().named("anim_coin_10"), plain) << "built once";
  EXPECT_NE(plain, restoring);
  EXPECT_FALSE(plain->getRestoreOriginalFrame());
  EXPECT_TRUE(restoring->getRestoreOriginalFrame());
  ASSERT_EQ(plain->getFrames().size(), restoring->getFrames().size());
  ASSERT_FALSE(plain->getFrames().empty());
  for (size_t i = 0; i < plain->getFrames().size(); ++i)
    EXPECT_EQ(plain->getFrames()[i]->getSpriteFrame(), restoring->getFrames()[i]->getSpriteFrame());
  // Remembered before any coin plays, to show afterwards that playing did not change the shared
  // object.
  float delay = plain->getDelayPerUnit();

  // Coins drop and spin (the restoring form); the plain one stays as it was.
  scene->coinLayer->add_fish_dead_coin(Vec2(400, 300), 16);
  frames(10);
  EXPECT_FALSE(plain->getRestoreOriginalFrame());
  EXPECT_EQ(plain->getDelayPerUnit(), delay);

  // The sheet is read again: its names mean new frames, and the animation follows them.
  auto* cache = engine::SpriteFrameCache::getInstance();
  // The name is copied out while the frame is there, since the sheet is removed next.
  std::string name = plain->getFrames()[0]->getSpriteFrame()->getName();
  // Holding the old frame keeps its address taken. Without that, the new frame could land in the
  // same place and look unchanged in the comparison below.
  engine::RefPtr<engine::SpriteFrame> before(cache->spriteFrameByName(name));
  cache->removeSpriteFramesFromFile("Gold.plist");
  cache->addSpriteFramesWithFile("Gold.plist");
  ASSERT_NE(cache->spriteFrameByName(name), before.get());
  // The animation is asked for again and not read through `plain`, which the layer may have
  // dropped when it built the new one.
  engine::Animation* again = scene->coinLayer->animations().named("anim_coin_10");
  ASSERT_NE(again, nullptr);
  ASSERT_FALSE(again->getFrames().empty());
  EXPECT_EQ(again->getFrames()[0]->getSpriteFrame(), cache->spriteFrameByName(name));

  // A fish's swimming picture is shared the same way.
  engine::Animation* swim = scene->fishLayer->animations().fish(1);
  if (swim) {
    EXPECT_EQ(scene->fishLayer->animations().fish(1), swim);
  }
}

// What the layers keep for their pictures goes with them: nothing of a play outlives it.
TEST_F(RunningPlay, KeptAnimationsGoWithThePlay) {
  scene->coinLayer->add_fish_dead_coin(Vec2(400, 300), 16);
  frames(2);
  struct Kept {
    const char* what;
    engine::RefPtr<engine::Animation> animation;
  };
  Kept kept[] = {
      {"a coin's spin", engine::RefPtr<engine::Animation>(scene->coinLayer->animations().named("anim_coin_10", true))},
      {"a fish's swim", engine::RefPtr<engine::Animation>(scene->fishLayer->animations().fish(1))},
      {"a kind's death", engine::RefPtr<engine::Animation>(
                             AnimationShelf::death(*scene->fishLayer->animations().fishEntry(1)))},
  };
  for (const Kept& k : kept) {
    ASSERT_TRUE(k.animation) << k.what;
    EXPECT_GT(k.animation->getReferenceCount(), 1u) << k.what << " is kept by its layer";
  }
  engine::Director::getInstance()->replaceScene(engine::Scene::create());
  // The swap to the empty scene takes effect as frames run, and they also drain the references
  // that wait for a frame's end.
  frames(2);
  // The fixture's own reference is the last hold on the play. From here the layer pointers of the
  // fixture must not be used.
  scene.reset();
  frames(1);
  for (const Kept& k : kept) EXPECT_EQ(k.animation->getReferenceCount(), 1u) << k.what << " outlived the play";
}
