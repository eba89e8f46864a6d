// Seas: three backgrounds per scene ("bg_%d_frame.jpg", stored turned to 480 by 800) and the
// two frames of the tide's wave.
#include <cmath>

#include "gen.h"

namespace artgen {

namespace {

// Paints the sea backgrounds in code on an upright 800 by 480 canvas, and the surf frames of the
// wave. seaPicture takes a scene's colours and paints from back to front: water, light, far hills,
// scenery, haze, floor, bubbles and vignette. The helpers draw on the one cairo context it passes
// them, and those that take the Rng draw from one shared sequence. Adding, removing or reordering
// a random draw therefore changes what is painted after it in that picture. registerSea turns the
// finished pictures on their side and stores them as JPEG.
struct SeaLook {
  const char* name;
  // Colours are 0xRRGGBB. top and bottom make the water gradient, floor and floorDark the sea bed,
  // and deco1 and deco2 tint scenery in the scenes that use them.
  uint32_t top, bottom, floor, floorDark, deco1, deco2;
};

// Rows are looked up by scene - 1, so their order must match the cases in seaPicture: the sixth
// row colours case 6, which draws the vents.
const SeaLook kSeas[kSceneCount] = {
    {"coral reef", 0x48D6F4, 0x0A5AA8, 0xF2D9A0, 0xC8A060, 0xFF6A8A, 0xFFA040},
    {"kelp forest", 0x5AD0B0, 0x0A4656, 0x9A8A60, 0x5A4A30, 0x3AA040, 0x8A7A20},
    {"sunken ship", 0x5AA0D0, 0x0E2C48, 0xC8B890, 0x7A6A50, 0x6A4A30, 0x3A2A1A},
    {"tropical lagoon", 0x70F4E8, 0x0CA0B8, 0xFFF4D0, 0xE0C890, 0xFF8A60, 0x40D080},
    {"ice sea", 0xD0F6FF, 0x2C6AB0, 0xF0FAFF, 0xA8C8E0, 0xE8FAFF, 0x90C8F0},
    {"volcanic vents", 0x9A5040, 0x1E0810, 0x3A2A2A, 0x1A1010, 0xFF6A20, 0xFFC040},
    {"deep trench", 0x1C4A8A, 0x020A1E, 0x1A2A40, 0x0A1020, 0x40FFE0, 0xA060FF},
    {"pearl palace", 0xC8B8F8, 0x3A2A7A, 0xE8E0F8, 0xA898D0, 0xFFFFFF, 0xF0D8FF},
    {"storm sea", 0x7A8E9E, 0x14222C, 0x5A6460, 0x2A3430, 0x8AA0A8, 0xC8D8E0},
    {"dragon palace", 0x40B0D0, 0x0A2A60, 0xE8C880, 0xA07830, 0xE03020, 0xFFD040},
};

// Fills a rolling ridge from side to side and down to the bottom edge. End points lie within amp
// of base, and smaller y is higher.
void hills(cairo_t* cr, Rng& rng, double base, double amp, int bumps, RGB top, RGB bottom) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 480);
  double y0 = base + rng.range(-amp, amp);
  cairo_line_to(cr, 0, y0);
  for (int i = 0; i < bumps; ++i) {
    // Splits the width evenly: with 4 bumps a span is 200 wide.
    double x0 = 800.0 * i / bumps, x1 = 800.0 * (i + 1) / bumps;
    double y1 = base + rng.range(-amp, amp);
    // Both control points are lifted above their end points, so the span bulges upward into a
    // hump.
    cairo_curve_to(cr, x0 + (x1 - x0) * 0.4, y0 - amp * rng.range(0.2, 1.0), x0 + (x1 - x0) * 0.6,
                   y1 - amp * rng.range(0.2, 1.0), x1, y1);
    // The next span starts where this one ended, which keeps the ridge unbroken.
    y0 = y1;
  }
  cairo_line_to(cr, 800, 480);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, base - amp, 0, 480);
  addStop(g, 0, top);
  addStop(g, 1, bottom);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Grows a branching coral up from (x, y). s scales lengths and line widths together.
void coral(cairo_t* cr, Rng& rng, double x, double y, double s, RGB c) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // A std::function lets the lambda call itself by name. Capturing by reference is fine because it
  // runs only inside this call.
  std::function<void(double, double, double, double, int)> branch = [&](double bx, double by, double ang,
                                                                       double len, int depth) {
    // The sine is subtracted because y grows downward, so an angle of pi / 2 points up.
    double ex = bx + std::cos(ang) * len, ey = by - std::sin(ang) * len;
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, ex, ey);
    // Strokes a dark line first and a thinner coloured one over the same path. At s = 1 and depth
    // 3 the widths are 6.4 and 4.4, leaving a rim of 1 on both sides.
    cairo_set_line_width(cr, s * (depth + 1) * 1.6);
    setRGB(cr, darken(c, 0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * (depth + 1) * 1.1);
    setRGB(cr, c);
    cairo_stroke(cr);
    // Starting at depth 3 gives 1 + 2 + 4 + 8 = 15 segments, and the last 8 end in a light tip.
    // Raising the depth by one roughly doubles the work.
    if (depth > 0) {
      branch(ex, ey, ang + rng.range(0.25, 0.6), len * 0.75, depth - 1);
      branch(ex, ey, ang - rng.range(0.25, 0.6), len * 0.75, depth - 1);
    } else {
      cairo_arc(cr, ex, ey, s * 1.3, 0, 2 * M_PI);
      setRGB(cr, lighten(c, 0.4));
      cairo_fill(cr);
    }
  };
  branch(x, y, M_PI / 2, 26 * s, 3);
}

// Draws a tapering blade from a base at y to a tip at (x + sway, y - h): one curve goes up the
// left side and the other comes down the right.
void kelp(cairo_t* cr, Rng& rng, double x, double y, double h, RGB c) {
  cairo_new_path(cr);
  double sway = rng.range(-30, 30), w = rng.range(7, 12);
  cairo_move_to(cr, x - w / 2, y);
  cairo_curve_to(cr, x - w + sway * 0.3, y - h * 0.3, x + sway - w, y - h * 0.7, x + sway, y - h);
  cairo_curve_to(cr, x + sway + w, y - h * 0.7, x + w + sway * 0.3, y - h * 0.3, x + w / 2, y);
  cairo_close_path(cr);
  setRGB(cr, c, 0.9);
  cairo_fill_preserve(cr);
  setRGB(cr, darken(c, 0.5), 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int i = 1; i < 6; ++i) {  // leaves
    double t = i / 6.0;
    // Squaring t follows the bend, which is weak near the root: with a sway of 30, the middle leaf
    // moves 7.5 sideways.
    double lx = x + sway * t * t, ly = y - h * t;
    cairo_save(cr);
    cairo_translate(cr, lx, ly);
    cairo_rotate(cr, (i % 2 ? -0.8 : 0.8) + sway * 0.005);
    // Under this scale the unit circle becomes an 18 by 6 ellipse. The path keeps that shape after
    // the restore, and the fill then uses the normal coordinates.
    cairo_scale(cr, 18, 6);
    // The centre is 0.9 * 18 = 16.2 out from the stem, less than the half length of 18, so the
    // leaf overlaps the blade and looks attached.
    cairo_arc(cr, i % 2 ? -0.9 : 0.9, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRGB(cr, lighten(c, 0.15), 0.85);
    cairo_fill(cr);
  }
}

void rock(cairo_t* cr, Rng& rng, double x, double y, double r, RGB c) {
  cairo_new_path(cr);
  int n = 9;
  for (int i = 0; i <= n; ++i) {
    // Angles from pi to 2 pi trace the upper half only. Ten jittered points make the rough top,
    // and closing the path gives the flat base at y.
    double a = M_PI + M_PI * i / n;
    double rr = r * rng.range(0.8, 1.1);
    double px = x + std::cos(a) * rr * 1.3, py = y + std::sin(a) * rr * 0.8;
    if (i == 0) cairo_move_to(cr, px, py);
    else cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(x - r, y - r, x + r, y);
  addStop(g, 0, lighten(c, 0.25));
  addStop(g, 1, darken(c, 0.35));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(c, 0.6));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void shipwreck(cairo_t* cr, double x, double y, double s, RGB wood) {
  cairo_save(cr);
  // Moving to (x, y) before rotating and scaling makes the hull tilt and grow around that point.
  // The shapes below use the wreck's own coordinates, and line widths scale too.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.12);
  cairo_scale(cr, s, s);
  cairo_new_path(cr);
  cairo_move_to(cr, -150, -40);
  cairo_line_to(cr, 150, -60);
  cairo_curve_to(cr, 140, 0, 100, 20, 60, 25);
  cairo_line_to(cr, -110, 25);
  cairo_curve_to(cr, -140, 10, -150, -20, -150, -40);
  cairo_close_path(cr);
  setRGB(cr, wood);
  cairo_fill_preserve(cr);
  setRGB(cr, darken(wood, 0.6));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.5);
  // The planks collect in one path and are drawn by the single stroke after the loop, in the dark
  // colour still set from the hull outline.
  for (int i = 0; i < 4; ++i) {  // planks
    cairo_move_to(cr, -145 + i * 4, -30 + i * 14);
    cairo_line_to(cr, 140 - i * 15, -50 + i * 17);
  }
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {  // portholes
    cairo_arc(cr, -80 + i * 60, -20 - i * 4, 7, 0, 2 * M_PI);
    setRGB(cr, darken(wood, 0.75));
    cairo_fill(cr);
  }
  cairo_move_to(cr, -20, -45);  // broken mast
  cairo_line_to(cr, -40, -190);
  cairo_line_to(cr, -28, -185);
  cairo_line_to(cr, -8, -47);
  cairo_close_path(cr);
  setRGB(cr, darken(wood, 0.15));
  cairo_fill(cr);
  cairo_restore(cr);
}

void iceberg(cairo_t* cr, Rng& rng, double x, double y, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - 90 * s, y);
  double px = x - 90 * s;
  int n = 6;
  for (int i = 1; i <= n; ++i) {
    px = x - 90 * s + 180 * s * i / n;
    // The sine makes the middle peaks tallest: at s = 1 the point i = 3 rises 60 to 160, but i = 1
    // only 30 to 80. The last point is set to y so that the base is level.
    double py = (i == n) ? y : y - s * rng.range(60, 160) * std::sin(M_PI * i / n);
    cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(x - 90 * s, y - 160 * s, x + 90 * s, y);
  addStop(g, 0, hex(0xFFFFFF));
  addStop(g, 1, hex(0x8AC4F0));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, hex(0x3A7AB0));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// A dark chimney that narrows from 68 wide at the base to 20 at the mouth, where the glow sits.
void vent(cairo_t* cr, Rng& rng, double x, double y, double h, RGB glow) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - 34, y);
  cairo_curve_to(cr, x - 20, y - h * 0.5, x - 14, y - h * 0.8, x - 10, y - h);
  cairo_line_to(cr, x + 10, y - h);
  cairo_curve_to(cr, x + 14, y - h * 0.8, x + 20, y - h * 0.5, x + 34, y);
  cairo_close_path(cr);
  setRGB(cr, hex(0x2A1A18));
  cairo_fill_preserve(cr);
  setRGB(cr, hex(0x0A0505));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  radialGlow(cr, x, y - h, 26, glow, 0.9);
  for (int i = 0; i < 6; ++i) {  // rising smoke puffs
    // Puffs rise, drift right, swell and fade. The last one is 160 above the mouth with radius 30
    // and alpha 0.10; more than seven puffs would bring the alpha down to zero.
    double py = y - h - 20 - i * 28, px = x + rng.range(-10, 10) + i * 3;
    cairo_arc(cr, px, py, 10 + i * 4, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.25, 0.18, 0.18, 0.35 - i * 0.05);
    cairo_fill(cr);
  }
}

void pillar(cairo_t* cr, double x, double y, double h, RGB c) {
  // The gradient runs across the shaft with its highlight left of the middle, which makes a flat
  // rectangle look round.
  cairo_pattern_t* g = cairo_pattern_create_linear(x - 18, 0, x + 18, 0);
  addStop(g, 0, darken(c, 0.25));
  addStop(g, 0.4, lighten(c, 0.4));
  addStop(g, 1, darken(c, 0.35));
  cairo_rectangle(cr, x - 16, y - h, 32, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The capital is wider than the shaft and reaches 2 below its top, so there is no gap between
  // them.
  cairo_rectangle(cr, x - 24, y - h - 12, 48, 14);
  setRGB(cr, lighten(c, 0.2));
  cairo_fill_preserve(cr);
  setRGB(cr, darken(c, 0.5));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The shaft path was used up by its fill, so it is laid again for the outline, in the colour and
  // width set for the capital.
  cairo_rectangle(cr, x - 16, y - h, 32, h);
  cairo_stroke(cr);
}

void pagoda(cairo_t* cr, double x, double y, double s, RGB roof, RGB wall) {
  RGB gold = hex(0xFFD040);
  // Storeys go from the bottom up, so a wall is painted over the roof peak below it. At s = 1 the
  // widths are 130, 100 and 70, with floors 56 apart.
  for (int k = 0; k < 3; ++k) {
    double w = (130 - k * 30) * s, hy = y - k * 56 * s, wh = 40 * s;
    // wall with red columns and lit windows
    cairo_rectangle(cr, x - w * 0.36, hy - wh, w * 0.72, wh);
    setRGB(cr, wall);
    cairo_fill_preserve(cr);
    setRGB(cr, darken(wall, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The storeys have 4, 3 and 2 bays. The column loop includes both ends, so it draws one more
    // column than there are bays.
    int cols = 4 - k;
    for (int c = 0; c <= cols; ++c) {
      double cx = x - w * 0.36 + w * 0.72 * c / cols;
      cairo_rectangle(cr, cx - 2.5 * s, hy - wh, 5 * s, wh);
      setRGB(cr, hex(0xC02A1A));
      cairo_fill(cr);
    }
    for (int c = 0; c < cols; ++c) {
      // Adding 0.5 centres a window between two neighbouring columns.
      double cx = x - w * 0.36 + w * 0.72 * (c + 0.5) / cols;
      roundRect(cr, cx - 5 * s, hy - wh * 0.75, 10 * s, wh * 0.5, 4 * s);
      setRGB(cr, hex(0xFFE8A0), 0.9);
      cairo_fill(cr);
    }
    // eaves curving up at the tips, edged in gold
    double ey = hy - wh;
    cairo_new_path(cr);
    // The roof outline starts at the raised left tip, runs along the low edge to the right tip and
    // returns over the ridge, 30 * s above the wall.
    cairo_move_to(cr, x - w * 0.72, ey - 14 * s);
    cairo_curve_to(cr, x - w * 0.55, ey - 2 * s, x - w * 0.45, ey + 2 * s, x - w * 0.38, ey + 2 * s);
    cairo_line_to(cr, x + w * 0.38, ey + 2 * s);
    cairo_curve_to(cr, x + w * 0.45, ey + 2 * s, x + w * 0.55, ey - 2 * s, x + w * 0.72, ey - 14 * s);
    cairo_curve_to(cr, x + w * 0.45, ey - 10 * s, x + w * 0.25, ey - 22 * s, x, ey - 30 * s);
    cairo_curve_to(cr, x - w * 0.25, ey - 22 * s, x - w * 0.45, ey - 10 * s, x - w * 0.72, ey - 14 * s);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, ey - 30 * s, 0, ey + 2 * s);
    addStop(g, 0, lighten(roof, 0.25));
    addStop(g, 1, darken(roof, 0.2));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRGB(cr, gold);
    cairo_set_line_width(cr, 2.5 * s);
    cairo_stroke(cr);
  }
  // a pearl finial on top
  double ty = y - 2 * 56 * s - 40 * s - 30 * s;
  // ty equals y - 182 * s: two floors of 56, a wall of 40 and a roof of 30. It is the ridge of the
  // top roof, so changes to those sizes in the loop must be repeated in ty.
  cairo_move_to(cr, x, ty);
  cairo_line_to(cr, x, ty - 16 * s);
  setRGB(cr, gold);
  cairo_set_line_width(cr, 3 * s);
  cairo_stroke(cr);
  radialGlow(cr, x, ty - 20 * s, 16 * s, hex(0xFFF4C0), 0.9);
  cairo_arc(cr, x, ty - 20 * s, 6 * s, 0, 2 * M_PI);
  setRGB(cr, hex(0xFFFFFF));
  cairo_fill(cr);
}

void anemone(cairo_t* cr, Rng& rng, double x, double y, double s, RGB c) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  int n = 9;
  for (int i = 0; i < n; ++i) {
    // Spreads nine tentacles from 27 to 153 degrees. The cosine is subtracted, so they are drawn
    // from left to right.
    double a = M_PI * (0.15 + 0.7 * i / (n - 1));
    double len = s * rng.range(22, 34);
    double ex = x - std::cos(a) * len, ey = y - std::sin(a) * len;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - std::cos(a) * len * 0.5 + rng.range(-4, 4), y - std::sin(a) * len * 0.6, ex, ey + 4, ex, ey);
    // The dark wide stroke under the coloured one leaves a rim of s on both sides.
    cairo_set_line_width(cr, s * 6.5);
    setRGB(cr, darken(c, 0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 4.5);
    setRGB(cr, c);
    cairo_stroke(cr);
    cairo_arc(cr, ex, ey, s * 3, 0, 2 * M_PI);
    setRGB(cr, lighten(c, 0.5));
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Half a unit circle scaled to 32 * s by 7 * s makes the foot. It is painted last to cover the
  // point where the tentacles meet.
  cairo_scale(cr, s * 16, s * 7);
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_restore(cr);
  setRGB(cr, darken(c, 0.25));
  cairo_fill(cr);
}

void sideWalls(cairo_t* cr, Rng& rng, RGB c, double reach) {
  for (int side = 0; side < 2; ++side) {
    cairo_new_path(cr);
    // x0 and dir mirror the same code: the left wall grows right from 0, the right wall grows left
    // from 800.
    double x0 = side ? 800 : 0, dir = side ? -1 : 1;
    cairo_move_to(cr, x0, 0);
    for (int i = 0; i <= 8; ++i) {
      double y = 480.0 * i / 8;
      // The last factor goes from 0.5 at the top to 1 at the bottom, so the walls close in with
      // depth. With a reach of 90 they stand out 18 to 45 at the top and 36 to 90 at the bottom.
      cairo_line_to(cr, x0 + dir * reach * rng.range(0.4, 1.0) * (0.5 + 0.5 * i / 8.0), y);
    }
    cairo_line_to(cr, x0, 480);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + dir * reach, 0);
    addStop(g, 0, darken(c, 0.3));
    addStop(g, 1, c);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void jelly(cairo_t* cr, double x, double y, double r, RGB c) {
  // The halo is painted first so that the translucent bell and tentacles lie over it.
  radialGlow(cr, x, y, r * 2.2, c, 0.35);
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, M_PI, 2 * M_PI);
  // Closes the half circle with an underside that sags slightly below y.
  cairo_curve_to(cr, x + r, y + r * 0.3, x - r, y + r * 0.3, x - r, y);
  setRGB(cr, lighten(c, 0.3), 0.75);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  for (int k = 0; k < 4; ++k) {
    // Four tentacles spaced 0.4 * r apart hang from -0.6 * r to 0.6 * r, inside the rim, and share
    // the stroke after the loop.
    double tx = x - r * 0.6 + k * r * 0.4;
    cairo_move_to(cr, tx, y + r * 0.2);
    cairo_curve_to(cr, tx + 4, y + r, tx - 4, y + r * 1.6, tx, y + r * 2.4);
  }
  setRGB(cr, c, 0.6);
  cairo_stroke(cr);
}

}  // namespace

// scene counts from 1 and variant runs from 0 to 2. The variant shifts the light, the floor height
// and the placing of large scenery.
CanvasPtr seaPicture(int scene, int variant) {
  // The modulo wraps the colours only. The switch below tests scene itself, so a number without a
  // case gets water and floor but no scenery.
  const SeaLook& S = kSeas[(scene - 1) % kSceneCount];
  // Gives each scene and variant a seed of its own: scene 2, variant 1 yields 262 + 17 + 5 = 284.
  // Variants add at most 34, less than the step of 131 between scenes.
  Rng rng(uint64_t(scene) * 131 + uint64_t(variant) * 17 + 5);
  auto c = std::make_unique<Canvas>(800, 480);
  cairo_t* cr = c->cr();
  RGB top = hex(S.top), bot = hex(S.bottom);
  if (variant == 1) top = lighten(top, 0.12);
  if (variant == 2) bot = darken(bot, 0.25);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 480);
  addStop(g, 0, top);
  addStop(g, 1, bot);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);

  // light shafts from the surface; the variant turns them
  double slant = (variant - 1) * 0.25;
  for (int i = 0; i < 7; ++i) {
    double x = rng.range(-100, 900), w = rng.range(25, 80);
    cairo_new_path(cr);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + w, 0);
    // A shaft is 2.2 times as wide at the foot as at the surface, and variants 0, 1 and 2 move the
    // foot by -100, 0 and 100.
    cairo_line_to(cr, x + w * 2.2 + slant * 400, 480);
    cairo_line_to(cr, x + slant * 400, 480);
    cairo_close_path(cr);
    cairo_pattern_t* lg = cairo_pattern_create_linear(0, 0, 0, 420);
    // Scene 7 is the dark trench, so its shafts are much fainter. They fade out at 420, above the
    // bottom edge.
    cairo_pattern_add_color_stop_rgba(lg, 0, 1, 1, 1, scene == 7 ? 0.05 : 0.16);
    cairo_pattern_add_color_stop_rgba(lg, 1, 1, 1, 1, 0);
    cairo_set_source(cr, lg);
    cairo_fill(cr);
    cairo_pattern_destroy(lg);
  }
  // caustic ripples near the surface
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 40; ++i) {
    double x = rng.range(0, 800), y = rng.range(0, 120), w = rng.range(20, 50);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + w * 0.3, y - 6, x + w * 0.7, y + 6, x + w, y);
    // Ripples fade with depth. y stays below 140, so the alpha remains positive, about 0.017 at
    // 120.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12 * (1 - y / 140));
    cairo_stroke(cr);
  }
  // distant silhouettes: far hills in the water colour
  hills(cr, rng, 360 + variant * 8, 30, 5, mix(bot, top, 0.35), mix(bot, top, 0.2));

  RGB d1 = hex(S.deco1), d2 = hex(S.deco2), fl = hex(S.floor), fd = hex(S.floorDark);
  // The floor line is at 410, 420 or 430. Scenery below is based slightly under it, and the floor
  // is painted later over its feet.
  double floorY = 410 + variant * 10;
  switch (scene) {
    case 1:
      for (int i = 0; i < 7; ++i) coral(cr, rng, rng.range(0, 800), floorY + 12, rng.range(1.0, 1.7), i % 2 ? d1 : d2);
      for (int i = 0; i < 4; ++i) anemone(cr, rng, rng.range(0, 800), floorY + 18, rng.range(0.9, 1.3), hex(0xC050E0));
      break;
    case 2:
      for (int i = 0; i < 14; ++i) kelp(cr, rng, rng.range(0, 800), floorY + 20, rng.range(200, 420), i % 3 ? d1 : d2);
      for (int i = 0; i < 4; ++i) rock(cr, rng, rng.range(0, 800), floorY + 22, rng.range(25, 45), hex(0x6A6050));
      break;
    case 3:
      sideWalls(cr, rng, mix(hex(S.bottom), hex(0x203040), 0.5), 70);
      // The wreck moves right and shrinks with the variant: 200 at full size, then 400 at 0.88 and
      // 600 at 0.76.
      shipwreck(cr, 200 + variant * 200, floorY + 5, 1.0 - variant * 0.12, hex(0x7A5A3A));
      for (int i = 0; i < 4; ++i) kelp(cr, rng, rng.range(0, 800), floorY + 20, rng.range(80, 160), hex(0x3A7A40));
      for (int i = 0; i < 2; ++i) anemone(cr, rng, rng.range(0, 800), floorY + 18, 1.0, hex(0xF08A50));
      break;
    case 4:
      for (int i = 0; i < 10; ++i) kelp(cr, rng, rng.range(0, 800), floorY + 20, rng.range(50, 110), d2);
      for (int i = 0; i < 5; ++i) coral(cr, rng, rng.range(0, 800), floorY + 12, rng.range(0.9, 1.4), d1);
      for (int i = 0; i < 3; ++i) anemone(cr, rng, rng.range(0, 800), floorY + 18, 1.1, hex(0xFFD040));
      break;
    case 5:
      // Bergs stand 280 apart, and the variant shifts the whole row by 40.
      for (int i = 0; i < 3; ++i) iceberg(cr, rng, 120 + i * 280 + variant * 40, floorY + 20, rng.range(0.8, 1.4));
      break;
    case 6:
      sideWalls(cr, rng, hex(0x2A1414), 60);
      for (int i = 0; i < 3; ++i) vent(cr, rng, 140 + i * 260 + variant * 50, floorY + 10, rng.range(110, 170), d1);
      for (int i = 0; i < 3; ++i) rock(cr, rng, rng.range(0, 800), floorY + 22, rng.range(30, 55), hex(0x3A2A2A));
      break;
    case 7:
      // The walls come first so that the plankton and jellies glow in front of them.
      sideWalls(cr, rng, hex(0x08142A), 90);
      for (int i = 0; i < 60; ++i) {  // glowing plankton
        double x = rng.range(0, 800), y = rng.range(60, 460);
        radialGlow(cr, x, y, rng.range(3, 9), i % 2 ? d1 : d2, 0.8);
      }
      for (int i = 0; i < 4; ++i) jelly(cr, rng.range(80, 720), rng.range(80, 300), rng.range(12, 22), i % 2 ? d1 : d2);
      for (int i = 0; i < 3; ++i) anemone(cr, rng, rng.range(0, 800), floorY + 18, 1.0, hex(0x30C8B0));
      break;
    case 8:
      // Heights alternate between 180 and 240, so the row of pillars looks less regular.
      for (int i = 0; i < 5; ++i) pillar(cr, 80 + i * 160 + variant * 30, floorY + 10, 180 + (i % 2) * 60, hex(0xE8DCFF));
      for (int i = 0; i < 4; ++i) jelly(cr, rng.range(80, 720), rng.range(60, 200), rng.range(10, 16), hex(0xFFD0F0));
      break;
    case 9: {
      // lightning seen through the surface, and tall sea stacks
      double lx = 150 + variant * 250;
      cairo_move_to(cr, lx, 0);
      double yy = 0, xx = lx;
      // Steps of 15 to 30 take the bolt past 150 in about five to ten jagged segments, drawn as
      // one line.
      while (yy < 150) {
        yy += rng.range(15, 30);
        xx += rng.range(-18, 18);
        cairo_line_to(cr, xx, yy);
      }
      cairo_set_source_rgba(cr, 0.9, 0.95, 1, 0.5);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      radialGlow(cr, lx, 0, 160, hex(0xD8E8FF), 0.25);
      for (int i = 0; i < 2; ++i) {
        // One stack falls in the left part and one in the right, which leaves the middle open for
        // the bolt and the fish.
        double x = i == 0 ? rng.range(40, 200) : rng.range(560, 760), w = rng.range(50, 80), ht = rng.range(160, 240);
        cairo_new_path(cr);
        cairo_move_to(cr, x - w, floorY + 20);
        cairo_curve_to(cr, x - w * 0.8, floorY - ht * 0.6, x - w * 0.4, floorY - ht, x, floorY - ht);
        cairo_curve_to(cr, x + w * 0.4, floorY - ht, x + w * 0.8, floorY - ht * 0.5, x + w, floorY + 20);
        cairo_close_path(cr);
        cairo_pattern_t* g2 = cairo_pattern_create_linear(x - w, 0, x + w, 0);
        addStop(g2, 0, hex(0x5A6A70));
        addStop(g2, 1, hex(0x1E282C));
        cairo_set_source(cr, g2);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g2);
        setRGB(cr, hex(0x101618));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
    }
      // Still case 9. The braces above close the scope of its initialised variables, which the
      // jump to case 10 could not otherwise pass.
      sideWalls(cr, rng, hex(0x2A3436), 80);
      for (int i = 0; i < 6; ++i) rock(cr, rng, rng.range(0, 800), floorY + 25, rng.range(40, 90), hex(0x4A5458));
      for (int i = 0; i < 6; ++i) kelp(cr, rng, rng.range(0, 800), floorY + 20, rng.range(60, 140), hex(0x4A6A50));
      break;
    case 10:
      pagoda(cr, 260 + variant * 140, floorY + 10, 1.2, d1, hex(0x8A2A1A));
      for (int i = 0; i < 5; ++i) coral(cr, rng, rng.range(0, 800), floorY + 12, rng.range(0.9, 1.4), d2);
      break;
  }
  // water haze over the scenery keeps it behind the fish
  setRGB(cr, mix(bot, top, 0.5), 0.2);
  // Paints the whole canvas, so it must come after the scenery and before the floor, which keeps
  // its full colour.
  cairo_paint(cr);
  // the floor itself
  hills(cr, rng, floorY, 16, 4, fl, fd);
  // pebbles, shells and starfish on the floor
  for (int i = 0; i < 30; ++i) {
    // Starting 20 below floorY keeps the pebbles on the sea bed and off the ridge line.
    double x = rng.range(0, 800), y = rng.range(floorY + 20, 480);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rng.range(3, 7), rng.range(2, 4));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRGB(cr, darken(fl, rng.range(0.1, 0.4)), 0.8);
    cairo_fill(cr);
  }
  // The vents and the trench get no starfish; elsewhere there are 2, 3 or 4 depending on the
  // variant.
  if (scene != 7 && scene != 6) {
    for (int i = 0; i < 2 + variant; ++i) {
      star(cr, rng.range(30, 770), rng.range(floorY + 25, 470), 5, 11, 5, rng.range(0, 1));
      setRGB(cr, i % 2 ? hex(0xFF7A40) : hex(0xFF5A7A));
      cairo_fill_preserve(cr);
      setRGB(cr, hex(0x7A2A1A));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }
  // Comes after the scenery so that it also darkens the bolt and the tops of the walls, fading to
  // nothing at 140.
  if (scene == 9) {  // storm: dark churning surface
    cairo_pattern_t* sg = cairo_pattern_create_linear(0, 0, 0, 140);
    cairo_pattern_add_color_stop_rgba(sg, 0, 0.1, 0.12, 0.16, 0.6);
    cairo_pattern_add_color_stop_rgba(sg, 1, 0.1, 0.12, 0.16, 0);
    cairo_rectangle(cr, 0, 0, 800, 140);
    cairo_set_source(cr, sg);
    cairo_fill(cr);
    cairo_pattern_destroy(sg);
  }
  // bubbles
  for (int i = 0; i < 25; ++i) {
    double x = rng.range(0, 800), y = rng.range(0, 440), r = rng.range(2, 7);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The highlight is offset and sized by r, so small and large bubbles look alike.
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
  }
  // vignette keeps the fish in front
  cairo_pattern_t* v = cairo_pattern_create_radial(400, 240, 200, 400, 240, 520);
  // Clear within 200 of the centre, then darker outward. A corner is about 466 away, which gives
  // an alpha near 0.29.
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  return c;
}

// Wave of the tide: a tall band of surf whose left edge leads.
static CanvasPtr waveFrame(int frame) {
  auto c = std::make_unique<Canvas>(340, 480);
  cairo_t* cr = c->cr();
  // Seeding by frame puts the streaks and foam in different places in the two frames.
  Rng rng(900 + frame);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 340, 0);
  // opaque well past the seam, which runs 30 to 110 points behind the leading edge
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.98);
  cairo_pattern_add_color_stop_rgba(g, 0.1, 0.75, 0.95, 1, 0.97);
  cairo_pattern_add_color_stop_rgba(g, 0.45, 0.3, 0.7, 0.95, 0.93);
  cairo_pattern_add_color_stop_rgba(g, 0.75, 0.2, 0.55, 0.9, 0.5);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.5, 0.85, 0.0);
  cairo_new_path(cr);
  cairo_move_to(cr, 340, 0);
  // Shifts the phase of the leading edge between frames. The outline and the foam both use it, so
  // they move together.
  double ph = frame * 1.3;
  cairo_line_to(cr, 30 + 10 * std::sin(ph), 0);
  for (int i = 1; i <= 12; ++i) {
    double y = 40.0 * i;
    // The twelve joints lie 40 apart, with x between 4 and 40. Control points 20 further left make
    // the surf bulge forward between them.
    double x = 22 + 18 * std::sin(i * 1.1 + ph);
    cairo_curve_to(cr, x - 20, y - 28, x - 20, y - 12, x, y);
  }
  cairo_line_to(cr, 340, 480);
  cairo_close_path(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 26; ++i) {  // streaks of moving water
    double y = rng.range(0, 480), x = rng.range(60, 260), w = rng.range(30, 80);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + w * 0.3, y - 8, x + w * 0.7, y + 8, x + w, y);
    cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.25, 0.5));
    cairo_stroke(cr);
  }
  for (int i = 0; i < 70; ++i) {  // foam
    // Multiplying two random values crowds the foam toward the front. The sine repeats the
    // outline's formula with y / 40 in place of i, so the foam follows the scalloped edge; change
    // both together.
    double y = rng.range(0, 480), x = rng.range(5, 80) * rng.uni() + 10 + 18 * std::sin(y / 40 * 1.1 + ph);
    cairo_arc(cr, x, y, rng.range(3, 11), 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.5, 0.95));
    cairo_fill(cr);
  }
  return c;
}

void registerSea(Registry& r) {
  for (int sc = 1; sc <= kSceneCount; ++sc)
    for (int v = 0; v < 3; ++v) {
      // Numbers the files from 1, three to a scene: scene 1 gives 1 to 3, and scene 4 with variant
      // 2 gives 12.
      int k = (sc - 1) * 3 + v + 1;
      // sc and v are copied into the closure because the loop variables are gone once the loops
      // end.
      r.file(fmt("bg_%d_frame.jpg", k), [sc, v] {
        auto up = seaPicture(sc, v);
        Canvas turned(480, 800);  // stored turned: the game rotates it by -90
        // Moving before turning maps the upright point (u, v) to (480 - v, u): the top left corner
        // lands at (480, 0) and the bottom right at (0, 800). Without the move the picture would
        // fall off the canvas.
        cairo_translate(turned.cr(), 480, 0);
        cairo_rotate(turned.cr(), M_PI / 2);
        cairo_set_source_surface(turned.cr(), up->surface(), 0, 0);
        cairo_paint(turned.cr());
        return encodeJpeg(turned.surface(), 90);
      });
    }
  SheetSpec& s = r.sheet("amingame.plist", "amingame.png");
  // f is captured by value, so the two closures keep their own frame number for the phase and the
  // seed.
  for (int f = 1; f <= 2; ++f) s.frames.push_back({fmt("wave%d.png", f), [f] { return waveFrame(f); }});
}

}  // namespace artgen
