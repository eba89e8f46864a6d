// A TrueType text label: font name, size, optional box with alignment. The text is rasterised
// white at its first draw after a change of text or style and tinted by the node's colour at
// draw time, so setColor and opacity never re-rasterise, setString with the same text does
// nothing, and a label never drawn never rasterises (its size is measured at once).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

class Texture2D;

class LabelTTF : public Node {
 public:
  static LabelTTF* create();
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                          const Size& dimensions, TextHAlignment hAlign,
                          TextVAlignment vAlign = TextVAlignment::TOP);
  bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                      const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                      TextVAlignment vAlign = TextVAlignment::TOP);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontName(const std::string& name);
  const std::string& getFontName() const { return style_.fontName; }
  void setFontSize(float size);
  float getFontSize() const { return style_.fontSize; }
  void setDimensions(const Size& dim);
  const Size& getDimensions() const { return style_.dimensions; }
  void setHorizontalAlignment(TextHAlignment a);
  TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
  void setVerticalAlignment(TextVAlignment a);
  TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
  // A baked outline (the fill stays white so the node colour still tints it).
  void enableOutline(const Color4B& color, float width);

  void setBlendMode(BlendMode b) { blend_ = b; }
  BlendMode getBlendMode() const { return blend_; }
  // The picture of the text, rasterised now if it changed since (null for an empty text).
  Texture2D* getTexture();
  // Times this label rasterised its text (tests and benchmarks check that it stays put).
  int getRasterizeCount() const { return rasterizeCount_; }

  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

 protected:
  LabelTTF() = default;
  ~LabelTTF() override;
  void refresh();    // measures now when text or style changed; the pixels are then due
  void rasterize();  // makes the due pixels

  std::string text_;
  TextStyle style_;
  RefPtr<Texture2D> texture_;
  BlendMode blend_ = BlendMode::Normal;
  bool dirty_ = true;
  bool pixelsDue_ = false;
  TextLayout layout_;  // of the current text and style, kept for the rasterisation
  int rasterizeCount_ = 0;
  float texW_ = 0, texH_ = 0;
  // Kept so a label made before a renderer existed (or drawn by another one) can upload late.
  std::vector<uint8_t> pixels_;
  Renderer* uploadedTo_ = nullptr;
};

}  // namespace engine
