// Widgets shared by the menus and the play screen: buttons, panels, digit strips, coins, locks.
#include <cmath>

#include "gen.h"

namespace artgen {

// Disabled turns the colour into its weighted grey, then goes halfway to a faintly blue grey. Base
// {1, 0.5, 0} gives l = 0.595 and ends near {0.57, 0.57, 0.59}, so differently coloured buttons
// look much alike once disabled.
RGB stateColour(RGB base, State s) {
  switch (s) {
    case State::Pressed: return darken(base, 0.22);
    case State::Disabled: {
      double l = 0.3 * base.r + 0.59 * base.g + 0.11 * base.b;
      return mix({l, l, l}, {0.55, 0.55, 0.58}, 0.5);
    }
    default: return base;
  }
}

// Cells are cut per byte, so chars must hold single-byte characters; a multi-byte UTF-8 character
// would be split into broken pieces. Glyph i always sits at x = i * gw, whatever its own width.
CanvasPtr digitAtlas(int gw, int gh, const std::string& chars, RGB fill, RGB fill2, RGB outline) {
  // one cell per byte: the label engine indexes glyphs from the first character
  int n = int(chars.size());
  auto c = std::make_unique<Canvas>(gw * n, gh);
  TextStyle st;
  st.size = gh * 0.92;
  st.fill = fill;
  st.fill2 = fill2;
  st.outline = outline;
  st.outlineWidth = std::max(1.0, gh / 12.0);
  st.shadow = false;
  for (int i = 0; i < n; ++i) {
    cairo_save(c->cr());
    // The clip keeps an outline from bleeding into the next cell. Cairo clips can only shrink, so
    // the save and restore around each glyph are what let the next cell be drawn.
    cairo_rectangle(c->cr(), i * gw, 0, gw, gh);
    cairo_clip(c->cr());
    double w, h;
    std::string ch(1, chars[size_t(i)]);
    textSize(ch, st, &w, &h);
    TextStyle fit = st;
    double sx = (gw - 1.0) / (w + 2 * st.outlineWidth);
    double sy = (gh + 2.0) / (h);
    // Glyphs shrink to fit but never grow. With gw 20, an outline of 2.5 and a glyph 22 wide, sx =
    // 19 / 27, so size and outline both drop to about 0.7. Each character is fitted alone, so a
    // wide one can end up smaller than its neighbours.
    double k = std::min(1.0, std::min(sx, sy));
    fit.size = st.size * k;
    fit.outlineWidth = st.outlineWidth * k;
    drawText(c->cr(), ch, i * gw + gw / 2.0, gh / 2.0 + gh * 0.02, fit);
    cairo_restore(c->cr());
  }
  return c;
}

// A textSize of zero or less picks 0.45 of the height. The plate is 1.5 shorter than the space
// inside its margins, which leaves room for the pressed shift: at h = 40 it spans 1 to 37.5, or
// 2.5 to 39 when pressed.
CanvasPtr captionButton(int w, int h, const std::string& text, RGB base, State s, double textSize) {
  auto c = std::make_unique<Canvas>(w, h);
  RGB col = stateColour(base, s);
  double dy = s == State::Pressed ? 1.5 : 0;
  glossyPlate(c->cr(), 1, 1 + dy, w - 2, h - 2 - 1.5, std::min(h * 0.4, 16.0), col, 2.5);
  if (!text.empty()) {
    TextStyle st;
    st.size = textSize > 0 ? textSize : h * 0.45;
    st.outline = darken(col, 0.7);
    st.outlineWidth = std::max(1.5, st.size / 9);
    st.fill = {1, 1, 1};
    st.fill2 = s == State::Disabled ? RGB{0.85, 0.85, 0.85} : lighten(col, 0.75);
    drawText(c->cr(), text, w / 2.0, h / 2.0 + dy, st);
  }
  return c;
}

// The icon callback draws around the origin in units of 0.62 of the radius, y down, and its line
// widths are scaled too. It must fill or stroke its path completely: cairo_restore doesn't drop a
// leftover path, which would then join the gloss.
CanvasPtr roundIconButton(int d, RGB base, State s, IconFn fn) {
  auto c = std::make_unique<Canvas>(d, d);
  cairo_t* cr = c->cr();
  RGB col = stateColour(base, s);
  double r = d / 2.0 - 2;
  cairo_arc(cr, d / 2.0, d / 2.0, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(d * 0.4, d * 0.3, 1, d / 2.0, d / 2.0, r);
  addStop(g, 0, lighten(col, 0.45));
  addStop(g, 0.7, col);
  addStop(g, 1, darken(col, 0.35));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(col, 0.65));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, d / 2.0, d / 2.0 + (s == State::Pressed ? 1.5 : 0));
  cairo_scale(cr, r * 0.62, r * 0.62);
  fn(cr);
  cairo_restore(cr);
  // gloss
  cairo_save(cr);
  // The scale applies only while the ellipse is added. The path survives the restore, so the
  // gradient below can be given in plain canvas pixels.
  cairo_translate(cr, d / 2.0, d * 0.32);
  cairo_scale(cr, r * 0.7, r * 0.38);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* hl = cairo_pattern_create_linear(0, d * 0.32 - r * 0.38, 0, d * 0.32 + r * 0.38);
  cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, s == State::Disabled ? 0.25 : 0.55);
  cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0);
  cairo_set_source(cr, hl);
  cairo_fill(cr);
  cairo_pattern_destroy(hl);
  return c;
}

CanvasPtr warmPanel(int w, int h, RGB base) {
  auto c = std::make_unique<Canvas>(w, h);
  cairo_t* cr = c->cr();
  roundRect(cr, 2, 2, w - 4, h - 4, 18);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(g, 0, lighten(base, 0.25));
  addStop(g, 1, darken(base, 0.12));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, hex(0x7A3A10));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  roundRect(cr, 9, 9, w - 18, h - 18, 12);
  setRGB(cr, hex(0xFFF4D8), 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // corner rivets
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks left or right and the high bit top or bottom, so i = 2 is the bottom
    // left rivet.
    double x = i % 2 ? w - 16 : 16, y = i / 2 ? h - 16 : 16;
    cairo_arc(cr, x, y, 4, 0, 2 * M_PI);
    setRGB(cr, hex(0xE0A030));
    cairo_fill_preserve(cr);
    setRGB(cr, hex(0x6A3A10));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  return c;
}

CanvasPtr caption(const std::string& text, double size, RGB fill, RGB fill2, RGB outline) {
  TextStyle st;
  st.size = size;
  st.fill = fill;
  st.fill2 = fill2;
  st.outline = outline;
  st.outlineWidth = std::max(1.5, size / 8);
  return captionPicture(text, st);
}

void drawPadlock(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  // Drops any path left by the caller, which the arc would otherwise join with a straight line.
  cairo_new_path(cr);
  cairo_arc(cr, 0, -4, 7, M_PI, 2 * M_PI);
  cairo_set_line_width(cr, 3.2);
  setRGB(cr, hex(0x5A5A66));
  cairo_stroke(cr);
  // The body comes after the shackle so that it covers the shackle's open ends, which stop at y =
  // -4, just below the body's top edge at -5.
  roundRect(cr, -10, -5, 20, 16, 3);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -5, 0, 11);
  addStop(g, 0, hex(0xFFE070));
  addStop(g, 1, hex(0xD08A10));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, hex(0x5A3000));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 1.5, 2.3, 0, 2 * M_PI);
  setRGB(cr, hex(0x5A3000));
  cairo_fill(cr);
  cairo_rectangle(cr, -1, 2, 2, 5);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawCoin(cairo_t* cr, double cx, double cy, double rx, double ry, RGB c, const std::string& mark) {
  // A coin seen edge-on may ask for rx = 0, and a zero scale would put the cairo context into an
  // error state. ry has no such floor and must be above zero.
  rx = std::max(rx, 0.8);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before the stroke keeps the rim equally thick all round, however narrow the coin.
  cairo_restore(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - rx, cy - ry, cx + rx, cy + ry);
  addStop(g, 0, lighten(c, 0.55));
  addStop(g, 0.5, c);
  addStop(g, 1, darken(c, 0.35));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(c, 0.6));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // A nearly edge-on coin has no room for the inner ring and mark: with ry = 20 they appear only
  // once rx passes 7.
  if (rx > ry * 0.35) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx * 0.72, ry * 0.72);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setRGB(cr, darken(c, 0.3), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    if (!mark.empty()) {
      TextStyle st;
      st.size = ry * 1.0;
      st.fill = lighten(c, 0.6);
      st.fill2 = lighten(c, 0.2);
      st.outline = darken(c, 0.55);
      st.outlineWidth = 1;
      st.shadow = false;
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      // Squeezes the mark with the coin, so rx = 10 and ry = 20 draw it at half width.
      cairo_scale(cr, rx / ry, 1);
      drawText(cr, mark, 0, 0, st);
      cairo_restore(cr);
    }
  }
}

// The gradient starts from a small circle up and to the left, which gives the highlight. The arc
// joins any current path, so callers must have finished theirs.
void drawPearl(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
  addStop(g, 0, {1, 1, 1});
  addStop(g, 0.5, hex(0xF4E8FF));
  addStop(g, 1, hex(0xB0A0D8));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, hex(0x6A5A9A));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// Both first and last are included, and nothing is added when last is below first. The pictures
// aren't drawn here: each frame keeps its own copy of fn, so whatever fn refers to must still
// exist when the frame is drawn.
void addFrames(SheetSpec& s, const std::string& pattern, int first, int last,
               std::function<CanvasPtr(double t, int i)> fn) {
  int n = last - first + 1;
  for (int i = first; i <= last; ++i) {
    // t stops short of 1, so a cycle doesn't repeat its first picture at the end: frames 1 to 4
    // get 0, 0.25, 0.5 and 0.75.
    double t = double(i - first) / n;
    s.frames.push_back({fmt(pattern.c_str(), i), [fn, t, i] { return fn(t, i); }});
  }
}

}  // namespace artgen
