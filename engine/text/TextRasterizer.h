// Text to pixels: UTF-8 through SDL_ttf into a straight-alpha RGBA image, laid out in an
// optional box with horizontal and vertical alignment and word (or, for CJK, character)
// wrapping. Labels keep the image and re-rasterise only when the text or its style changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
  std::string fontName = "Helvetica";
  float fontSize = 12;
  Size dimensions;  // 0 width: one line per paragraph, as wide as it is; 0 height: as tall as the lines
  TextHAlignment hAlign = TextHAlignment::LEFT;
  TextVAlignment vAlign = TextVAlignment::TOP;
  Color4B fill = Color4B(255, 255, 255, 255);  // white by default: labels tint it with their colour
  float outline = 0;                           // outline width in points, 0 for none
  Color4B outlineColor = Color4B(0, 0, 0, 255);
  bool operator==(const TextStyle& o) const {
    return fontName == o.fontName && fontSize == o.fontSize && dimensions == o.dimensions &&
           hAlign == o.hAlign && vAlign == o.vAlign && fill == o.fill && outline == o.outline &&
           outlineColor == o.outlineColor;
  }
  bool operator!=(const TextStyle& o) const { return !(*this == o); }
};

struct TextBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first, straight alpha
  int lineCount = 0;
  bool empty() const { return width == 0 || height == 0; }
};

// Where a text goes under a style: its lines and the picture's size (W by H, capped).
struct TextLayout {
  std::vector<std::string> lines;
  int W = 0, H = 0;
  int skip = 0, lineH = 0, textH = 0, ol = 0;
  bool valid = false;  // made by measure()
};

class TextRasterizer {
 public:
  // False only when no font could be opened; an empty text gives an empty bitmap and true.
  static bool render(const std::string& utf8, const TextStyle& style, TextBitmap& out);
  // The same with the layout measure() gave for this very text and style (not laid out again).
  static bool render(const std::string& utf8, const TextStyle& style, const TextLayout* laidOut, TextBitmap& out);
  // The layout render() uses, with the picture's size, without rasterising; false when no font
  // opens (the size is then 0 by 0, as render's picture would be).
  static bool measure(const std::string& utf8, const TextStyle& style, TextLayout& out);
  // The lines the text breaks into under the style (wrapping at dimensions.width).
  static std::vector<std::string> layoutLines(const std::string& utf8, const TextStyle& style);
  // Width and height in points of one line of text.
  static Size measureLine(const std::string& utf8, const TextStyle& style);
  static float lineHeight(const TextStyle& style);

  // How many times render() has rasterised anything since start (for tests and benchmarks).
  static uint64_t renderCount();
  static void closeFonts();  // drops the cached font handles
  static size_t openFontCount();  // font handles held now (a size and outline each, at most 32)
};

}  // namespace engine
