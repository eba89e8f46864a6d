// A text label with an outline baked once into a texture: the text is stamped 24 times around
// a circle in the outline colour, then once on top in its own colour.
#pragma once
#include <string>

#include "engine/node/Node.h"
#include "engine/text/TextRasterizer.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class StrokeLabelTTF : public engine::Node {
 public:
  static StrokeLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  static StrokeLabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                                float strokeSize, const engine::Color3B& strokeColor,
                                engine::TextHAlignment hAlign, engine::TextVAlignment vAlign);

  void setString(const std::string& text);
  const std::string& getString() const;
  void setColor(const engine::Color3B& color) override;
  void setAnchorPoint(const engine::Vec2& anchor) override;

  const engine::Vec2& getStrokeAnchor() const { return anchor_; }
  engine::LabelTTF* getLabel() const { return label_.get(); }
  engine::Sprite* getResultSprite() const { return result_; }
  float getStrokeSize() const { return strokeSize_; }
  const engine::Color3B& getStrokeColor() const { return strokeColor_; }
  int getRenderCount() const { return renderCount_; }

 protected:
  StrokeLabelTTF() = default;
  bool initWith(const std::string& text, const std::string& fontName, float fontSize, float strokeSize,
                const engine::Color3B& strokeColor, engine::TextHAlignment hAlign,
                engine::TextVAlignment vAlign);
  void renderStroke();

  engine::RefPtr<engine::LabelTTF> label_;  // drawn into the texture only, never on stage
  float strokeSize_ = 1.0f;
  engine::Color3B strokeColor_ = engine::Color3B(0, 0, 0);
  engine::Vec2 anchor_ = engine::Vec2(0.5f, 0.5f);
  engine::Sprite* result_ = nullptr;  // a child
  int renderCount_ = 0;
};
