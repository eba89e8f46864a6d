/*
 * Fills a layer with particle emitters chosen from one static table. The factory passes the
 * requested kind to the init, which makes a single batch node and hangs under it one particle
 * system for each matching row. Every system starts from the same particle file, and the row's
 * numbers then override parts of it.
 */
#include "widgets/BubbleLayer.h"

#include "engine/director/Director.h"
#include "engine/ui/ParticleSystem.h"

namespace {
constexpr const char* kBubbleFile = "ParticleButtle.plist";

struct Emitter {
  int kind;
  float size;
  float life;  // 0 keeps the file's value
  // Negative means "keep the file's value" here and in posVarX, because zero is a usable variance;
  // life uses 0 for that instead.
  float lifeVar;
  float posVarX;
  float gravX, gravY;
  float x;  // measured from the right edge when fromRight
  bool fromRight;
  float y;
};

const Emitter kEmitters[] = {
    {0, 40, 2.0f, -1, -1, 0, 150, 70, false, -100},   {0, 40, 1.7f, -1, -1, 0, 170, 70, false, -100},
    {0, 30, 2.3f, 0.5f, -1, 0, 100, 80, false, -30},  {0, 30, 2.0f, 0.5f, -1, 0, 130, 80, false, -30},
    {0, 20, 0, -1, -1, 0, 70, 60, false, -30},        {0, 20, 2.3f, -1, -1, 0, 90, 60, false, -30},
    {0, 15, 1.7f, -1, 10, 0, 130, 195, true, 105},    {0, 10, 1.3f, -1, 10, 0, 180, 195, true, 105},
    {0, 7, 2.1f, 0.5f, 10, 0, 90, 195, true, 105},    {0, 30, 2.3f, -1, -1, 0, 100, 50, true, -70},
    {0, 30, 2.0f, -1, -1, 0, 130, 50, true, -70},     {0, 20, 0, -1, -1, 0, 70, 70, true, -70},
    {0, 20, 2.3f, -1, -1, 0, 90, 70, true, -70},      {1, 15, 1.7f, -1, 10, 0, 130, 280, true, 85},
    {1, 10, 1.3f, -1, 10, 0, 180, 280, true, 85},     {1, 7, 2.1f, 0.5f, 10, 0, 90, 280, true, 85},
    {1, 15, 1.7f, -1, 10, -15, 130, 10, true, 110},   {1, 12, 1.3f, -1, 10, -15, 180, 10, true, 110},
    {1, 9, 2.1f, 0.5f, 10, -15, 90, 10, true, 110},
};
}  // namespace

BubbleLayer* BubbleLayer::createWithFromLayer(int fromLayer) {
  auto* l = new BubbleLayer();
  if (!l->initWithFromLayer(fromLayer)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool BubbleLayer::initWithFromLayer(int fromLayer) {
  if (!Layer::init()) return false;
  const float W = engine::Director::getInstance()->getWinSize().width;
  batch_ = engine::ParticleBatchNode::create("ParticleButtle.png", 500);
  if (!batch_) return false;
  batch_->setPosition(engine::Vec2(0, 0));
  addChild(batch_);
  // Kind 0 matches 13 rows and kind 1 matches 6. Any other value leaves the batch empty, yet the
  // init still succeeds.
  for (const Emitter& e : kEmitters) {
    if (e.kind != fromLayer) continue;
    engine::ParticleSystem* p = engine::ParticleSystem::create(kBubbleFile);
    if (!p) continue;  // without the file the screen just has no bubbles
    p->setStartSize(e.size);
    p->setEndSize(e.size);
    if (e.life > 0) p->setLife(e.life);
    if (e.lifeVar >= 0) p->setLifeVar(e.lifeVar);
    if (e.posVarX >= 0) p->setPosVar(engine::Vec2(e.posVarX, 0));
    p->setGravity(engine::Vec2(e.gravX, e.gravY));
    // In a window 800 wide, a fromRight row with x 195 lands at 605. A negative y puts the emitter
    // below the bottom edge, so its bubbles rise into view.
    p->setPosition(engine::Vec2(e.fromRight ? W - e.x : e.x, e.y));
    p->setAutoRemoveOnFinish(true);
    batch_->addChild(p);
  }
  fromLayer_ = fromLayer;
  return true;
}
