// One skill button: press to pay and start, a dark mask and a sweeping clock while it runs.
#pragma once
#include <functional>
#include <string>

#include "engine/node/Node.h"

namespace engine {
class MenuItemSprite;
class Sprite;
}  // namespace engine

class ButtonProgressTimer;

class SkillButton : public engine::Node {
 public:
  static SkillButton* createSkillButton(float duration, const std::string& mask,
                                        const std::string& normal, const std::string& pressed,
                                        const std::string& disabled, engine::Node* owner,
                                        std::function<void()> onEnd, std::function<void()> onPress);
  void skillClickCallBack();
  void skillCoolDownCallBack();
  void setEnable(bool on);
  void finish();
  bool isRunning() const;

  engine::Node* owner = nullptr;
  std::function<void()> endHandler, pressHandler;
  engine::MenuItemSprite* item = nullptr;
  engine::Sprite* maskSprite = nullptr;
  ButtonProgressTimer* timer = nullptr;
  float duration = 1.0f;
  bool goAhead = true;  // a press handler clears it to refuse
  int buttonId = 0;
};
