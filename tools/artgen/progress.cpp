// Pictures of the daily missions, the daily reward and the package panels that no other
// screen draws: the package's slot tiles, its two strengthening stones and the dark panel their
// description opens on (green text needs a dark ground).
#include <cmath>

#include "gen.h"

namespace artgen {

namespace {

// Draws the package's pictures and adds them as frames to the publicMenu sheet. The tile and the
// panel are built alike: a rounded body with a vertical gradient, a solid border, then a thin
// translucent line inside it. The stones share one drawing function that varies by colours and
// seed. registerProgress stores closures that return a new canvas when they are called.
CanvasPtr slotTile(int w, int h) {
  auto c = std::make_unique<Canvas>(w, h);
  cairo_t* cr = c->cr();
  // An inset of 2 leaves room for the border: half of its width of 3 lies outside the path, ending
  // half a pixel from the edge.
  roundRect(cr, 2, 2, w - 4, h - 4, 10);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(g, 0, hex(0x1E4E7A));
  addStop(g, 1, hex(0x0E2A48));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source pattern, so ours can be released here.
  cairo_pattern_destroy(g);
  setRGB(cr, hex(0x7A3A10));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundRect(cr, 7, 7, w - 14, h - 14, 7);
  setRGB(cr, hex(0x9AD0F8), 0.45);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  return c;
}

CanvasPtr introPanel(int w, int h) {
  auto c = std::make_unique<Canvas>(w, h);
  cairo_t* cr = c->cr();
  roundRect(cr, 2, 2, w - 4, h - 4, 16);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  // An alpha of 0.97 lets a trace of the screen behind show through.
  addStop(g, 0, hex(0x1A3050), 0.97);
  addStop(g, 1, hex(0x0A1628), 0.97);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, hex(0xE0A030));
  // Half of 4 reaches out exactly to the canvas edge from the inset of 2; a wider line would be
  // clipped.
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  roundRect(cr, 9, 9, w - 18, h - 18, 11);
  setRGB(cr, hex(0xFFE8A0), 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  return c;
}

// A rough faceted ore with metal flecks.
CanvasPtr stone(RGB rock, RGB metal, int seed) {
  const int s = 50;
  auto c = std::make_unique<Canvas>(s, s);
  cairo_t* cr = c->cr();
  const double cx = s / 2.0, cy = s / 2.0 + 2;
  const int n = 9;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    // The radius varies between 14.5 and 21.5. The angle steps by 40 degrees, so a * 3 steps by
    // 120 and three radii repeat around the stone; seed shifts which ones.
    const double r = 18 + 3.5 * std::sin(a * 3 + seed);
    const double x = cx + r * std::cos(a), y = cy + 0.85 * r * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  // The inner circle sits up and to the left of the centre, so the light seems to come from there.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 6, cy - 8, 2, cx, cy, 24);
  addStop(g, 0, lighten(rock, 0.35));
  addStop(g, 1, darken(rock, 0.3));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(rock, 0.55));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // facets
  setRGB(cr, lighten(rock, 0.5), 0.5);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, cx - 12, cy - 6);
  cairo_line_to(cr, cx + 2, cy - 12);
  cairo_line_to(cr, cx + 12, cy + 2);
  cairo_stroke(cr);
  // metal flecks
  const double fx[5] = {-8, 6, 10, -3, -12};
  const double fy[5] = {2, -5, 8, 10, -2};
  for (int i = 0; i < 5; ++i) {
    // seed pairs the x offsets with different y offsets: the first fleck is at (6, 2) for seed 1
    // and (10, 2) for seed 2. It must not be negative, since it feeds an array index.
    cairo_arc(cr, cx + fx[(i + seed) % 5], cy + fy[i], 2.2 + (i % 2), 0, 2 * M_PI);
    setRGB(cr, metal);
    cairo_fill_preserve(cr);
    setRGB(cr, lighten(metal, 0.6));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
  return c;
}

}  // namespace

void registerProgress(Registry& r) {
  SheetSpec& pub = r.sheet("publicMenu.plist", "publicMenu.png");
  pub.frames.push_back({"account_fishbg.png", [] { return slotTile(62, 62); }});
  pub.frames.push_back({"property_intro_bg.png", [] { return introPanel(360, 300); }});
  pub.frames.push_back({"package_stone_1.png", [] { return stone(hex(0x8A8A92), hex(0xD8DCE8), 1); }});
  pub.frames.push_back({"package_stone_2.png", [] { return stone(hex(0x8A6A52), hex(0xE89048), 2); }});
}

}  // namespace artgen
