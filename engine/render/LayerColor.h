// A layer filled with one colour (dialog dimmers, panels, the fade transition's overlay).
// Its colour and opacity are the node's own, so tint and fade actions work on it.
#pragma once
#include "engine/node/Layer.h"
#include "engine/render/Renderer.h"

namespace engine {

class LayerColor : public Layer {
 public:
  static LayerColor* create();  // transparent, window-sized
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
  void changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }
  void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }
  void setBlendMode(BlendMode b) { blend_ = b; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

 protected:
  LayerColor() = default;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
