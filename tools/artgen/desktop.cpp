// Pictures of the desktop host: the aim marker a game controller moves over the sea.
#include <cmath>

#include "gen.h"

namespace artgen {

void registerDesktop(Registry& r) {
  // A cannon sight: a gold ring broken in four, ticks pointing in, a centre dot; a dark
  // outline and a soft glow so it reads over bright reefs and dark deeps alike.
  r.png("aim_marker.png", [] {
    const int size = 56;
    auto c = std::make_unique<Canvas>(size, size);
    cairo_t* cr = c->cr();
    const double m = size / 2.0, ring = 18;
    radialGlow(cr, m, m, 27, hex(0x9FF0FF), 0.35);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto strokeTwice = [&](double width) {
      setRGB(cr, hex(0x0A2A6A), 0.9);
      cairo_set_line_width(cr, width + 3);
      cairo_stroke_preserve(cr);
      setRGB(cr, hex(0xFFE27A));
      cairo_set_line_width(cr, width);
      cairo_stroke(cr);
    };
    for (int q = 0; q < 4; ++q) {
      const double a0 = q * M_PI / 2 + 0.32, a1 = (q + 1) * M_PI / 2 - 0.32;
      cairo_new_path(cr);
      cairo_arc(cr, m, m, ring, a0, a1);
      strokeTwice(3);
      const double a = q * M_PI / 2;
      cairo_new_path(cr);
      cairo_move_to(cr, m + std::cos(a) * (ring + 6), m + std::sin(a) * (ring + 6));
      cairo_line_to(cr, m + std::cos(a) * (ring - 7), m + std::sin(a) * (ring - 7));
      strokeTwice(2.5);
    }
    cairo_new_path(cr);
    cairo_arc(cr, m, m, 3.2, 0, 2 * M_PI);
    setRGB(cr, hex(0x0A2A6A), 0.9);
    cairo_fill_preserve(cr);
    cairo_new_path(cr);
    cairo_arc(cr, m, m, 2, 0, 2 * M_PI);
    setRGB(cr, hex(0xFFF6C8));
    cairo_fill(cr);
    return c;
  });
}

}  // namespace artgen
