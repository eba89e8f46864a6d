// A nine-slice sprite: the corners keep their size, the edges stretch one way and the centre
// both, so a bar or a panel can take any size (the experience bar grows from 0 to full).
// Narrower than its two side caps, the caps shrink together; at zero size it draws nothing.
#pragma once
#include <string>

#include "engine/node/Node.h"
#include "engine/render/Renderer.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

class SpriteFrame;

class Scale9Sprite : public Node {
 public:
  // capInsets: the centre slice, in the picture's own pixels from its top-left; an empty
  // rectangle takes the middle third each way.
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
  bool initWithTexture(Texture2D* tex, const Rect& rect, bool rotated, const Rect& capInsets);

  void setPreferredSize(const Size& s) { setContentSize(s); }
  Size getPreferredSize() const { return getContentSize(); }
  const Size& getOriginalSize() const { return original_; }
  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return insets_; }
  Texture2D* getTexture() const { return texture_.get(); }
  void setBlendMode(BlendMode b) { blend_ = b; }

  // The nine quads in node space (fewer when some slices have no area); for tests.
  int buildQuads(Quad out[9]) const;
  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

 protected:
  Scale9Sprite() = default;
  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Size original_;
  Rect insets_;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
