// One card of the scene unlock panel (180 by 245): the scene's picture, its price in pearls
// and the multiplier it needs, a lock while the scene is locked, and a pulsing frame while it
// is the selected scene.
#pragma once
#include <string>

#include "engine/ui/TableView.h"

namespace engine {
class LabelAtlas;
class Sprite;
}  // namespace engine

class SceneUnlockCell : public engine::TableViewCell {
 public:
  SceneUnlockCell() = default;
  static SceneUnlockCell* create();
  bool init() override;

  // Shows scene `sceneId` (counted from 0) and highlights the card when it is `selectedId`.
  void setSceneId(int sceneId, int selectedId);
  void startUnlockAnimation();
  // Highlights the card when `idText` ("%d") names its scene, else stops its highlight.
  void startLightAnimation(const std::string& idText);

  int getSceneId() const { return sceneId; }
  int getPrice() const { return price; }
  int getNeedBeishu() const { return needBeishu; }
  bool isAnimating() const { return animating_; }

  int sceneId = -1;
  int price = 0;
  int needBeishu = 0;
  engine::Sprite* highlight = nullptr;
  engine::Sprite* picture = nullptr;
  engine::Sprite* background = nullptr;
  engine::LabelAtlas* beishuLabel = nullptr;
  engine::Sprite* beishuCaption = nullptr;
  engine::LabelAtlas* priceLabel = nullptr;
  engine::Sprite* lock = nullptr;
  engine::Sprite* unlockAnimation = nullptr;

 protected:
  bool animating_ = false;
};
