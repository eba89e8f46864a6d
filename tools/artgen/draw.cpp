// Common drawing: colours, plates, stars, glows and captions set with pango.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "gen.h"

namespace artgen {

// Folds each byte in by XOR and then a multiply that wraps at 64 bits, the pattern of FNV-1a. The
// result depends on the order of the bytes and is the same on every run. An empty string returns
// the start value.
uint64_t hashName(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // Reading through unsigned char keeps UTF-8 bytes above 127 positive; a signed char would spread
  // its sign over the upper bits of h.
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Works like printf, so the arguments must match the format, and a std::string has to go in as
// c_str(). Results longer than 511 bytes are cut off.
std::string fmt(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// Takes 0xRRGGBB and scales each byte to 0..1: 0xFF8000 becomes 1, about 0.502 and 0. Bits above
// the lowest 24 are ignored.
RGB hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
// Gives a at t = 0 and b at t = 1. t is not clamped, so values outside that range run past the two
// colours.
RGB mix(RGB a, RGB b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
RGB lighten(RGB c, double t) { return mix(c, {1, 1, 1}, t); }
RGB darken(RGB c, double t) { return mix(c, {0, 0, 0}, t); }
// Takes h in degrees, and s and v from 0 to 1. For h = 90 with s = v = 1, c is 1, x is 0.5 and m
// is 0, which gives (0.5, 1, 0).
RGB hsv(double h, double s, double v) {
  h = std::fmod(h, 360.0);
  // fmod keeps the sign of its input, so -30 stays -30 and has to be lifted to 330.
  if (h < 0) h += 360;
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
  RGB r{0, 0, 0};
  if (h < 60) r = {c, x, 0};
  else if (h < 120) r = {x, c, 0};
  else if (h < 180) r = {0, c, x};
  else if (h < 240) r = {0, x, c};
  else if (h < 300) r = {x, 0, c};
  else r = {c, 0, x};
  return {r.r + m, r.g + m, r.b + m};
}

// Sizes below 1 are raised to 1. The surface starts fully transparent, and the canvas owns both it
// and the context until the destructor.
Canvas::Canvas(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)) {
  surf_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
  cr_ = cairo_create(surf_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}
Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surf_);
}

void setRGB(cairo_t* cr, RGB c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, or the corner arcs would overlap: a 100 by 20 box
  // asked for r = 30 gets 10 and ends in half circles.
  r = std::min(r, std::min(w, h) / 2);
  // Starts afresh, so no line is drawn from an earlier current point to the first arc. The arcs
  // then link up by straight edges, and the caller fills or strokes the path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void addStop(cairo_pattern_t* p, double off, RGB c, double a) {
  cairo_pattern_add_color_stop_rgba(p, off, c.r, c.g, c.b, a);
}

void star(cairo_t* cr, double cx, double cy, int points, double r1, double r2, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // With y pointing down, -90 degrees puts the first tip at the top. The corners alternate
    // between r1 and r2, so 4 points give 8 corners, 45 degrees apart.
    double a = rot - M_PI / 2 + i * M_PI / points;
    double r = (i % 2) ? r2 : r1;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void glossyPlate(cairo_t* cr, double x, double y, double w, double h, double r, RGB base,
                 double outline, double alpha) {
  cairo_save(cr);
  // A stroke lies half on each side of its path. Moving the path in by half the outline keeps the
  // whole line within x..x + w and y..y + h.
  double o = outline / 2;
  roundRect(cr, x + o, y + o, w - outline, h - outline, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  addStop(g, 0, lighten(base, 0.35), alpha);
  addStop(g, 0.5, base, alpha);
  addStop(g, 1, darken(base, 0.3), alpha);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setRGB(cr, darken(base, 0.65), alpha);
  cairo_set_line_width(cr, outline);
  cairo_stroke(cr);
  // highlight across the upper half
  double in = outline + 2;
  // Skips the highlight on plates too small for it: an outline of 2 gives an inset of 4, so both
  // sides must exceed 12.
  if (h > 3 * in && w > 3 * in) {
    roundRect(cr, x + in, y + in, w - 2 * in, (h - 2 * in) * 0.45, std::max(1.0, r - in));
    cairo_pattern_t* hl = cairo_pattern_create_linear(0, y + in, 0, y + in + (h - 2 * in) * 0.45);
    cairo_pattern_add_color_stop_rgba(hl, 0, 1, 1, 1, 0.65 * alpha);
    cairo_pattern_add_color_stop_rgba(hl, 1, 1, 1, 1, 0.08 * alpha);
    cairo_set_source(cr, hl);
    cairo_fill(cr);
    cairo_pattern_destroy(hl);
  }
  cairo_restore(cr);
}

// Fades to half strength at 40 % of the radius and to nothing at the rim. Call it with an empty
// path, since cairo_arc would otherwise join its circle to the current point.
void radialGlow(cairo_t* cr, double cx, double cy, double r, RGB c, double a) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  addStop(g, 0, c, a);
  addStop(g, 0.4, c, a * 0.5);
  addStop(g, 1, c, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Used for both measuring and drawing, so the two agree on the size. The caller owns the returned
// layout and must g_object_unref it.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& st) {
  PangoLayout* lay = pango_cairo_create_layout(cr);
  PangoContext* ctx = pango_layout_get_context(lay);
  cairo_font_options_t* fo = cairo_font_options_create();
  // With hinting off, glyph shapes and advances are not snapped to whole pixels.
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(ctx, fo);
  cairo_font_options_destroy(fo);
  pango_cairo_context_set_resolution(ctx, 72);
  // The context was altered after the layout was made, so the layout must be told to drop what it
  // had worked out.
  pango_layout_context_changed(lay);
  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, "WenQuanYi Micro Hei");
  // An absolute size is in device units, so st.size counts pixels; Pango wants it times
  // PANGO_SCALE.
  pango_font_description_set_absolute_size(fd, st.size * PANGO_SCALE);
  pango_font_description_set_weight(fd, st.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(lay, fd);
  pango_font_description_free(fd);
  if (st.spacing != 0) {
    PangoAttrList* al = pango_attr_list_new();
    pango_attr_list_insert(al, pango_attr_letter_spacing_new(int(st.spacing * PANGO_SCALE)));
    pango_layout_set_attributes(lay, al);
    pango_attr_list_unref(al);
  }
  pango_layout_set_text(lay, text.c_str(), -1);
  return lay;
}

void textSize(const std::string& text, const TextStyle& st, double* w, double* h) {
  // The layout needs some cairo context; nothing is drawn on this tiny canvas. The result is the
  // logical box, without outline or shadow, so callers add their own margin.
  Canvas c(4, 4);
  PangoLayout* lay = makeLayout(c.cr(), text, st);
  PangoRectangle ink, logical;
  pango_layout_get_extents(lay, &ink, &logical);
  *w = logical.width / double(PANGO_SCALE);
  *h = logical.height / double(PANGO_SCALE);
  g_object_unref(lay);
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st) {
  cairo_save(cr);
  PangoLayout* lay = makeLayout(cr, text, st);
  PangoRectangle ink, logical;
  pango_layout_get_extents(lay, &ink, &logical);
  double lw = logical.width / double(PANGO_SCALE), lh = logical.height / double(PANGO_SCALE);
  // Centres the logical box, not the ink, on (cx, cy). Texts in the same style thus keep a common
  // line whatever letters they hold.
  double x = cx - lw / 2, y = cy - lh / 2;
  if (st.shadow) {
    cairo_move_to(cr, x + 1.5, y + 2);
    pango_cairo_layout_path(cr, lay);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_set_line_width(cr, st.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, lay);
  if (st.outlineWidth > 0) {
    setRGB(cr, st.outline);
    // Half of the stroke falls inside the glyph and is covered by the fill that follows, so the
    // width is doubled: an outlineWidth of 3 strokes 6 and shows 3.
    cairo_set_line_width(cr, st.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  // The gradient runs from 20 % to 85 % of the line height, y + 8 to y + 34 for a height of 40, so
  // that both colours appear within the letters and not in the blank space around them.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y + lh * 0.2, 0, y + lh * 0.85);
  addStop(g, 0, st.fill);
  addStop(g, 1, st.fill2);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  g_object_unref(lay);
  cairo_restore(cr);
}

CanvasPtr captionPicture(const std::string& text, const TextStyle& st, int minW, int minH) {
  double w, h;
  textSize(text, st, &w, &h);
  // The margin holds the outline and also the shadow, which reaches 2 pixels further down. With an
  // outline of 2, text of 50.2 by 20 needs 61 by 30.
  double m = st.outlineWidth + 3;
  int W = std::max(minW, int(std::ceil(w + 2 * m)));
  int H = std::max(minH, int(std::ceil(h + 2 * m)));
  auto c = std::make_unique<Canvas>(W, H);
  drawText(c->cr(), text, W / 2.0, H / 2.0, st);
  return c;
}

}  // namespace artgen
