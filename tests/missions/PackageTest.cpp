// The package: fifteen slots in three rows of five, the stones' descriptions and what closes them.
#include <set>

#include "MissionsFixture.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "panels/PackageLayer.h"

namespace {
// Checks the package panel's layout from the nodes it builds, and drives the stone descriptions
// with touches. The fixture's open adds a panel to the scene and runs a frame, and slotPoint turns
// a button's tag into a point to tap. The labels of a description are read in child order, so its
// whole text compares with one list.
std::vector<std::string> texts(engine::Node* n) {
  std::vector<std::string> out;
  for (engine::Node* c : n->getChildren())
    if (auto* l = dynamic_cast<engine::LabelTTF*>(c)) out.push_back(l->getString());
  return out;
}
}  // namespace

class PackageTest : public MissionsTest {
 protected:
  PackageLayer* open() {
    PackageLayer* p = PackageLayer::create();
    EXPECT_NE(p, nullptr);
    if (p) scene->addChild(p, 100);
    frames(1);
    return p;
  }
  engine::Vec2 slotPoint(PackageLayer* p, int tag) {
    for (engine::Node* c : p->slotMenu()->getChildren())
      if (c->getTag() == tag) return worldOf(c);
    ADD_FAILURE() << "no slot button " << tag;
    return {};
  }
};

TEST_F(PackageTest, FifteenSlotsInsideThePanel) {
  PackageLayer* p = open();
  ASSERT_NE(p, nullptr);
  std::vector<engine::Sprite*> slots;
  // Slots are picked out by sharing this cached frame, which keeps the panel's other sprites out
  // of the count.
  engine::SpriteFrame* tile = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("account_fishbg.png");
  ASSERT_NE(tile, nullptr);
  for (engine::Node* c : p->panel->getChildren())
    if (auto* s = dynamic_cast<engine::Sprite*>(c); s && s->displayFrame() == tile) slots.push_back(s);
  ASSERT_EQ(slots.size(), 15u);
  const engine::Size ps = p->panel->getContentSize();
  // Sets keep distinct coordinates only: 15 tiles with 5 x values and 3 y values make the grid.
  std::set<float> xs, ys;
  for (engine::Sprite* s : slots) {
    engine::Rect b = s->getBoundingBox();
    EXPECT_GE(b.getMinX(), 0);
    EXPECT_LE(b.getMaxX(), ps.width);
    EXPECT_GE(b.getMinY(), 0);
    EXPECT_LE(b.getMaxY(), p->titleSprite->getBoundingBox().getMinY());  // under the title
    xs.insert(s->getPositionX());
    ys.insert(s->getPositionY());
  }
  EXPECT_EQ(xs.size(), 5u);
  EXPECT_EQ(ys.size(), 3u);
  const engine::Size s = slots[0]->getContentSize();
  // Slots fill a row from the left, then go down. Slot 5 therefore starts the second row: 6
  // against 5 measures a column step, 0 against 5 a row step. Y grows upwards, so the top margin
  // is taken from the height.
  EXPECT_FLOAT_EQ(slots[0]->getPositionX(), 1.8f * s.width);
  EXPECT_FLOAT_EQ(slots[0]->getPositionY(), ps.height - 1.8f * s.height);
  EXPECT_FLOAT_EQ(slots[6]->getPositionX() - slots[5]->getPositionX(), 1.5f * s.width);
  EXPECT_FLOAT_EQ(slots[0]->getPositionY() - slots[5]->getPositionY(), 1.5f * s.height);
  EXPECT_EQ(p->slotMenu()->getChildrenCount(), 2u);
  shot("package.png");
}

TEST_F(PackageTest, DescriptionOpensOnAStoneAndAnyOtherTouchClosesIt) {
  PackageLayer* p = open();
  ASSERT_NE(p, nullptr);
  tap(slotPoint(p, 1));
  ASSERT_TRUE(p->isIntroOpen());
  engine::Sprite* intro = p->intro();
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->getZOrder(), 1200);
  EXPECT_EQ(intro->getPosition(), engine::Vec2(400, 240));
  // The level in the name is one above the tag: tag 1 shows level 2, tag 0 level 1.
  const std::vector<std::string> copper = {"2级强化石", "道具描述:", "深海中常见的资源，蕴含丰富的矿物质和金属元素",
                                           "物品用途:", "铜矿石，能将武器强化至15级"};
  EXPECT_EQ(texts(intro), copper);
  frames(1);
  shot("package_description.png");

  tap(slotPoint(p, 0));  // open already: nothing changes
  EXPECT_EQ(p->intro(), intro);
  EXPECT_EQ(texts(intro), copper);

  tap(engine::Vec2(400, 60));  // the panel, away from the stones
  EXPECT_FALSE(p->isIntroOpen());
  EXPECT_EQ(p->getChildByTag(PackageLayer::kIntroTag), nullptr);
  EXPECT_NE(p->getParent(), nullptr);  // the panel stays

  tap(slotPoint(p, 0));
  ASSERT_TRUE(p->isIntroOpen());
  EXPECT_EQ(texts(p->intro())[0], "1级强化石");
  // Called directly because the menu has just two buttons, so there is nothing to tap on an empty
  // slot. The open description must stay as it was.
  p->showPropertyIntro(5);  // an empty slot has nothing to say
  EXPECT_EQ(texts(p->intro())[0], "1级强化石");
}
