// A render target bigger than the screen shows what lies beyond the design rectangle, so a
// particle system drawn into it there must not be left out as off screen.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/base/Random.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;
using namespace rendertest;

TEST_F(RenderTest, ParticlesBeyondTheScreenDrawIntoATargetThatReachesThem) {
  ParticleConfig c;
  c.maxParticles = 1;
  c.emissionRate = 1000;
  c.life = 10;
  c.startSize = 40;
  c.endColor = c.startColor;  // opaque white all life long
  struct Case {
    const char* name;
    Vec2 at;  // in the target's points
  } cases[] = {{"beyond the screen's right", Vec2(900, 200)}, {"beyond its top", Vec2(300, 540)},
               {"beyond both", Vec2(920, 550)}, {"inside the screen too", Vec2(200, 100)}};
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    RenderTexture* rt = RenderTexture::create(1000, 600);
    ASSERT_TRUE(rt);
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(c, nullptr));
    ps->setPosition(tc.at);
    ps->update(0.01f);
    ASSERT_EQ(ps->getParticleCount(), 1);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(ps.get());
    rt->end();
    // Shown at half size centred on the screen: target point p lands on (150, 90) + p / 2.
    rt->setPosition(400, 240);
    rt->setScale(0.5f);
    scene->addChild(rt);
    frames(1);
    EXPECT_TRUE(colorNear(at(150 + tc.at.x / 2, 90 + tc.at.y / 2), kWhite));
    EXPECT_TRUE(colorNear(at(150 + tc.at.x / 2 + 20, 90 + tc.at.y / 2), kBack));
    rt->removeFromParent();
  }
}
