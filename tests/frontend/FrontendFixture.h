// The real software renderer with the game's generated art and menu sheets loaded, touch
// injection by design point, and a touchable sprite that counts what reaches it beneath.
#pragma once
#include <string>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "widgets/CommonTouchSprite.h"
#include "render/RenderFixture.h"
#include "shell/SceneManager.h"

// Counts the taps and touches that reach it; it sits on the ladder at the touchables' rung.
class CountingTouchSprite : public CommonTouchSprite {
 public:
  static CountingTouchSprite* createSized(float w, float h) {
    auto* s = new CountingTouchSprite();
    s->init();
    s->setContentSize(engine::Size(w, h));
    s->autorelease();
    return s;
  }
  void touchDown() override { ++downs; }
  void touchUpInside() override { ++taps; }
  void touchMove() override { ++moves; }
  int downs = 0, taps = 0, moves = 0;
  bool swallow = true;

 protected:
  bool swallowsTouches() const override { return swallow; }
};

class FrontendTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    fu = engine::FileUtils::getInstance();
    savedRoot = fu->getResourceRoot();
    savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(std::string(SEABRISK_RESOURCES_DIR) + "/..");
    fu->setSearchPaths({"Resources"});
    auto* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_GT(cache->addSpriteFramesWithFile("publicMenu.plist"), 0);
    ASSERT_GT(cache->addSpriteFramesWithFile("outsideMenu.plist"), 0);
  }
  void TearDown() override {
    SceneManager::getInstance()->setSceneSelectLayer(nullptr);
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
    RenderTest::TearDown();
  }
  engine::TouchDispatcher* touches() { return director->getTouchDispatcher(); }
  void tap(const engine::Vec2& p, int id = 1) {
    touches()->touchBegan(id, p);
    touches()->touchEnded(id, p);
  }
  // Where a node's anchor point lies on the screen.
  static engine::Vec2 worldOf(engine::Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
  }
  // A sprite under everything, covering the window, to see what falls through.
  CountingTouchSprite* addFloor() {
    CountingTouchSprite* s = CountingTouchSprite::createSized(800, 480);
    s->setAnchorPoint(engine::Vec2(0, 0));
    scene->addChild(s, -100);
    return s;
  }

  engine::FileUtils* fu = nullptr;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
};
