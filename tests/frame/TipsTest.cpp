// The boss announcement's captions and numbers, and the fish-school tip at every tide.
#include <string>

#include "FrameFixture.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/GridActions.h"
#include "engine/text/LabelAtlas.h"

namespace {

// Each case feeds the same "100" and "30" and varies only the fixed string and the kind. With "50"
// that string is the number shown and the right caption is frame 0. With "0" or "-3" the fifth
// argument, "30", is shown instead beside frame 1.
TEST_F(FrameTest, BossAnnouncementCaptionsAndNumbers) {
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  struct {
    const char* fixed;
    int kind;
    const char* right;
    const char* first;   // the number at left caption + 30
    const char* second;  // the one at + 110, or none
  } cases[] = {{"0", 0, "boss_tip_right_1.png", "30", "100"},
               {"50", 2, "boss_tip_right_0.png", "50", nullptr},
               {"-3", 1, "boss_tip_right_1.png", "30", nullptr}};
  auto* cache = engine::SpriteFrameCache::getInstance();
  for (auto& c : cases) {
    SCOPED_TRACE(c.fixed);
    f->showFishShowTip(25, c.kind, c.fixed, "100", "30", 0);
    auto* bg = dynamic_cast<engine::Sprite*>(f->getChildByTag(Frame_Layer::kTagBossTip));
    ASSERT_NE(bg, nullptr);
    EXPECT_FLOAT_EQ(bg->getPositionY(), 240 + 50);
    auto* left = dynamic_cast<engine::Sprite*>(bg->getChildByTag(1));
    auto* right = dynamic_cast<engine::Sprite*>(bg->getChildByTag(2));
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->isFrameDisplayed(cache->getSpriteFrameByName("boss_tip_left_" + std::to_string(c.kind) + ".png")));
    EXPECT_TRUE(right->isFrameDisplayed(cache->getSpriteFrameByName(c.right)));
    // Captions and numbers are placed from the right edge of the left caption, whose width depends
    // on the frame, so the expected offsets 30, 60 and 110 are taken from there.
    float base = left->getPositionX() + left->getContentSize().width;
    EXPECT_FLOAT_EQ(right->getPositionX(), base + 60);
    auto* n1 = dynamic_cast<engine::LabelAtlas*>(bg->getChildByTag(3));
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1->getString(), c.first);
    EXPECT_FLOAT_EQ(n1->getPositionX(), base + 30);
    auto* n2 = dynamic_cast<engine::LabelAtlas*>(bg->getChildByTag(4));
    if (c.second) {
      ASSERT_NE(n2, nullptr);
      EXPECT_EQ(n2->getString(), c.second);
      EXPECT_FLOAT_EQ(n2->getPositionX(), base + 110);
    } else {
      EXPECT_EQ(n2, nullptr);
    }
    if (c.kind == 0) {
      frames(2);
      shot("frame_boss_tip.png");
    }
    // At 0.04 s a frame this is 3.04 s, just past the tip's life. The tip has to be gone before
    // the next case, which looks it up by the same tag.
    frames(76);  // 3 s with duration 0
    EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagBossTip), nullptr);
  }
}

// Posting twice shows that the frame still listens after its first tip has come and gone.
TEST_F(FrameTest, FishSchoolTipAtEveryTide) {
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  for (int tide = 0; tide < 2; ++tide) {
    engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_FISH_COMMING");
    // No frame runs between the post and this lookup, so the tip has to be created inside the
    // notification call itself.
    auto* tip = dynamic_cast<engine::Sprite*>(f->getChildByTag(Frame_Layer::kTagFishSchoolTip));
    ASSERT_NE(tip, nullptr) << tide;
    EXPECT_EQ(tip->getPosition(), engine::Vec2(400, 240));
    frames(13);  // faded in
    EXPECT_EQ(tip->getOpacity(), 255);
    frames(12);
    if (tide == 0) shot("frame_fish_school_tip.png");
    // With the 13 and 12 frames before, this makes 95 frames or 3.8 s, past the 3.5 s at which the
    // fade ends.
    frames(70);  // the waves end at 3 s and the tip fades out over 0.5 s
    EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagFishSchoolTip), nullptr) << tide;
  }
  // off the stage, the frame stops listening
  f->retain();
  // The extra reference keeps the frame alive once its parent lets go, so its children can still
  // be searched below. The release at the end balances it.
  f->removeFromParent();
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_FISH_COMMING");
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagFishSchoolTip), nullptr);
  f->release();
}

}  // namespace
