// The sea background: the scene's pictures in turn, each change sliding the next one in
// behind the wave and leaving exactly one picture.
#include <gtest/gtest.h>

#include "FishFixture.h"
#include "engine/render/Sprite.h"
#include "fish/Bird_Factory.h"
#include "fish/Scene_Layer.h"

using fishtest::FishTest;

namespace {

// Each test sets layer before it calls backgrounds(), which walks the layer's children without a
// null check.
class SceneLayerTest : public FishTest {
 protected:
  // Pictures are picked by tag and returned in child order, so during a change [0] is the old one
  // and [1] the one coming in.
  std::vector<engine::Sprite*> backgrounds() const {
    std::vector<engine::Sprite*> out;
    for (engine::Node* c : layer->getChildren())
      if (c->getTag() == Scene_Layer::kTagBackground) out.push_back(static_cast<engine::Sprite*>(c));
    return out;
  }
  static std::string pictureOf(engine::Sprite* s) {
    const std::string& name = s->getTexture()->getName();
    // If the name has no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
    // returned.
    return name.substr(name.rfind('/') + 1);
  }
  // The tests look at the wave right after this call with no frame between, so they rely on the
  // layer reacting inside the post.
  void tide() { engine::NotificationCenter::getInstance()->postNotification(NOTIFICATION_FISH_COMMING); }

  Scene_Layer* layer = nullptr;
};

// The turn is 4, 7, 9 and round again; five pictures are seen, so the wrap is covered. A new one
// starts at x = 1200, one screen width right of the centre, and needs 4 s to reach 400, which puts
// it at 800 after 2 s.
TEST_F(SceneLayerTest, PicturesComeInTurnAndOneRemainsAfterEachChange) {
  layer = Scene_Layer::create();
  scene->addChild(layer);
  ASSERT_EQ(backgrounds().size(), 1u);
  EXPECT_EQ(pictureOf(backgrounds()[0]), "bg_4_frame.jpg");
  EXPECT_FLOAT_EQ(backgrounds()[0]->getRotation(), -90);
  EXPECT_EQ(backgrounds()[0]->getPosition(), engine::Vec2(400, 240));
  EXPECT_EQ(layer->backgroundStep, 2);
  EXPECT_EQ(layer->waveSprite, nullptr);

  const char* order[] = {"bg_7_frame.jpg", "bg_9_frame.jpg", "bg_4_frame.jpg", "bg_7_frame.jpg"};
  for (const char* want : order) {
    tide();
    ASSERT_NE(layer->waveSprite, nullptr);
    EXPECT_EQ(layer->waveSprite->getPosition(), engine::Vec2(770, 0));
    ASSERT_EQ(backgrounds().size(), 2u);
    engine::Sprite* incoming = backgrounds()[1];
    EXPECT_EQ(pictureOf(incoming), want);
    EXPECT_EQ(incoming->getPosition(), engine::Vec2(1200, 240));

    frames(50);  // 2 s: half way in, the old one still under it
    EXPECT_NEAR(incoming->getPositionX(), 800, 0.5f);
    EXPECT_EQ(backgrounds().size(), 2u);
    // With its centre at x, the incoming picture has its left edge at x - 400, so the wave must be
    // further left than that.
    EXPECT_LT(layer->waveSprite->getPositionX(), incoming->getPositionX() - 400);  // the wave covers the seam

    frames(51);  // 4.04 s
    ASSERT_EQ(backgrounds().size(), 1u);
    EXPECT_EQ(backgrounds()[0], incoming);
    EXPECT_EQ(incoming->getPosition(), engine::Vec2(400, 240));
    ASSERT_NE(layer->waveSprite, nullptr);

    frames(30);  // 5.24 s: the wave is gone
    EXPECT_EQ(layer->waveSprite, nullptr);
    EXPECT_EQ(backgrounds().size(), 1u);
  }
}

// Once bg_2 is up, the next two turns find no picture and the one after comes back to bg_2, so the
// name never changes. 131 frames (5.24 s) outlast both slide and wave, and a single background
// must remain each time.
TEST_F(SceneLayerTest, AMissingPictureKeepsTheCurrentOneAndTheWaveStillSweeps) {
  write("toll.conf", "[1]\nTOLL_GATE_BACKGROUND = 2,77\n");  // a picture that is not there, and no third
  reloadTables();
  layer = Scene_Layer::create();
  scene->addChild(layer);
  std::vector<std::string> shown;
  for (int change = 0; change < 4; ++change) {
    tide();
    EXPECT_NE(layer->waveSprite, nullptr);
    frames(131);
    ASSERT_EQ(backgrounds().size(), 1u) << change;
    shown.push_back(pictureOf(backgrounds()[0]));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"bg_2_frame.jpg", "bg_2_frame.jpg", "bg_2_frame.jpg", "bg_2_frame.jpg"}));
}

TEST_F(SceneLayerTest, FileNamesAndObserversComeAndGo) {
  EXPECT_EQ(Scene_Layer::getFrameBG(12), "bg_12_frame.jpg");
  auto* nc = engine::NotificationCenter::getInstance();
  {
    // The autorelease pool still holds the layer when this reference ends with the block, so the
    // observer goes away only after the next frame has emptied the pool.
    engine::RefPtr<Scene_Layer> held(Scene_Layer::create());
    EXPECT_TRUE(nc->hasObserver(held.get(), NOTIFICATION_FISH_COMMING));
  }
  frames(1);  // the autorelease pool lets it go
  EXPECT_EQ(nc->observerCount(), 0u);
}

}  // namespace
