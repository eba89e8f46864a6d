// The first-play guide's sheet: a glowing frame around the skill row, a pointing hand and the
// captions. The hand points up; the first page turns it to point left at the cannon.
#include <cmath>

#include "gen.h"

namespace artgen {

namespace {

// Drawn from the skill row: six buttons of 74 points from x 278 to 787 around y 435.
constexpr int kFrameW = 530, kFrameH = 86;

CanvasPtr skillFrame() {
  auto c = std::make_unique<Canvas>(kFrameW, kFrameH);
  cairo_t* cr = c->cr();
  for (int pass = 0; pass < 3; ++pass) {  // a soft glow under a bright line
    const double inset = 4 + pass;
    roundRect(cr, inset, inset, kFrameW - 2 * inset, kFrameH - 2 * inset, 20);
    setRGB(cr, hex(0xFFE040), pass == 2 ? 1.0 : 0.3);
    cairo_set_line_width(cr, pass == 2 ? 4 : 8 - 2 * pass);
    cairo_stroke(cr);
  }
  return c;
}

// Drawn in the right two thirds: turned to point left at (520, 55), the empty third goes
// below and keeps the hand clear of the cannon bar.
CanvasPtr pointingHand() {
  auto c = std::make_unique<Canvas>(90, 80);
  cairo_t* cr = c->cr();
  cairo_translate(cr, 30, 0);
  const RGB skin = hex(0xFFDCB8), line = hex(0x7A4A2A);
  // the index finger, up
  roundRect(cr, 22, 4, 14, 44, 7);
  setRGB(cr, skin);
  cairo_fill_preserve(cr);
  setRGB(cr, line);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // the fist with its folded fingers
  roundRect(cr, 10, 34, 42, 30, 10);
  setRGB(cr, skin);
  cairo_fill_preserve(cr);
  setRGB(cr, line);
  cairo_stroke(cr);
  for (int k = 0; k < 2; ++k) {
    cairo_move_to(cr, 38, 42 + 8 * k);
    cairo_line_to(cr, 50, 42 + 8 * k);
  }
  cairo_move_to(cr, 10, 46);
  cairo_curve_to(cr, 2, 44, 4, 34, 14, 36);  // the thumb
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // the cuff
  roundRect(cr, 14, 62, 34, 14, 4);
  setRGB(cr, {1, 1, 1});
  cairo_fill_preserve(cr);
  setRGB(cr, hex(0x1A4A8A));
  cairo_stroke(cr);
  return c;
}

}  // namespace

void registerGuide(Registry& r) {
  SheetSpec& gd = r.sheet("newguide.plist", "newguide.pvr.ccz");
  const RGB fill = {1, 1, 1}, fill2 = hex(0xFFE070), outline = hex(0x0A2A5A);
  gd.frames.push_back({"guide_kuang.png", [] { return skillFrame(); }});
  gd.frames.push_back({"guide_0.png", [=] { return caption("点击屏幕任意位置发射炮弹", 22, fill, fill2, outline); }});
  // The second page's captions sit side by side at x 640 and 433: each stays under 190 wide.
  gd.frames.push_back({"guide_1.png", [=] { return caption("使用珍珠释放技能", 20, fill, fill2, outline); }});
  gd.frames.push_back({"guide_2.png", [=] { return caption("点击+/-调整炮台倍数", 20, fill, fill2, outline); }});
  gd.frames.push_back({"guide_figure.png", [] { return pointingHand(); }});
}

}  // namespace artgen
