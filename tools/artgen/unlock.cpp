// The unlock panels' cards: backgrounds, highlight, corner lights, lock frames and captions
// (the titles and digit strips are with the other banners and strips in menus.cpp). Card
// pictures are drawn 170 by 236, centred on the 180 by 245 card, so image y = 240 - card y.
#include <cmath>

#include "gen.h"

namespace artgen {

namespace {

constexpr int kCardW = 170, kCardH = 236;

// The card's frame with a rounded window cut from top to `windowBottom` (image y), and a
// cream plate below it for the numbers.
CanvasPtr cardBackground(RGB base, double windowBottom, bool window) {
  auto c = std::make_unique<Canvas>(kCardW, kCardH);
  cairo_t* cr = c->cr();
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  roundRect(cr, 2, 2, kCardW - 4, kCardH - 4, 16);
  if (window) roundRect(cr, 14, 8, kCardW - 28, windowBottom - 8, 12);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCardH);
  addStop(g, 0, lighten(base, 0.35));
  addStop(g, 1, darken(base, 0.2));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundRect(cr, 2, 2, kCardW - 4, kCardH - 4, 16);
  setRGB(cr, hex(0x6A3A10));
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  if (window) {
    roundRect(cr, 14, 8, kCardW - 28, windowBottom - 8, 12);
    setRGB(cr, hex(0xFFE070));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // the plate of the numbers
  roundRect(cr, 12, windowBottom + 6, kCardW - 24, kCardH - windowBottom - 18, 10);
  setRGB(cr, hex(0xFFF6E0), 0.95);
  cairo_fill_preserve(cr);
  setRGB(cr, hex(0x9A6A30));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return c;
}

void smallText(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
  TextStyle st;
  st.size = size;
  st.fill = hex(0x7A3A10);
  st.fill2 = hex(0x5A2A00);
  st.outline = hex(0xFFF6E0);
  st.outlineWidth = 1.5;
  st.shadow = false;
  drawText(cr, text, cx, cy, st);
}

// The lock over a card: a veil over the picture and a padlock, closed or springing open.
CanvasPtr lockFrame(bool open) {
  auto c = std::make_unique<Canvas>(kCardW, kCardH);
  cairo_t* cr = c->cr();
  roundRect(cr, 14, 8, kCardW - 28, 92, 12);
  cairo_set_source_rgba(cr, 0.02, 0.05, 0.15, open ? 0.12 : 0.32);
  cairo_fill(cr);
  const double cx = kCardW / 2.0, cy = 56;
  if (open) radialGlow(cr, cx, cy, 50, hex(0xFFF0A0), 0.85);
  cairo_save(cr);
  if (open) {
    // the shackle lifts and turns: drawn as a closed lock moved up and tilted
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.12);
    cairo_translate(cr, -cx, -cy - 4);
  }
  drawPadlock(cr, cx, cy, 2.2);
  cairo_restore(cr);
  if (open)
    for (int k = 0; k < 6; ++k) {
      double a = k * M_PI / 3 + 0.3;
      star(cr, cx + 46 * std::cos(a), cy + 40 * std::sin(a), 4, 7, 2.5);
      setRGB(cr, {1, 1, 0.85});
      cairo_fill(cr);
    }
  return c;
}

}  // namespace

void registerUnlock(Registry& r) {
  SheetSpec& out = r.sheet("outsideMenu.plist", "outsideMenu.png");
  out.frames.push_back({"SceneKaPian_Kuang.png", [] {
    auto c = std::make_unique<Canvas>(186, 250);
    cairo_t* cr = c->cr();
    radialGlow(cr, 93, 125, 130, hex(0xFFE060), 0.35);
    roundRect(cr, 3, 3, 180, 244, 16);
    setRGB(cr, hex(0xFFE060));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    return c;
  }});
  // Scene card: the picture shows through the window above the numbers (card y 94 to 230).
  out.frames.push_back({"SceneUnlock_KaPianBg.png", [] {
    auto c = cardBackground(hex(0x4AA8E8), 146, true);
    cairo_t* cr = c->cr();
    smallText(cr, "需要", 40, 240 - 74, 15);
    drawPearl(cr, 47, 240 - 31, 9);
    return c;
  }});
  // Cannon card: the cannon stands on a light field; multiplier at card y 120, level at 73.
  out.frames.push_back({"PaoUnlock_KaPianBg.png", [] {
    auto c = cardBackground(hex(0xF0A040), 146, false);
    cairo_t* cr = c->cr();
    roundRect(cr, 14, 8, kCardW - 28, 92, 12);
    cairo_pattern_t* g = cairo_pattern_create_radial(85, 60, 8, 85, 60, 80);
    addStop(g, 0, hex(0xFFFBEA));
    addStop(g, 1, hex(0xF8D890));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    smallText(cr, "需要等级", 72, 240 - 73, 15);
    drawPearl(cr, 47, 240 - 34, 9);
    return c;
  }});
  out.frames.push_back({"SceneUnlock_BeiPao.png", [] { return caption("倍炮", 18, {1, 1, 1}, hex(0xFFE070), hex(0x3A1A00)); }});
  out.frames.push_back({"PaoUnlock_BeiPao.png", [] { return caption("倍炮", 20, {1, 1, 1}, hex(0xFFE070), hex(0x3A1A00)); }});
  out.frames.push_back({"KaPIan_LightTop.png", [] {
    auto c = std::make_unique<Canvas>(80, 40);
    radialGlow(c->cr(), 10, 10, 40, {1, 1, 1}, 0.7);
    return c;
  }});
  out.frames.push_back({"KaPian_LightBottom.png", [] {
    auto c = std::make_unique<Canvas>(80, 40);
    radialGlow(c->cr(), 70, 30, 40, {1, 1, 1}, 0.7);
    return c;
  }});
  out.frames.push_back({"CannonKaPian_Lock1.png", [] { return lockFrame(false); }});
  out.frames.push_back({"CannonKaPian_Lock2.png", [] { return lockFrame(true); }});
}

}  // namespace artgen
