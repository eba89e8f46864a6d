// Shooting: cannons and their base, bullets, nets, coins, praise banners, bombs, skills,
// the task pictures and the play screen's effect frames.
#include <cmath>

#include "gen.h"

namespace artgen {

namespace {

// Indexed by look. drawCannon wraps its index with % 6, but the bullet loop in registerShooting
// reads entries 0 to 5 directly, so the table must keep six entries.
const RGB kLookColour[6] = {hex(0x808890), hex(0x3A8AF0), hex(0x30C070), hex(0xF0B020), hex(0xB040F0), hex(0xF04020)};

// Cannon pointing up; the pivot is 29 points above the bottom of the picture.
CanvasPtr drawCannon(int look, int frame, bool locked) {
  const int W = 96, H = 128;
  auto c = std::make_unique<Canvas>(W, H);
  cairo_t* cr = c->cr();
  // Locking swaps both colours for greys, so a locked cannon keeps its look through its shape
  // alone. The barrel count, width and length below still depend on look.
  RGB col = locked ? RGB{0.55, 0.55, 0.6} : kLookColour[look % 6];
  RGB metal = locked ? RGB{0.6, 0.6, 0.62} : mix(col, {0.85, 0.88, 0.92}, 0.35);
  // Frame 2 is the firing pose. Cairo's y grows downward, so adding 7 to the barrel top shortens
  // the barrel towards the breech, while the pivot at y = 99 stays put and the turret doesn't jump
  // between frames.
  double recoil = frame == 2 ? 7 : 0;
  double py = H - 29.0, cx = W / 2.0;
  // Look 3 has two barrels, looks 4 and 5 have three, and the rest have one. A single barrel
  // thickens with look: 25 points for look 1 and 28 for look 2. Grouped barrels have a fixed width
  // per count.
  int barrels = look == 3 ? 2 : (look >= 4 ? 3 : 1);
  double bw = barrels == 1 ? 22 + look * 3 : (barrels == 2 ? 18 : 15);
  double top = (look == 1 ? 26 : 12) + recoil;
  // Painted before the barrels so that they cover the lower part of the flash and it seems to come
  // out of the muzzle. A locked cannon gets no flash, even in frame 2.
  if (frame == 2 && !locked) {  // muzzle flash
    radialGlow(cr, cx, top - 2, 22, hex(0xFFF0A0), 0.95);
    star(cr, cx, top - 2, 9, 18, 6);
    setRGB(cr, hex(0xFFE060), 0.9);
    cairo_fill(cr);
  }
  for (int b = 0; b < barrels; ++b) {
    // Spreads the barrels evenly around cx. Two barrels of width 18 sit at -8.55 and +8.55, and
    // three of width 15 at -14.25, 0 and +14.25. The 0.95 factor makes neighbours overlap
    // slightly, so no gap shows between them.
    double off = (b - (barrels - 1) / 2.0) * bw * 0.95;
    // In a group of three, the outer two barrels start 10 points lower, which leaves the middle
    // one standing out.
    double t = top + (barrels == 3 && b != 1 ? 10 : 0);
    double x0 = cx + off;
    // tapered barrel: wider at the breech
    cairo_new_path(cr);
    // The body starts 6 points below the barrel top, underneath the muzzle cap drawn later from t
    // to t + 10, so the joint between them is hidden.
    cairo_move_to(cr, x0 - bw / 2, t + 6);
    cairo_line_to(cr, x0 + bw / 2, t + 6);
    cairo_line_to(cr, x0 + bw * 0.66, py - 8);
    cairo_line_to(cr, x0 - bw * 0.66, py - 8);
    cairo_close_path(cr);
    // The gradient runs across the barrel at its widest, the breech, with the bright stop left of
    // centre. That makes the flat shape read as a cylinder lit from the left.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0 - bw * 0.66, 0, x0 + bw * 0.66, 0);
    addStop(g, 0, darken(metal, 0.45));
    addStop(g, 0.3, lighten(metal, 0.7));
    addStop(g, 0.55, metal);
    addStop(g, 1, darken(metal, 0.5));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // cairo_set_source took its own reference to the pattern, so dropping this one here is correct
    // and prevents a leak. The other gradients in the file follow the same pattern.
    cairo_pattern_destroy(g);
    setRGB(cr, darken(col, 0.75));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // coloured bands and the muzzle
    for (int k = 0; k < 2; ++k) {
      double y = t + 18 + k * 20;
      // Follows the taper: the half width grows from bw / 2 at the top by 0.16 * bw on the way
      // down to the pivot, plus 1.5 so the band stands proud. For look 1 at rest, bw = 25, t = 26
      // and y = 44 give 12.5 + 4 * 18 / 73 + 1.5, about 15. If the barrel's 0.66 factor changes,
      // the 0.16 here must change with it.
      double half = bw / 2 + (bw * 0.16) * (y - t) / (py - t) + 1.5;
      roundRect(cr, x0 - half, y, 2 * half, 6, 2);
      setRGB(cr, col);
      cairo_fill_preserve(cr);
      setRGB(cr, darken(col, 0.7));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
    roundRect(cr, x0 - bw / 2 - 3, t, bw + 6, 10, 3);
    cairo_pattern_t* m = cairo_pattern_create_linear(0, t, 0, t + 10);
    addStop(m, 0, lighten(col, 0.5));
    addStop(m, 1, darken(col, 0.2));
    cairo_set_source(cr, m);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(m);
    setRGB(cr, darken(col, 0.75));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // The bore is an ellipse made from a unit circle under a scale. Cairo keeps path points as
    // already transformed, so restoring the matrix before the fill leaves the shape intact and
    // puts later drawing back in canvas units.
    cairo_save(cr);
    cairo_translate(cr, x0, t + 3);
    cairo_scale(cr, bw * 0.35, 2.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRGB(cr, hex(0x101018));
    cairo_fill(cr);
  }
  // turret: a geared ring around a glossy dome
  star(cr, cx, py, 12, 33, 29);
  // The turret comes after the barrels so that it covers their lower ends. Its ring and dome are
  // both centred on the pivot.
  setRGB(cr, darken(metal, 0.25));
  cairo_fill_preserve(cr);
  setRGB(cr, darken(col, 0.75));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, cx, py, 25, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 8, py - 10, 3, cx, py, 25);
  addStop(g, 0, lighten(col, 0.7));
  addStop(g, 0.55, col);
  addStop(g, 1, darken(col, 0.45));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(col, 0.75));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx - 7, py - 10);
  cairo_scale(cr, 9, 5);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);
  // This ornament and the flames below are skipped when locked, because they use fixed bright
  // colours that the grey palette wouldn't reach.
  if (look == 4 && !locked) {  // the 10000 cannon wears a jewel
    star(cr, cx, py + 2, 5, 11, 5);
    setRGB(cr, hex(0xFFE060));
    cairo_fill_preserve(cr);
    setRGB(cr, hex(0x6A3A00));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  if (look == 5 && !locked) {  // rampage: flames licking the turret
    // Five flames stand 12 points apart, from cx - 24 to cx + 24. The k % 2 terms lift the tips of
    // the second and fourth from 30 to 36 points above the base, so the row looks uneven.
    for (int k = 0; k < 5; ++k) {
      double x = cx - 24 + k * 12, fy = py + 18;
      cairo_move_to(cr, x - 6, fy);
      cairo_curve_to(cr, x - 7, fy - 14, x + 2, fy - 20 - (k % 2) * 8, x, fy - 30 - (k % 2) * 6);
      cairo_curve_to(cr, x + 7, fy - 18, x + 8, fy - 8, x + 6, fy);
      cairo_close_path(cr);
      setRGB(cr, hex(0xFFC030), 0.85);
      cairo_fill(cr);
    }
  }
  // Drawn last so that nothing covers the padlock.
  if (locked) drawPadlock(cr, cx, py, 1.5);
  return c;
}

// len is the length of the shell's body. The canvas adds 6 points above the nose and 6 below for
// the flame, whose tip reaches y + len + 6, the bottom edge for a whole-number len. Lengthening
// the flame therefore means enlarging the 12.
CanvasPtr drawBullet(RGB col, double len, bool glow) {
  int W = 26, H = int(len) + 12;
  auto c = std::make_unique<Canvas>(W, H);
  cairo_t* cr = c->cr();
  if (glow) radialGlow(cr, W / 2.0, H / 2.0, W / 2.0, lighten(col, 0.3), 0.7);
  double w = 12, x = W / 2.0 - w / 2, y = 6;
  cairo_new_path(cr);
  cairo_move_to(cr, W / 2.0, y);
  // The nose curves out to the full 12 point width at 45% of the length. Below that the sides run
  // straight, so a longer shell gets a longer nose too.
  cairo_curve_to(cr, x + w, y + 4, x + w, y + 10, x + w, y + len * 0.45);
  cairo_line_to(cr, x + w, y + len - 4);
  cairo_line_to(cr, x, y + len - 4);
  cairo_line_to(cr, x, y + len * 0.45);
  cairo_curve_to(cr, x, y + 10, x, y + 4, W / 2.0, y);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + w, 0);
  addStop(g, 0, darken(col, 0.3));
  addStop(g, 0.4, lighten(col, 0.6));
  addStop(g, 1, darken(col, 0.4));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(col, 0.7));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // fins and a flame
  cairo_move_to(cr, x, y + len - 12);
  // Both fins go into one path as separate triangles. They need no explicit close, because
  // cairo_fill closes open subpaths itself. They reach 4 points beyond the body on each side, from
  // x = 3 to 23 on the 26 point canvas.
  cairo_line_to(cr, x - 4, y + len);
  cairo_line_to(cr, x, y + len - 4);
  cairo_move_to(cr, x + w, y + len - 12);
  cairo_line_to(cr, x + w + 4, y + len);
  cairo_line_to(cr, x + w, y + len - 4);
  setRGB(cr, darken(col, 0.2));
  cairo_fill(cr);
  cairo_move_to(cr, x + 2, y + len - 4);
  cairo_curve_to(cr, x + 3, y + len + 2, W / 2.0 - 1, y + len + 6, W / 2.0, y + len + 6);
  cairo_curve_to(cr, W / 2.0 + 1, y + len + 6, x + w - 3, y + len + 2, x + w - 2, y + len - 4);
  setRGB(cr, hex(0xFFD040), 0.9);
  cairo_fill(cr);
  return c;
}

CanvasPtr drawNet(RGB col) {
  int D = 150;
  auto c = std::make_unique<Canvas>(D, D);
  cairo_t* cr = c->cr();
  // The canvas is square, so cx serves as both the x and y of the centre. The glow radius of 73
  // just fits within the half side of 75, and that limits how far r can grow.
  double cx = D / 2.0, r = 65;
  radialGlow(cr, cx, cx, r + 8, lighten(col, 0.3), 0.35);
  // The mesh lines run well past the rim, so they are clipped to the circle. The clip has to be
  // undone before the rim is stroked, or the outer half of the rim and floats would be cut away.
  cairo_save(cr);
  cairo_arc(cr, cx, cx, r, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_set_line_width(cr, 2);
  // Each step adds two crossing diagonals shifted by 16 points, with offsets from -128 to 128,
  // enough to cover the whole circle. They are stroked together afterwards, so the translucent
  // colour doesn't build up where lines cross.
  for (int i = -8; i <= 8; ++i) {  // diamond mesh
    double o = i * 16;
    cairo_move_to(cr, cx + o - 90, cx - 90);
    cairo_line_to(cr, cx + o + 90, cx + 90);
    cairo_move_to(cr, cx + o + 90, cx - 90);
    cairo_line_to(cr, cx + o - 90, cx + 90);
  }
  setRGB(cr, lighten(col, 0.55), 0.9);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_arc(cr, cx, cx, r, 0, 2 * M_PI);
  setRGB(cr, darken(col, 0.2));
  cairo_set_line_width(cr, 5);
  // Keeps the circle for a second, thinner stroke. The light 2 point line over the dark 5 point
  // one leaves a 1.5 point dark edge on either side.
  cairo_stroke_preserve(cr);
  setRGB(cr, lighten(col, 0.6));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int k = 0; k < 12; ++k) {  // floats on the rim
    double a = k * M_PI / 6;
    cairo_arc(cr, cx + r * std::cos(a), cx + r * std::sin(a), 4, 0, 2 * M_PI);
    setRGB(cr, hex(0xFFE060));
    cairo_fill(cr);
  }
  return c;
}

CanvasPtr coinFrame(double t, int size, RGB col, const std::string& mark) {
  // The extra 4 points leave a 2 point margin around the coin for its edge.
  auto c = std::make_unique<Canvas>(size + 4, size + 4);
  // One full turn as t goes from 0 to 1. The cosine gives the visible width and its sign gives the
  // facing side. At t = 0 the coin is full width with its mark, at 0.25 it is practically edge-on,
  // and at 0.5 it is full width again but shows the blank back.
  double sx = std::cos(t * 2 * M_PI);
  drawCoin(c->cr(), (size + 4) / 2.0, (size + 4) / 2.0, size / 2.0 * std::fabs(sx), size / 2.0, col,
           sx > 0 ? mark : "");
  // The glint appears while the front nearly faces the viewer. At t = 0 the cosine is 1 and it
  // shows; at t = 0.125 it is about 0.71, so the coin has its mark but no glint.
  if (sx > 0.8) {
    star(c->cr(), size * 0.35, size * 0.35, 4, size * 0.16, size * 0.04);
    setRGB(c->cr(), {1, 1, 1}, 0.9);
    cairo_fill(c->cr());
  }
  return c;
}

// Burst of an explosion at phase t.
CanvasPtr blast(double t, int D, RGB core, RGB outer) {
  auto c = std::make_unique<Canvas>(D, D);
  cairo_t* cr = c->cr();
  // The burst grows from a quarter of the half side at t = 0 to all of it at t = 1, and every
  // shape below is sized from r.
  double cx = D / 2.0, r = D / 2.0 * (0.25 + 0.75 * t);
  // Opaque until t = 0.7, then a linear fade: t = 0.85 gives 0.5 and t = 1 gives 0. The other
  // alphas are multiplied by this, so all layers vanish together.
  double a = t < 0.7 ? 1.0 : (1 - t) / 0.3;
  radialGlow(cr, cx, cx, r, outer, 0.9 * a);
  star(cr, cx, cx, 12, r * 0.9, r * 0.5, t);
  setRGB(cr, outer, 0.8 * a);
  cairo_fill(cr);
  star(cr, cx, cx, 10, r * 0.6, r * 0.3, -t);
  setRGB(cr, core, 0.95 * a);
  cairo_fill(cr);
  // The seed depends on the size and not on t, so each frame of one explosion draws the same
  // random sequence. A spark keeps its angle and its share of r and simply moves outward; a seed
  // that varied with t would make the sparks jump about between frames.
  Rng rng(uint64_t(D) * 3 + 1);
  for (int k = 0; k < 10; ++k) {
    double ang = rng.range(0, 2 * M_PI), d = r * rng.range(0.7, 1.0);
    cairo_arc(cr, cx + std::cos(ang) * d, cx + std::sin(ang) * d, D * 0.03 * (1 - t * 0.5), 0, 2 * M_PI);
    setRGB(cr, lighten(core, 0.5), a);
    cairo_fill(cr);
  }
  return c;
}

CanvasPtr sparkleRing(double t, int D, RGB col) {
  auto c = std::make_unique<Canvas>(D, D);
  cairo_t* cr = c->cr();
  double cx = D / 2.0;
  // The ring widens from 0.168 * D to 0.42 * D while its alpha falls from 1 to 0.2. At D = 110 the
  // largest radius is 46.2, and a sparkle's 7.7 point arm still ends inside the half side of 55.
  double r = D * 0.42 * (0.4 + 0.6 * t), a = 1 - t * 0.8;
  cairo_arc(cr, cx, cx, r, 0, 2 * M_PI);
  setRGB(cr, col, a);
  cairo_set_line_width(cr, D * 0.05);
  cairo_stroke(cr);
  for (int k = 0; k < 8; ++k) {
    // Eight sparkles 45 degrees apart ride on the ring and turn with it by t radians.
    double ang = k * M_PI / 4 + t;
    star(cr, cx + std::cos(ang) * r, cx + std::sin(ang) * r, 4, D * 0.07, D * 0.02);
    setRGB(cr, {1, 1, 0.85}, a);
    cairo_fill(cr);
  }
  return c;
}

// Text inside a unit-scaled icon: pango wants real point sizes, so undo the scale first.
void iconText(cairo_t* cr, const std::string& text, double y, TextStyle st) {
  // Takes the current scale from the matrix and cancels it, while the origin stays at the icon's
  // centre. With a scale of 30, a size of 0.8 becomes 24 points and y is stretched by the same
  // factor, so the text lands where the unit coordinates say. Just xx is read, so the caller's
  // matrix must be a uniform, unrotated, non-zero scale.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double k = m.xx;
  cairo_save(cr);
  cairo_scale(cr, 1 / k, 1 / k);
  // st is passed by value, so these changes don't reach the caller's style. Sizes and outline
  // widths given to iconText are in icon units.
  st.size *= k;
  st.outlineWidth *= k;
  drawText(cr, text, 0, y * k, st);
  cairo_restore(cr);
}

CanvasPtr skillIcon(int skill, State s) {
  // Entry 0 is a filler so that the skill number can be the index. No bounds check is made, so
  // skill must stay within 0 to 6; registerShooting passes 1 to 6.
  static const uint32_t cols[7] = {0, 0x2A8AF0, 0x20B070, 0xF08A20, 0x40C8F0, 0xF03A30, 0xB040F0};
  // The callback draws in icon units around the origin, with coordinates that stay roughly between
  // -1 and 1. It captures skill by value, and one drawing serves all three button states.
  return roundIconButton(78, hex(cols[skill]), s, [skill](cairo_t* cr) {
    TextStyle st;
    st.outline = {0.1, 0.1, 0.2};
    st.outlineWidth = 0.08;
    st.shadow = false;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (skill) {
      case 1:  // lock: crosshair
        cairo_set_line_width(cr, 0.16);
        cairo_arc(cr, 0, 0, 0.6, 0, 2 * M_PI);
        // Each move_to starts a new subpath, so no line joins the circle to the hairs. The hairs
        // stop 0.3 short of the centre, leaving the middle open.
        cairo_move_to(cr, -1, 0); cairo_line_to(cr, -0.3, 0);
        cairo_move_to(cr, 1, 0); cairo_line_to(cr, 0.3, 0);
        cairo_move_to(cr, 0, -1); cairo_line_to(cr, 0, -0.3);
        cairo_move_to(cr, 0, 1); cairo_line_to(cr, 0, 0.3);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        break;
      case 2:  // auto: circling arrow
        cairo_set_line_width(cr, 0.2);
        // The arc runs 4.9 radians, about 281 degrees, leaving a gap at the upper right where the
        // arrowhead is filled in next. The head reuses the white source, since cairo_stroke clears
        // the path but not the colour.
        cairo_arc(cr, 0, 0, 0.6, -0.3, 4.6);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 0.75, -0.55); cairo_line_to(cr, 0.35, -0.1); cairo_line_to(cr, 0.95, 0.05);
        cairo_close_path(cr);
        cairo_fill(cr);
        st.size = 0.8;
        iconText(cr, "A", 0, st);
        break;
      case 3:  // fast: double chevrons
        cairo_set_line_width(cr, 0.22);
        // The second pass repeats the chevron 0.55 higher. Both go into one path and share a
        // single stroke.
        for (int k = 0; k < 2; ++k) {
          cairo_move_to(cr, -0.5, 0.35 - k * 0.55);
          cairo_line_to(cr, 0, -0.1 - k * 0.55);
          cairo_line_to(cr, 0.5, 0.35 - k * 0.55);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        break;
      case 4:  // freeze: snowflake
        cairo_set_line_width(cr, 0.13);
        // Six arms 60 degrees apart, each with a single twig that leaves it 0.55 from the centre,
        // turned 0.9 radians from the arm and 0.25 long.
        for (int k = 0; k < 6; ++k) {
          double a = k * M_PI / 3;
          cairo_move_to(cr, 0, 0);
          cairo_line_to(cr, 0.9 * std::cos(a), 0.9 * std::sin(a));
          cairo_move_to(cr, 0.55 * std::cos(a), 0.55 * std::sin(a));
          cairo_line_to(cr, 0.55 * std::cos(a) + 0.25 * std::cos(a + 0.9), 0.55 * std::sin(a) + 0.25 * std::sin(a + 0.9));
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        break;
      case 5:  // rampage: flame
        cairo_move_to(cr, 0, 0.9);
        cairo_curve_to(cr, -0.8, 0.8, -0.7, 0, -0.2, -0.9);
        cairo_curve_to(cr, -0.1, -0.3, 0.3, -0.4, 0.3, -0.7);
        cairo_curve_to(cr, 0.8, -0.1, 0.8, 0.8, 0, 0.9);
        cairo_set_source_rgb(cr, 1, 0.9, 0.3);
        cairo_fill(cr);
        st.size = 0.75;
        st.outlineWidth = 0.1;
        iconText(cr, "暴", 0.25, st);
        break;
      case 6:
        st.size = 0.8;
        st.outlineWidth = 0.1;
        st.fill = {1, 1, 0.7};
        st.fill2 = {1, 0.8, 0.2};
        iconText(cr, "万炮", 0, st);
        break;
    }
  });
}

CanvasPtr taskPicture(int which, double t) {
  // which: 0 area bomb, 2 energy fish, 5 screen bomb, 7 pearl shell
  int D = which == 5 ? 130 : 110;
  auto c = std::make_unique<Canvas>(D, D);
  cairo_t* cr = c->cr();
  // pulse swings between 0 and 1 and has the same value at t = 0 and t = 1, so the frames can loop
  // without a jump. It is 0.5 at t = 0, 1 at 0.25 and 0 at 0.75. As the canvas is square, cx is
  // used for y as well.
  double cx = D / 2.0, pulse = 0.5 + 0.5 * std::sin(t * 2 * M_PI);
  if (which == 0 || which == 5) {
    RGB body = which == 0 ? hex(0x2A2A3A) : hex(0x8A1020);
    radialGlow(cr, cx, cx + 5, D * 0.48, which == 0 ? hex(0xFF8A20) : hex(0xFF3050), 0.35 + 0.3 * pulse);
    double r = D * 0.3;
    // The ball sits 6 points below the centre to make room for the neck and fuse above it.
    cairo_arc(cr, cx, cx + 6, r, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cx - r * 0.3, 2, cx, cx + 6, r);
    addStop(g, 0, lighten(body, 0.5));
    addStop(g, 1, body);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRGB(cr, hex(0x0A0A10));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    roundRect(cr, cx - 8, cx + 6 - r - 8, 16, 10, 2);
    setRGB(cr, hex(0x9A9AA8));
    cairo_fill(cr);
    // The fuse starts at the middle of the neck's top edge, using the same cx + 6 - r - 8 as the
    // rectangle above. Change both together or the fuse comes loose.
    cairo_move_to(cr, cx, cx + 6 - r - 8);
    cairo_curve_to(cr, cx + 5, cx - r - 12, cx + 14, cx - r - 10, cx + 16, cx - r - 16);
    setRGB(cr, hex(0x8A6A3A));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The spark sits on the fuse's end point, and its outer radius beats between 6 and 10 with the
    // pulse.
    star(cr, cx + 16, cx - r - 16, 6, 6 + 4 * pulse, 2.5, t * 6);
    setRGB(cr, hex(0xFFE040));
    cairo_fill(cr);
    TextStyle st;
    st.size = r * 0.9;
    st.fill = {1, 0.95, 0.4};
    st.fill2 = {1, 0.6, 0.1};
    st.outline = {0.3, 0.05, 0};
    st.outlineWidth = 2;
    drawText(cr, which == 0 ? "炸" : "全屏", cx, cx + 6, st);
  } else if (which == 2) {  // energy fish: a glowing jelly with lightning
    radialGlow(cr, cx, cx, D * 0.5, hex(0x40E0FF), 0.5 + 0.3 * pulse);
    cairo_new_path(cr);
    // With y pointing down, the arc from pi to 2 pi is the upper half of the circle. The curve
    // that follows runs back to the arc's start along a sagging lower edge, which closes the bell.
    cairo_arc(cr, cx, cx - 4, D * 0.28, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + D * 0.28, cx + 10, cx - D * 0.28, cx + 10, cx - D * 0.28, cx - 4);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cx - D * 0.3, 0, cx + 10);
    addStop(g, 0, hex(0xB0F8FF), 0.95);
    addStop(g, 1, hex(0x2090E0), 0.85);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRGB(cr, hex(0x0A4A8A));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 5; ++k) {  // tentacles
      // Five tentacles a tenth of D apart. Their two control points sway in opposite directions,
      // bending each into an S while its ends stay fixed, and the added k shifts the phase so that
      // they don't move in step.
      double x = cx - D * 0.2 + k * D * 0.1;
      cairo_move_to(cr, x, cx + 6);
      cairo_curve_to(cr, x + 6 * std::sin(t * 6.28 + k), cx + 20, x - 6 * std::sin(t * 6.28 + k), cx + 30, x,
                     cx + 44);
    }
    setRGB(cr, hex(0x60D0FF), 0.9);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + 4, cx - 26);  // bolt
    cairo_line_to(cr, cx - 8, cx - 4);
    cairo_line_to(cr, cx + 1, cx - 4);
    cairo_line_to(cr, cx - 5, cx + 12);
    cairo_line_to(cr, cx + 10, cx - 10);
    cairo_line_to(cr, cx + 1, cx - 10);
    cairo_close_path(cr);
    setRGB(cr, hex(0xFFF060));
    cairo_fill_preserve(cr);
    setRGB(cr, hex(0x8A5A00));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  } else {  // pearl shell opening and closing
    // The opening ranges from 0.25 to 1, so the shell doesn't shut completely even when pulse is
    // 0.
    double open = 0.25 + 0.75 * pulse;
    radialGlow(cr, cx, cx, D * 0.5, hex(0xFFF0FF), 0.3 + 0.3 * pulse);
    // Draws one shell half; the sign of dir picks which. A negative value mirrors the outline
    // upward and flattens it by open, while a positive one gives the fixed lower half. The matrix
    // is restored before painting, so the gradient and line width stay in canvas units and don't
    // shrink with the lid.
    auto half = [&](double dir) {
      cairo_save(cr);
      cairo_translate(cr, cx, cx + 10);
      if (dir < 0) cairo_scale(cr, 1, -open);
      cairo_new_path(cr);
      cairo_move_to(cr, -D * 0.38, 0);
      cairo_curve_to(cr, -D * 0.38, D * 0.3, D * 0.38, D * 0.3, D * 0.38, 0);
      cairo_close_path(cr);
      cairo_restore(cr);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, cx - D * 0.3, 0, cx + D * 0.4);
      addStop(g, 0, hex(0xFFC8E0));
      addStop(g, 1, hex(0xE070A0));
      cairo_set_source(cr, g);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(g);
      setRGB(cr, hex(0x7A2050));
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
    };
    // The order gives the depth: the upper shell at the back, then the pearl, then the lower shell
    // over the pearl's lower part. The pearl rises with open, by 11 points when D is 110 and the
    // shell is fully open but by 2.75 at the narrowest.
    half(-1);
    drawPearl(cr, cx, cx + 10 - D * 0.1 * open, D * 0.1);
    half(1);
    cairo_set_line_width(cr, 1.2);
    for (int k = -3; k <= 3; ++k) {  // ridges
      cairo_move_to(cr, cx, cx + 10);
      cairo_line_to(cr, cx + k * D * 0.1, cx + 10 + D * 0.2);
    }
    setRGB(cr, hex(0xA03A70), 0.7);
    cairo_stroke(cr);
  }
  return c;
}

// mirrored: the fish layer flips decorations horizontally, so their captions are drawn
// mirror-wise to read right on screen
// The caption plates of a ring, drawn on the ring's own canvas so the two line up: upright at
// the top and at the bottom.
void ringCaptions(cairo_t* cr, const std::string& text, RGB col, double cx, double r) {
  TextStyle st;
  st.size = 20;
  st.fill = {1, 1, 0.8};
  st.fill2 = lighten(col, 0.3);
  st.outline = darken(col, 0.6);
  st.outlineWidth = 2.5;
  double tw, th;
  // Measured with the same style that is drawn below, so the plate fits its words. It adds 8
  // points on either side, and its corner radius is half the text height.
  textSize(text, st, &tw, &th);
  for (int k = 0; k < 2; ++k) {
    // The plates are centred on the ring's line, so a ring on the same canvas must be drawn first
    // for them to cover it.
    double y = k == 0 ? cx - r : cx + r;
    roundRect(cr, cx - tw / 2 - 8, y - th / 2 - 1, tw + 16, th + 2, th / 2);
    setRGB(cr, darken(col, 0.55), 0.85);
    cairo_fill(cr);
    drawText(cr, text, cx, y, st);
  }
}

// The captions alone, for a ring that turns while its words stay upright.
CanvasPtr ringCaptionPlates(const std::string& text, RGB col) {
  // The size and the radius of 92 must match ringDecoration, whose ring has exactly that radius at
  // t = 0. The two pictures can then be laid over each other with the plates on the ring's line.
  const int D = 220;
  auto c = std::make_unique<Canvas>(D, D);
  ringCaptions(c->cr(), text, col, D / 2.0, 92);
  return c;
}

// withCaption false: the turning ring of a group fish, whose captions are a picture of their own.
CanvasPtr ringDecoration(const std::string& text, RGB col, double t, bool mirrored = true, bool withCaption = true) {
  int D = 220;
  auto c = std::make_unique<Canvas>(D, D);
  cairo_t* cr = c->cr();
  // Maps x to D - x, so x = 0 becomes 220. The ring is centred and doesn't move, but the words
  // come out reversed.
  if (mirrored) {
    cairo_translate(cr, D, 0);
    cairo_scale(cr, -1, 1);
  }
  // The radius breathes between 86 and 98 and is back at 92 when t reaches 1. At its widest, the
  // stars' 8 point arms end at 106, inside the half side of 110.
  double cx = D / 2.0, r = 92 + 6 * std::sin(t * 2 * M_PI);
  cairo_arc(cr, cx, cx, r, 0, 2 * M_PI);
  setRGB(cr, col, 0.85);
  cairo_set_line_width(cr, 7);
  cairo_stroke_preserve(cr);
  setRGB(cr, lighten(col, 0.6), 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // mirrored with the ring: the sprite's flip reads them right
  if (withCaption) ringCaptions(cr, text, col, cx, r);
  for (int k = 0; k < 6; ++k) {
    // The six stars stand 60 degrees apart and turn by t radians. Over a full cycle that is about
    // 57 degrees, so the last layout comes close to the first and a loop shows little jump.
    double a = k * M_PI / 3 + M_PI / 6 + t;
    star(cr, cx + r * std::cos(a), cx + r * std::sin(a), 5, 8, 3.5, a);
    setRGB(cr, hex(0xFFE060));
    cairo_fill(cr);
  }
  return c;
}

}  // namespace

// Gives other source files access to drawCannon, which has internal linkage inside the unnamed
// namespace.
CanvasPtr cannonPicture(int look, int frame, bool locked) { return drawCannon(look, frame, locked); }

// Registers drawing functions under frame or file names instead of drawing here. The closures are
// stored and outlive this call's locals, so they capture by value; a reference to a loop variable
// would dangle.
void registerShooting(Registry& r) {
  // cannons: play sheet (with loose files) and a copy for the unlock cards in the menus
  SheetSpec& pg = r.sheet("Paotai_In_Game.plist", "Paotai_In_Game.png");
  // pg is still used after this and wf is used further down, so both references must remain valid
  // while more sheets are requested from the registry.
  SheetSpec& wf = r.sheet("Paotai_In_WeaponFactory.plist", "Paotai_In_WeaponFactory.png", false);
  // Looks 1 to 5 get a resting frame, a firing frame and a locked picture on the play sheet, such
  // as pao31.png, pao32.png and paolock3.png. The menu copy leaves out the firing frame. Look 0
  // gets bullets further down but no cannon here.
  for (int look = 1; look <= 5; ++look) {
    for (int f = 1; f <= 2; ++f) pg.frames.push_back({fmt("pao%d%d.png", look, f), [look, f] { return drawCannon(look, f, false); }});
    pg.frames.push_back({fmt("paolock%d.png", look), [look] { return drawCannon(look, 1, true); }});
    wf.frames.push_back({fmt("pao%d1.png", look), [look] { return drawCannon(look, 1, false); }});
    wf.frames.push_back({fmt("paolock%d.png", look), [look] { return drawCannon(look, 1, true); }});
  }
  pg.frames.push_back({"PaotaiBG.png", [] {
    auto c = std::make_unique<Canvas>(800, 52);
    cairo_t* cr = c->cr();
    glossyPlate(cr, 0, 8, 800, 44, 10, hex(0x1E4E8A), 3);
    // counters' wells, left gold and right pearls
    for (int k = 0; k < 2; ++k) {
      // The wells span x = 100 to 200 and 520 to 620, each with its icon 12 points in from the
      // left edge.
      double x = k == 0 ? 100 : 520;
      roundRect(cr, x, 18, 100, 26, 8);
      setRGB(cr, hex(0x0A1E3A), 0.9);
      cairo_fill_preserve(cr);
      setRGB(cr, hex(0x6AB0F0));
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
      if (k == 0) drawCoin(cr, x + 12, 31, 9, 9, hex(0xF0B020), "");
      else drawPearl(cr, x + 12, 31, 8);
    }
    // turret mount in the middle
    cairo_arc(cr, 400, 52, 46, M_PI, 2 * M_PI);
    // The mount is the upper half of a circle centred on the bottom edge, so its top is at y = 6.
    // The path is left open: the fill closes it, but the stroke follows just the curve and draws
    // no line along the bottom.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 52);
    addStop(g, 0, hex(0x8AC8FF));
    addStop(g, 1, hex(0x1A3A6A));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRGB(cr, hex(0x0A1A3A));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return c;
  }});
  // Makes six pictures, from PaotaiLevelDown.png to PaotaiLevelUpDisable.png. st is a local array,
  // and capturing it by value copies all of it into each closure. base and suf are used at once to
  // build the name and need no capture.
  for (int k = 0; k < 2; ++k) {
    const char* base = k == 0 ? "PaotaiLevelDown" : "PaotaiLevelUp";
    const State st[3] = {State::Normal, State::Pressed, State::Disabled};
    const char* suf[3] = {"", "Pressed", "Disable"};
    for (int s = 0; s < 3; ++s)
      pg.frames.push_back({fmt("%s%s.png", base, suf[s]), [k, s, st] {
        return roundIconButton(40, hex(0x30A0F0), st[s], [k](cairo_t* cr) {
          cairo_move_to(cr, -0.8, 0);
          cairo_line_to(cr, 0.8, 0);
          // Both buttons share the horizontal bar. The level-up one adds a vertical bar, turning
          // the minus into a plus.
          if (k == 1) {
            cairo_move_to(cr, 0, -0.8);
            cairo_line_to(cr, 0, 0.8);
          }
          cairo_set_line_width(cr, 0.35);
          cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
          cairo_set_source_rgb(cr, 1, 1, 1);
          cairo_stroke(cr);
        });
      }});
  }
  pg.frames.push_back({"minbutton.png", [] { return captionButton(80, 36, "最小", hex(0x30A0F0), State::Normal); }});
  pg.frames.push_back({"maxbutton.png", [] { return captionButton(80, 36, "最大", hex(0x30A0F0), State::Normal); }});
  pg.frames.push_back({"unlockbutton.png", [] { return captionButton(110, 40, "解锁炮台", hex(0xF08A20), State::Normal); }});
  pg.frames.push_back({"lineball.png", [] {
    auto c = std::make_unique<Canvas>(12, 12);
    radialGlow(c->cr(), 6, 6, 6, hex(0xFFF080), 1);
    return c;
  }});
  pg.frames.push_back({"low3_time.png", [] {
    // a pale badge: the countdown digit drawn on it is blue
    auto c = std::make_unique<Canvas>(52, 52);
    cairo_t* cr = c->cr();
    cairo_arc(cr, 26, 26, 23, 0, 2 * M_PI);
    cairo_pattern_t* g = cairo_pattern_create_radial(20, 18, 2, 26, 26, 23);
    addStop(g, 0, {1, 1, 1});
    addStop(g, 1, hex(0xCDEBFF));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setRGB(cr, hex(0x068FF8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Ticks every 30 degrees, all in one path. Their stroke reuses the blue set for the rim and
    // changes the line width alone.
    for (int k = 0; k < 12; ++k) {  // clock ticks
      double a = k * M_PI / 6;
      cairo_move_to(cr, 26 + 19 * std::cos(a), 26 + 19 * std::sin(a));
      cairo_line_to(cr, 26 + 21 * std::cos(a), 26 + 21 * std::sin(a));
    }
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return c;
  }});
  pg.frames.push_back({"add3gold.png", [] { return caption("+3金币", 20, {1, 1, 0.7}, {1, 0.75, 0.1}); }});
  pg.frames.push_back({"lockonfish.png", [] {
    auto c = std::make_unique<Canvas>(60, 60);
    cairo_t* cr = c->cr();
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 30, 30, 22, 0, 2 * M_PI);
    setRGB(cr, hex(0xFF3030));
    cairo_stroke(cr);
    // Four hairs run from radius 14 to 29, crossing the circle at 22 and ending a point short of
    // the canvas edge. Colour and width carry over from the circle's stroke.
    for (int k = 0; k < 4; ++k) {
      double a = k * M_PI / 2;
      cairo_move_to(cr, 30 + 14 * std::cos(a), 30 + 14 * std::sin(a));
      cairo_line_to(cr, 30 + 29 * std::cos(a), 30 + 29 * std::sin(a));
    }
    cairo_stroke(cr);
    return c;
  }});
  auto shine = [](double t, int) {
    auto c = std::make_unique<Canvas>(40, 40);
    // s rises from 0 to 1 at t = 0.5 and falls back, so the star grows from 4 to 19 points and
    // shrinks again. Its alpha follows from 0.2 to 1 and back.
    double s = std::sin(t * M_PI);
    star(c->cr(), 20, 20, 4, 4 + 15 * s, 2 + 2 * s, t);
    setRGB(c->cr(), {1, 1, 0.85}, 0.2 + 0.8 * s);
    cairo_fill(c->cr());
    return c;
  };
  addFrames(pg, "shine_%d.png", 1, 8, shine);
  addFrames(wf, "shine_%d.png", 1, 8, shine);  // the title screen shines its counters before any play
  addFrames(pg, "ChangeCannon%d.png", 1, 8, [](double t, int) { return sparkleRing(t, 110, hex(0x80E0FF)); });
  addFrames(pg, "baozou_%d.png", 0, 9, [](double t, int) {
    auto c = std::make_unique<Canvas>(120, 120);
    cairo_t* cr = c->cr();
    // Ten spikes make one full turn as t goes from 0 to 1. Their lengths vary between 26 and 54
    // points, pulsing twice per turn with a phase shift per spike so that the outline flickers.
    for (int k = 0; k < 10; ++k) {
      double a = k * M_PI / 5 + t * 2 * M_PI;
      double len = 40 + 14 * std::sin(t * 6.28 * 2 + k);
      cairo_move_to(cr, 60 + 20 * std::cos(a - 0.2), 60 + 20 * std::sin(a - 0.2));
      cairo_line_to(cr, 60 + len * std::cos(a), 60 + len * std::sin(a));
      cairo_line_to(cr, 60 + 20 * std::cos(a + 0.2), 60 + 20 * std::sin(a + 0.2));
      cairo_close_path(cr);
    }
    setRGB(cr, hex(0xFF6A10), 0.75);
    cairo_fill(cr);
    radialGlow(cr, 60, 60, 40, hex(0xFFD040), 0.6);
    return c;
  });
  pg.frames.push_back({"baozou_frame_background.png", [] {
    auto c = std::make_unique<Canvas>(128, 77);
    // A vignette: clear in the middle and reddest at the rim. The corners lie just under 75 points
    // from the centre, so the gradient's last stop falls almost exactly on them and the paint
    // fills the whole picture.
    cairo_pattern_t* g = cairo_pattern_create_radial(64, 38, 20, 64, 38, 75);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.2, 0.05, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 0.25, 0.05, 0.15);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.2, 0.0, 0.55);
    cairo_set_source(c->cr(), g);
    cairo_paint(c->cr());
    cairo_pattern_destroy(g);
    return c;
  }});
  addFrames(pg, "baozou_frame_%d.png", 0, 5, [](double t, int) {
    TextStyle st;
    st.size = 56 + 10 * std::sin(t * M_PI);
    st.fill = {1, 0.95, 0.4};
    st.fill2 = {1, 0.3, 0.1};
    st.outline = {0.35, 0.02, 0};
    st.outlineWidth = 4;
    auto c = std::make_unique<Canvas>(260, 110);
    radialGlow(c->cr(), 130, 55, 110, hex(0xFF4010), 0.5 + 0.3 * std::sin(t * M_PI));
    drawText(c->cr(), "暴走", 130, 55, st);
    return c;
  });
  addFrames(pg, "wrap_buff%02d.png", 1, 15, [](double t, int) {
    auto c = std::make_unique<Canvas>(130, 130);
    cairo_t* cr = c->cr();
    for (int k = 0; k < 3; ++k) {
      // Three arcs 120 degrees apart make a full turn as t goes from 0 to 1, so the wrap loops.
      // The inner arcs use -a0 and circle the other way.
      double a0 = t * 2 * M_PI + k * 2 * M_PI / 3;
      cairo_arc(cr, 65, 65, 52, a0, a0 + 1.4);
      setRGB(cr, hex(0x60E8FF), 0.85);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
      cairo_arc(cr, 65, 65, 40, -a0, -a0 + 1.0);
      setRGB(cr, hex(0xFFF080), 0.8);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    radialGlow(cr, 65, 65, 60, hex(0x40C0FF), 0.25);
    return c;
  });

  // bullets: ordinary and energy per cannon look, the 10000 and rampage shells
  SheetSpec& b = r.sheet("Bullet.plist", "Bullet.pvr.ccz");
  // Includes look 0, unlike the cannon loop. Shells lengthen by 3 points per look: ordinary ones
  // from 30 to 45, glowing ones from 32 to 47. The glowing ones share one colour, so length is all
  // that tells their looks apart.
  for (int look = 0; look <= 5; ++look) {
    b.frames.push_back({fmt("bullet_0_%d.png", look), [look] { return drawBullet(kLookColour[look], 30 + look * 3, false); }});
    b.frames.push_back({fmt("bullet_2_%d.png", look), [look] { return drawBullet(hex(0x40E0FF), 32 + look * 3, true); }});
  }
  b.frames.push_back({"bullet_1.png", [] { return drawBullet(hex(0xC050FF), 46, true); }});
  b.frames.push_back({"bullet_3.png", [] { return drawBullet(hex(0xFF4020), 40, true); }});

  SheetSpec& n = r.sheet("net.plist", "net.pvr.ccz");
  // The three nets differ in colour alone.
  n.frames.push_back({"net_0.png", [] { return drawNet(hex(0x40A0F0)); }});
  n.frames.push_back({"net_1.png", [] { return drawNet(hex(0xB050F0)); }});
  n.frames.push_back({"net_2.png", [] { return drawNet(hex(0xF05020)); }});

  // coins and payout
  SheetSpec& g = r.sheet("Gold.plist", "Gold.pvr.ccz");
  struct CoinKind { const char* key; int size; uint32_t col; const char* mark; };
  const CoinKind kinds[3] = {{"10", 40, 0xF8C020, "10"}, {"5", 36, 0xD8DCE8, "5"}, {"1", 32, 0xE08A40, "1"}};
  for (const auto& k : kinds) {
    std::vector<std::string> names;
    // These names must come out exactly as addFrames makes them from its pattern below, for
    // example 10_coin_01.png, because the animation refers to its frames by name. Change the
    // pattern or the count in both places.
    for (int f = 1; f <= 8; ++f) names.push_back(fmt("%s_coin_%02d.png", k.key, f));
    // The copy goes into the closure by value. Its pointers refer to string literals, which live
    // as long as the program, so the closure stays valid after this function returns.
    CoinKind kk = k;
    addFrames(g, std::string(k.key) + "_coin_%02d.png", 1, 8, [kk](double t, int) { return coinFrame(t, kk.size, hex(kk.col), kk.mark); });
    std::string anim = std::string("anim_coin_") + k.key;
    r.file(anim + ".plist", [anim, names] { return animationPlist(anim, 0.06, names); });
  }
  addFrames(g, "bigGold0%d.png", 1, 5, [](double t, int) { return coinFrame(t, 64, hex(0xFFC820), "$"); });
  addFrames(g, "supercoin_anim_%02d.png", 1, 4, [](double t, int) {
    auto c = std::make_unique<Canvas>(30, 12);
    // The width factor moves between 0.2 and 1, so the horizontal radius goes from 3.6 to 14 at a
    // constant height. Unlike coinFrame, this coin doesn't narrow to an edge or show a back.
    double sx = 0.6 + 0.4 * std::cos(t * 2 * M_PI);
    drawCoin(c->cr(), 15, 6, 13 * sx + 1, 5, hex(0xF8C020), "");
    return c;
  });
  const char* praise[4] = {"太棒了", "超神了", "好厉害", "无敌了"};
  for (int k = 0; k < 4; ++k)
    g.frames.push_back({fmt("great_%d.png", k), [k, praise] {
      TextStyle st;
      st.size = 52;
      st.fill = {1, 1, 0.7};
      // The second banner fades to pink, the other three to orange.
      st.fill2 = k == 1 ? RGB{1, 0.4, 0.9} : RGB{1, 0.65, 0.05};
      st.outline = {0.4, 0.12, 0};
      st.outlineWidth = 4;
      return captionPicture(praise[k], st);
    }});
  g.frames.push_back({"great_light.png", [] {
    auto c = std::make_unique<Canvas>(300, 300);
    cairo_t* cr = c->cr();
    // Sixteen wedges start 22.5 degrees apart and are about 7 degrees wide, with clear gaps
    // between them. The arc after the move_to draws the line from the centre itself. The gradient
    // reaches zero alpha at 150, just past the wedges' radius of 148, so the rays end softly.
    for (int k = 0; k < 16; ++k) {
      double a = k * M_PI / 8;
      cairo_move_to(cr, 150, 150);
      cairo_arc(cr, 150, 150, 148, a, a + 0.12);
      cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(150, 150, 10, 150, 150, 150);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.6, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
  }});
  g.frames.push_back({"drop_pearl.png", [] {
    auto c = std::make_unique<Canvas>(34, 34);
    drawPearl(c->cr(), 17, 17, 14);
    return c;
  }});
  g.frames.push_back({"pearl_pearl_background.png", [] {
    auto c = std::make_unique<Canvas>(70, 70);
    radialGlow(c->cr(), 35, 35, 35, hex(0xF0C8FF), 0.9);
    star(c->cr(), 35, 35, 8, 34, 14);
    setRGB(c->cr(), {1, 1, 1}, 0.35);
    cairo_fill(c->cr());
    return c;
  }});
  g.frames.push_back({"dropgold_plus.png", [] { return caption("+", 28, {1, 1, 0.7}, {1, 0.7, 0.1}); }});

  // bombs
  SheetSpec& bomb = r.sheet("BombAnimation.plist", "BombAnimation.png");
  // The added seventh is one frame's share of the phase, so the burst is already under way when
  // phase zero is passed in.
  addFrames(bomb, "bomb%d.png", 1, 7, [](double t, int) { return blast(t + 1.0 / 7, 260, hex(0xFFF0A0), hex(0xFF6A10)); });

  // task fish pictures and their named animations
  struct Special { const char* base; int which; const char* sheet; };
  // which must be a value that taskPicture tests for; any number other than 0, 2 or 5 falls
  // through to the pearl shell there. The sheet name is listed separately because it doesn't
  // follow from the frame name.
  const Special sp[4] = {{"task_bomb", 0, "task_anim_0_11"}, {"task_energy", 2, "task_2_icon"},
                         {"task_screenbomb", 5, "task_anim_5_4"}, {"task_pearl", 7, "task_anim_7"}};
  for (const auto& s : sp) {
    SheetSpec& sh = r.sheet(std::string(s.sheet) + ".plist", std::string(s.sheet) + ".png");
    std::vector<std::string> names;
    int which = s.which;
    // As with the coins, this list has to match the names addFrames produces from the same base,
    // or the animation would point at frames that don't exist.
    for (int f = 1; f <= 8; ++f) names.push_back(fmt("%s_%02d.png", s.base, f));
    addFrames(sh, std::string(s.base) + "_%02d.png", 1, 8, [which](double t, int) { return taskPicture(which, t); });
    std::string anim = std::string("anim_") + s.base;
    r.file(anim + ".plist", [anim, names] { return animationPlist(anim, 0.1, names); });
  }
  SheetSpec& t1 = r.sheet("task_1_icon.plist", "task_1_icon.png");
  t1.frames.push_back({"task_group_icon.png", [] { return ringDecoration("一网打尽", hex(0xF0B020), 0, false); }});
  SheetSpec& t7 = r.sheet("task_7_icon.plist", "task_7_icon.png");
  // At t = 0.25 the pulse is at its peak, so this still picture shows the shell fully open with
  // its strongest glow.
  t7.frames.push_back({"task_pearl_icon.png", [] { return taskPicture(7, 0.25); }});
  SheetSpec& t4 = r.sheet("task_anim_4.plist", "task_anim_4.png");
  // Uses the defaults, mirrored and with captions, so the plates move in and out with the ring's
  // radius.
  addFrames(t4, "SameClassBomb%d.png", 1, 9, [](double t, int) { return ringDecoration("同类炸弹", hex(0xFF5030), t); });
  SheetSpec& add = r.sheet("FishTaskAddition.plist", "FishTaskAddition.png");
  // With withCaption false the text isn't drawn. The words come from the caption pictures below,
  // which repeat each ring's colour so that the two match when laid together.
  add.frames.push_back({"Yiwangdajin.png", [] { return ringDecoration("一网打尽", hex(0x40B0FF), 0, true, false); }});
  add.frames.push_back({"Dasanyuan.png", [] { return ringDecoration("大三元", hex(0x40E080), 0, true, false); }});
  add.frames.push_back({"Yiwangdajin_caption.png", [] { return ringCaptionPlates("一网打尽", hex(0x40B0FF)); }});
  add.frames.push_back({"Dasanyuan_caption.png", [] { return ringCaptionPlates("大三元", hex(0x40E080)); }});

  // skill buttons and the freeze overlay
  SheetSpec& bg = r.sheet("ButtonInGame.plist", "ButtonInGame.png");
  // The empty first name keeps the index equal to the skill number that skillIcon expects, hence
  // the loop from 1.
  const char* skillNames[7] = {"", "lockFishButton", "autoFireButton", "fastFireButton", "lockScreenButton",
                               "baozouButton", "10000paoButton"};
  for (int s = 1; s <= 6; ++s) {
    bg.frames.push_back({fmt("%s.png", skillNames[s]), [s] { return skillIcon(s, State::Normal); }});
    bg.frames.push_back({fmt("%sPressed.png", skillNames[s]), [s] { return skillIcon(s, State::Pressed); }});
    bg.frames.push_back({fmt("%sDisable.png", skillNames[s]), [s] { return skillIcon(s, State::Disabled); }});
  }
  bg.frames.push_back({"stencil.png", [] {
    auto c = std::make_unique<Canvas>(78, 78);
    // The shade is made for a 78 point canvas, the size skillIcon passes for its buttons, with a 2
    // point margin around the disc.
    cairo_arc(c->cr(), 39, 39, 37, 0, 2 * M_PI);
    cairo_set_source_rgba(c->cr(), 0, 0, 0, 0.55);
    cairo_fill(c->cr());
    return c;
  }});
  bg.frames.push_back({"progressLine.png", [] {
    auto c = std::make_unique<Canvas>(4, 36);
    cairo_rectangle(c->cr(), 0, 0, 4, 36);
    setRGB(c->cr(), hex(0xFFF080), 0.9);
    cairo_fill(c->cr());
    return c;
  }});
  bg.frames.push_back({"progressLineRotate.png", [] {
    auto c = std::make_unique<Canvas>(8, 50);
    cairo_t* cr = c->cr();
    // The bar is centred on x = 4 and the ball overlaps its lower end. The ball stops at y = 40,
    // so the bottom 10 points of the picture stay empty.
    roundRect(cr, 2, 0, 4, 38, 2);
    setRGB(cr, hex(0xFFFFFF), 0.95);
    cairo_fill(cr);
    cairo_arc(cr, 4, 36, 4, 0, 2 * M_PI);
    setRGB(cr, hex(0xFFD040));
    cairo_fill(cr);
    return c;
  }});
  bg.frames.push_back({"baozoutip.png", [] {
    auto c = std::make_unique<Canvas>(30, 30);
    cairo_arc(c->cr(), 15, 15, 13, 0, 2 * M_PI);
    setRGB(c->cr(), hex(0xF02020));
    cairo_fill_preserve(c->cr());
    setRGB(c->cr(), {1, 1, 1});
    cairo_set_line_width(c->cr(), 2);
    cairo_stroke(c->cr());
    return c;
  }});
  // Drawn in icon units like the skill symbols. The lambda is a local, so the button closures
  // below capture copies of it.
  auto arrowIcon = [](cairo_t* cr) {
    cairo_move_to(cr, 0.6, -0.7);
    cairo_line_to(cr, -0.5, 0);
    cairo_line_to(cr, 0.6, 0.7);
    cairo_set_line_width(cr, 0.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  };
  auto gearIcon = [](cairo_t* cr) {
    star(cr, 0, 0, 8, 0.95, 0.7);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // The hub is a blue disc painted over the white gear, not a hole, so its colour stays the same
    // whatever the button's colour.
    cairo_arc(cr, 0, 0, 0.32, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.7);
    cairo_fill(cr);
  };
  bg.frames.push_back({"backButton.png", [arrowIcon] { return roundIconButton(56, hex(0x30A0F0), State::Normal, arrowIcon); }});
  bg.frames.push_back({"backButtonPressed.png", [arrowIcon] { return roundIconButton(56, hex(0x30A0F0), State::Pressed, arrowIcon); }});
  bg.frames.push_back({"inside_setting.png", [gearIcon] { return roundIconButton(56, hex(0x30A0F0), State::Normal, gearIcon); }});
  bg.frames.push_back({"inside_setting_press.png", [gearIcon] { return roundIconButton(56, hex(0x30A0F0), State::Pressed, gearIcon); }});
  addFrames(bg, "LockScreen_%d.png", 0, 3, [](double t, int i) {
    auto c = std::make_unique<Canvas>(400, 240);
    cairo_t* cr = c->cr();
    // Each step of i adds a quarter. It sets the crystal length below, where the factor is 0.55 at
    // i = 0 and grows by 0.15 per step, while t thickens the haze at the edges.
    double a = 0.25 + 0.25 * i;
    cairo_pattern_t* p = cairo_pattern_create_radial(200, 120, 60, 200, 120, 240);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.9, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.92, 1, 0.35 + 0.3 * t);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // The fixed seed gives each frame the same crystals in the same places, so they appear to grow
    // instead of flickering. This relies on the random calls coming in the same order and number
    // each time, so a call that depended on t or i would break it.
    Rng rng(77);
    cairo_set_line_width(cr, 1.2);
    for (int k = 0; k < 40; ++k) {  // frost crystals creeping in from the edges
      double x = rng.uni() < 0.5 ? rng.range(0, 60) : rng.range(340, 400), y = rng.range(0, 240);
      // Even crystals stay in the 60 point bands at the left and right. Odd ones are moved to the
      // 40 point bands at the top and bottom, anywhere along the width, which keeps the middle of
      // the screen clear.
      if (k % 2) { y = rng.uni() < 0.5 ? rng.range(0, 40) : rng.range(200, 240); x = rng.range(0, 400); }
      double len = rng.range(6, 22) * (0.4 + 0.6 * a);
      for (int s = 0; s < 6; ++s) {
        double an = s * M_PI / 3;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len * std::cos(an), y + len * std::sin(an));
      }
    }
    // All crystals are stroked in one go, so lines that cross don't become more opaque.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_stroke(cr);
    return c;
  });
  // flash sweep over the skill buttons
  SheetSpec& bt = r.sheet("BottomTopButtonAnimation.plist", "BottomTopButtonAnimation.png");
  addFrames(bt, "BottomButtonAnimation%d.png", 1, 11, [](double t, int) {
    auto c = std::make_unique<Canvas>(90, 90);
    cairo_t* cr = c->cr();
    cairo_arc(cr, 45, 45, 40, 0, 2 * M_PI);
    cairo_clip(cr);
    // The slanted band covers x - 40 to x + 22. At t = 0 its right end is at -18, and at t = 1 its
    // left end is at 90, so the sweep starts and ends outside the picture. The circular clip keeps
    // it within the button's shape.
    double x = -40 + t * 170;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 22, 0);
    cairo_line_to(cr, x - 18, 90);
    cairo_line_to(cr, x - 40, 90);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    return c;
  });
  addFrames(bt, "TopButtonAnimation%d.png", 1, 11, [](double t, int) {
    auto c = std::make_unique<Canvas>(120, 60);
    cairo_t* cr = c->cr();
    roundRect(cr, 2, 2, 116, 56, 18);
    cairo_clip(cr);
    // The same sweep for a wider, rounded shape. The band ends at -18 when t = 0 and begins at 130
    // when t = 1, past the 120 point width.
    double x = -40 + t * 200;
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 22, 0);
    cairo_line_to(cr, x - 8, 60);
    cairo_line_to(cr, x - 30, 60);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    return c;
  });

  // digit strips the play screen reads as files
  RGB white{1, 1, 1};
  r.png("Paotai_num.png", [white] { return digitAtlas(13, 20, "0123456789", white, hex(0xFFE070), hex(0x3A2000)); });
  r.png("paolevelfont2.png", [] { return digitAtlas(18, 25, "0123456789", hex(0xFFFFFF), hex(0xFFE060), hex(0x1A2A5A)); });
  r.png("paolevelfont3.png", [] { return digitAtlas(16, 22, "0123456789", hex(0xFFFFFF), hex(0xFFE060), hex(0x1A2A5A)); });
  // A single picture of the whole number, not a strip of digits, with the text centred on the 62
  // by 21 canvas.
  r.png("paolevelfont10000.png", [] {
    TextStyle st;
    st.size = 19;
    st.fill = hex(0xFFF0A0);
    st.fill2 = hex(0xFF9A20);
    st.outline = hex(0x4A0A6A);
    st.outlineWidth = 2;
    st.shadow = false;
    auto c = std::make_unique<Canvas>(62, 21);
    drawText(c->cr(), "10000", 31, 10.5, st);
    return c;
  });
  r.png("dropgold_font.png", [] { return digitAtlas(22, 28, "0123456789", hex(0xFFFFA0), hex(0xFFB010), hex(0x5A2A00)); });
  r.png("dropbiggold_font.png", [] { return digitAtlas(22, 29, "0123456789", hex(0xFFF0F0), hex(0xFF5030), hex(0x5A0A00)); });
}

}  // namespace artgen
