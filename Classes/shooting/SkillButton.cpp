/*
 * Runs one timed skill from press to end. A press calls pressHandler, which may clear goAhead to
 * refuse; otherwise the mask appears and a sweep lasting duration seconds begins. The mask's
 * visibility doubles as the running flag, so whatever shows or hides it also changes what
 * isRunning reports. The natural end of the sweep and an early finish both go through
 * skillCoolDownCallBack, which calls endHandler.
 */
#include "shooting/SkillButton.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shooting/ButtonProgressTimer.h"
#include "shooting/ShootArt.h"

namespace {
constexpr int kTagSweep = 77;
// Gives a blank sprite when the art cannot be found, so the callers need no null check of their
// own.
engine::Sprite* pic(const std::string& n) {
  engine::Sprite* s = ShootArt::sprite(n);
  return s ? s : engine::Sprite::create();
}
}  // namespace

SkillButton* SkillButton::createSkillButton(float duration, const std::string& mask,
                                            const std::string& normal, const std::string& pressed,
                                            const std::string& disabled, engine::Node* owner,
                                            std::function<void()> onEnd,
                                            std::function<void()> onPress) {
  auto* b = engine::createAndInit<SkillButton>();
  b->duration = duration;
  b->owner = owner;
  b->endHandler = std::move(onEnd);
  b->pressHandler = std::move(onPress);
  b->item = engine::MenuItemSprite::create(pic(normal), pic(pressed), pic(disabled),
                                           [b](engine::Ref*) { b->skillClickCallBack(); });
  engine::Menu* menu = engine::Menu::create({b->item});
  menu->setPosition(0, 0);
  b->addChild(menu, 0);
  b->maskSprite = pic(mask);
  b->maskSprite->setVisible(false);
  b->addChild(b->maskSprite, 1);
  b->timer = ButtonProgressTimer::create(pic(normal));
  if (b->timer) {
    b->timer->setVisible(false);
    b->addChild(b->timer, 2);
  }
  return b;
}

bool SkillButton::isRunning() const { return maskSprite->isVisible(); }

void SkillButton::skillClickCallBack() {
  if (isRunning()) return;
  if (pressHandler) pressHandler();
  // A refusal covers this press alone: the flag goes back to true so that the next press is judged
  // afresh.
  if (!goAhead) {
    goAhead = true;
    return;
  }
  maskSprite->setVisible(true);
  if (timer) {
    timer->setVisible(true);
    timer->setType(engine::ProgressTimer::Type::RADIAL);
    auto* sweep = engine::Sequence::create(
        {engine::ProgressFromTo::create(duration, 0, 100),
         engine::CallFunc::create([this] { skillCoolDownCallBack(); })});
    sweep->setTag(kTagSweep);
    timer->runAction(sweep);
  } else {
    // Without a clock picture the skill still lasts its full duration, on a plain timer that
    // finish cancels by the same key.
    scheduleOnce([this](float) { skillCoolDownCallBack(); }, "sweep", duration);
  }
}

void SkillButton::skillCoolDownCallBack() {
  // The mask is hidden before endHandler runs, so the handler already sees the button as idle.
  maskSprite->setVisible(false);
  if (timer) timer->setVisible(false);
  if (endHandler) endHandler();
}

void SkillButton::setEnable(bool on) { item->setEnabled(on); }

void SkillButton::finish() {
  if (!isRunning()) return;
  if (timer) {
    // The sweep must stop before the end callback is called below, or its own CallFunc would end
    // the skill a second time.
    timer->stopActionByTag(kTagSweep);
    timer->setPercentage(100);
  }
  unschedule("sweep");
  skillCoolDownCallBack();
}
