// Fish: 30 kinds drawn from parameters, head to the left, 8 swimming frames each, plus the
// special task fish and the decorations that ride with task fish.
#include <cmath>

#include "fish_looks.h"
#include "gen.h"

namespace artgen {

namespace {

// Frames in one tail beat. It sets both the phase step, 45 degrees, and the number of frames
// registered, so the last frame leads back into the first.
constexpr int kFrames = 8;

// Shifts every column vertically by a wave that grows toward the tail: the swimming bend.
CanvasPtr bendColumns(const Canvas& src, double headX, double tailX, double amp, double phase) {
  auto dst = std::make_unique<Canvas>(src.w(), src.h());
  // cairo may hold back drawing, so it must be flushed before the pixels are read directly.
  cairo_surface_flush(src.surface());
  const unsigned char* sd = cairo_image_surface_get_data(src.surface());
  unsigned char* dd = cairo_image_surface_get_data(dst->surface());
  // Both surfaces have the same format and width, so one stride serves for reading and writing.
  int stride = cairo_image_surface_get_stride(src.surface());
  int W = src.w(), H = src.h();
  for (int x = 0; x < W; ++x) {
    // t is 0 at the head and 1 at the tail tip, goes above 1 past the tip and is held at 0 ahead
    // of the head. headX and tailX must differ.
    double t = (x - headX) / (tailX - headX);
    t = t < 0 ? 0 : t;
    // The first term grows with the square of t and lags towards the tail, which makes a
    // travelling wave; the second shifts the whole fish a little as a counter-swing. With amp = 10
    // and phase 90 degrees, the head moves by -1.5 and the tail tip by about -8.9, where minus is
    // up.
    double d = amp * t * t * std::sin(phase - 2.4 * t) - amp * 0.15 * std::sin(phase);
    // floor, not a plain cast, keeps f in 0..1 for negative shifts as well. d = -1.5 gives di = -2
    // and f = 0.5, so row y is an even blend of source rows y + 1 and y + 2.
    int di = int(std::floor(d));
    double f = d - di;
    for (int y = 0; y < H; ++y) {
      int y0 = y - di - 1, y1 = y - di;  // sample src at y - d
      // Rows outside the picture count as transparent. Anything pushed over the edge is lost, so
      // the caller must leave room for the bend.
      uint32_t a = (y0 >= 0 && y0 < H) ? reinterpret_cast<const uint32_t*>(sd + size_t(y0) * stride)[x] : 0;
      uint32_t b = (y1 >= 0 && y1 < H) ? reinterpret_cast<const uint32_t*>(sd + size_t(y1) * stride)[x] : 0;
      uint32_t o = 0;
      // Blends all four bytes with the same weights. The pixels are premultiplied, so colour stays
      // within alpha and soft edges gain no dark fringe.
      for (int c = 0; c < 32; c += 8) {
        double va = (a >> c) & 255, vb = (b >> c) & 255;
        unsigned v = unsigned(std::lround(va * f + vb * (1 - f)));
        o |= (v > 255 ? 255u : v) << c;
      }
      reinterpret_cast<uint32_t*>(dd + size_t(y) * stride)[x] = o;
    }
  }
  // Tells cairo that the pixels were changed behind its back.
  cairo_surface_mark_dirty(dst->surface());
  return dst;
}

// Measures shared by the body, fins and pattern, in picture pixels with y pointing down. The parts
// fit together because they all work from the same values.
struct Geo {
  double x0, x1, cy, hb, lb;  // head x, tail-root x, centre line, body height, body length
};

// Leaves a closed path for the caller to fill, stroke, copy or clip with. It runs from the snout
// over the back to the tail root, then home along the belly, whose depth is scaled by bellyK.
void bodyPath(cairo_t* cr, const FishLook& L, const Geo& g) {
  double x0 = g.x0, x1 = g.x1, cy = g.cy, h = g.hb / 2, lb = g.lb;
  double peak = x0 + lb * L.peak;
  double root = h * L.rootThick;
  double snout = L.snout;  // 0 blunt .. 1 pointed
  cairo_new_path(cr);
  cairo_move_to(cr, x0, cy + h * 0.05);
  // snout sets how steeply the head rises: the control point stands at 0.75 of the half height for
  // a blunt head and at 0.25 for a pointed one.
  cairo_curve_to(cr, x0 + lb * 0.02 * (1 - snout), cy - h * (0.75 - 0.5 * snout), peak - lb * 0.25, cy - h,
                 peak, cy - h);
  cairo_curve_to(cr, peak + lb * 0.3, cy - h, x1 - lb * 0.12, cy - root * 1.4, x1, cy - root);
  cairo_line_to(cr, x1, cy + root);
  double bh = h * L.bellyK;
  cairo_curve_to(cr, x1 - lb * 0.12, cy + root * 1.4, peak + lb * 0.3, cy + bh, peak, cy + bh);
  cairo_curve_to(cr, peak - lb * 0.25, cy + bh, x0 + lb * 0.02 * (1 - snout), cy + bh * (0.75 - 0.5 * snout),
                 x0, cy + h * 0.05);
  cairo_close_path(cr);
}

// Fills and outlines the current path and uses it up. The box x, y, w, h just places the gradient
// from corner to corner; it does not limit the shape.
void finFill(cairo_t* cr, const FishLook& L, double x, double y, double w, double h, double lw) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
  addStop(p, 0, L.fin, 0.95);
  addStop(p, 1, lighten(L.fin, 0.45), 0.85);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  setRGB(cr, darken(L.fin, 0.6));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

// Fin rays: thin lighter lines fanning from a base point.
void finRays(cairo_t* cr, const FishLook& L, double bx, double by, double tx0, double ty0, double tx1,
             double ty1, int n) {
  cairo_save(cr);
  setRGB(cr, darken(L.fin, 0.35), 0.55);
  cairo_set_line_width(cr, 1.0);
  // Starting at 1 leaves out the two edges of the fan, so n = 7 draws six rays. Each stops at 85 %
  // of the way to the line between the two end points.
  for (int i = 1; i < n; ++i) {
    double t = double(i) / n;
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, bx + (tx0 + (tx1 - tx0) * t - bx) * 0.85, by + (ty0 + (ty1 - ty0) * t - by) * 0.85);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawTail(cairo_t* cr, const FishLook& L, const Geo& g, double phase, double lw) {
  double x1 = g.x1, cy = g.cy, h = g.hb / 2;
  // The tail height swings between 80 % and 100 % of its full spread once per beat, as if the fin
  // were turning.
  double T = g.lb * L.tailLen, Ht = h * L.tailSpread * (0.9 + 0.1 * std::cos(phase));
  double root = h * L.rootThick;
  cairo_new_path(cr);
  switch (L.tail) {
    case Tail::Fork:
      // Each tail shape starts 3 pixels inside the body. The body is painted afterwards and hides
      // the joint.
      cairo_move_to(cr, x1 - 3, cy - root);
      cairo_curve_to(cr, x1 + T * 0.4, cy - root, x1 + T * 0.8, cy - Ht * 0.7, x1 + T, cy - Ht);
      cairo_curve_to(cr, x1 + T * 0.8, cy - Ht * 0.4, x1 + T * 0.5, cy - Ht * 0.1, x1 + T * 0.55, cy);
      cairo_curve_to(cr, x1 + T * 0.5, cy + Ht * 0.1, x1 + T * 0.8, cy + Ht * 0.4, x1 + T, cy + Ht);
      cairo_curve_to(cr, x1 + T * 0.8, cy + Ht * 0.7, x1 + T * 0.4, cy + root, x1 - 3, cy + root);
      break;
    case Tail::Fan:
      cairo_move_to(cr, x1 - 3, cy - root);
      cairo_curve_to(cr, x1 + T * 0.5, cy - Ht, x1 + T * 1.05, cy - Ht * 0.9, x1 + T, cy);
      cairo_curve_to(cr, x1 + T * 1.05, cy + Ht * 0.9, x1 + T * 0.5, cy + Ht, x1 - 3, cy + root);
      break;
    case Tail::Lunate:
      cairo_move_to(cr, x1 - 3, cy - root);
      cairo_curve_to(cr, x1 + T * 0.3, cy - root, x1 + T * 0.7, cy - Ht * 0.9, x1 + T * 1.05, cy - Ht * 1.1);
      cairo_curve_to(cr, x1 + T * 0.6, cy - Ht * 0.3, x1 + T * 0.6, cy + Ht * 0.3, x1 + T * 1.05, cy + Ht * 1.1);
      cairo_curve_to(cr, x1 + T * 0.7, cy + Ht * 0.9, x1 + T * 0.3, cy + root, x1 - 3, cy + root);
      break;
    case Tail::Ribbon: {
      // The two lobes take s with opposite signs, so they spread and close against each other
      // instead of moving up and down together.
      double s = std::sin(phase);
      cairo_move_to(cr, x1 - 3, cy - root);
      cairo_curve_to(cr, x1 + T * 0.4, cy - Ht * 0.8 + s * 4, x1 + T * 0.9, cy - Ht * 1.2 + s * 8, x1 + T * 1.1,
                     cy - Ht * 0.6 + s * 10);
      cairo_curve_to(cr, x1 + T * 0.8, cy - Ht * 0.1, x1 + T * 0.8, cy + Ht * 0.1, x1 + T * 1.1,
                     cy + Ht * 0.6 - s * 6);
      cairo_curve_to(cr, x1 + T * 0.9, cy + Ht * 1.2 - s * 8, x1 + T * 0.4, cy + Ht * 0.8 - s * 4, x1 - 3,
                     cy + root);
      break;
    }
  }
  cairo_close_path(cr);
  // finFill uses up the path, so a copy is kept to clip the rays to the fin. The copy has to be
  // destroyed by hand.
  cairo_path_t* path = cairo_copy_path(cr);
  finFill(cr, L, x1, cy - Ht, T, 2 * Ht, lw);
  cairo_save(cr);
  cairo_append_path(cr, path);
  cairo_clip(cr);
  finRays(cr, L, x1 - 2, cy, x1 + T, cy - Ht, x1 + T, cy + Ht, 7);
  cairo_restore(cr);
  cairo_path_destroy(path);
}

void drawDorsal(cairo_t* cr, const FishLook& L, const Geo& g, double phase, double lw) {
  if (L.dorsal <= 0) return;
  double h = g.hb / 2, lb = g.lb, cy = g.cy;
  // The fin stands from 0.1 of the body length ahead of the highest point to 0.35 behind it, so it
  // follows the peak of each body shape.
  double a = g.x0 + lb * (L.peak - 0.1), b = g.x0 + lb * (L.peak + 0.35);
  double top = cy - h - g.hb * L.dorsal * (0.95 + 0.05 * std::sin(phase));
  cairo_new_path(cr);
  if (L.spikyDorsal) {
    cairo_move_to(cr, a, cy - h * 0.9);
    int n = 6;
    // Draws seven spikes, each followed by a notch at 45 % of the fin height. Odd spikes are 15 %
    // shorter, and the tips sink towards the tail by up to a quarter.
    for (int i = 0; i <= n; ++i) {
      double x = a + (b - a) * (i + 0.5) / (n + 1);
      double tt = top + (cy - h - top) * (0.15 * (i % 2));
      cairo_line_to(cr, x, tt + (cy - h - top) * 0.25 * double(i) / n);
      cairo_line_to(cr, x + (b - a) / (2 * (n + 1)), cy - h + (top - (cy - h)) * 0.45);
    }
    cairo_line_to(cr, b, cy - h * 0.85);
  } else {
    cairo_move_to(cr, a, cy - h * 0.92);
    cairo_curve_to(cr, a + (b - a) * 0.2, top, a + (b - a) * 0.5, top, b + (b - a) * 0.15, top + (cy - h - top) * 0.3);
    cairo_curve_to(cr, b, cy - h * 0.9, b - (b - a) * 0.1, cy - h * 0.8, b - (b - a) * 0.1, cy - h * 0.8);
  }
  cairo_close_path(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  finFill(cr, L, a, top, b - a, cy - h - top, lw);
  cairo_save(cr);
  cairo_append_path(cr, path);
  cairo_clip(cr);
  finRays(cr, L, (a + b) / 2, cy - h * 0.5, a, top, b + (b - a) * 0.15, top, 7);
  cairo_restore(cr);
  cairo_path_destroy(path);
}

void drawPectoral(cairo_t* cr, const FishLook& L, const Geo& g, double phase, double lw) {
  double lb = g.lb, h = g.hb / 2;
  // The root lies above the centre line, in the half that is kept when drawFishFrame mirrors the
  // picture, so the finished fish has one such fin on each side.
  double bx = g.x0 + lb * 0.3, by = g.cy - h * 0.55;
  double len = std::max(9.0, g.hb * 0.5);
  // Swings between -0.85 and -0.25 radians about the root, which the translate makes the turning
  // point.
  double ang = -0.55 - 0.3 * std::sin(phase * 2);  // flaps twice per tail beat
  cairo_save(cr);
  cairo_translate(cr, bx, by);
  cairo_rotate(cr, ang);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -len * 0.14);
  cairo_curve_to(cr, len * 0.5, -len * 0.4, len * 1.0, -len * 0.2, len, len * 0.02);
  cairo_curve_to(cr, len * 0.8, len * 0.22, len * 0.3, len * 0.2, 0, len * 0.14);
  cairo_close_path(cr);
  finFill(cr, L, 0, -len * 0.3, len, len * 0.5, lw * 0.8);
  cairo_restore(cr);
}

// Shapes here may run past the body, because the caller has already clipped to it. Spots and
// patches take their places from rng, so changing the number or order of its calls moves every
// later mark.
void drawPattern(cairo_t* cr, const FishLook& L, const Geo& g, Rng& rng) {
  double h = g.hb / 2, lb = g.lb, cy = g.cy;
  switch (L.pattern) {
    case Pattern::None:
      break;
    case Pattern::Bands: {  // vertical bands with dark edges
      int n = L.patternCount;
      for (int i = 0; i < n; ++i) {
        // Spreads the bands from 0.22 to 0.84 of the body: three stand at 0.22, 0.53 and 0.84. A
        // single band goes to about 0.41, which also avoids dividing by n - 1 = 0.
        double cx = g.x0 + lb * (0.22 + 0.62 * (n == 1 ? 0.3 : double(i) / (n - 1)));
        double w = lb * 0.09 * (i == 0 ? 1.2 : 1.0);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w / 2, cy - h * 1.2);
        // Both sides of the band bow towards the head, so it looks wrapped round a body.
        cairo_curve_to(cr, cx - w * 0.9, cy - h * 0.3, cx - w * 0.9, cy + h * 0.3, cx - w / 2, cy + h * 1.2);
        cairo_line_to(cr, cx + w / 2, cy + h * 1.2);
        cairo_curve_to(cr, cx + w * 0.1, cy + h * 0.3, cx + w * 0.1, cy - h * 0.3, cx + w / 2, cy - h * 1.2);
        cairo_close_path(cr);
        setRGB(cr, L.accent);
        cairo_fill_preserve(cr);
        setRGB(cr, darken(L.top, 0.7), 0.9);
        cairo_set_line_width(cr, std::max(1.2, lb * 0.012));
        cairo_stroke(cr);
      }
      break;
    }
    case Pattern::Spots: {
      int n = L.patternCount;
      for (int i = 0; i < n; ++i) {
        double x = g.x0 + lb * rng.range(0.25, 0.95);
        double y = cy + h * rng.range(-0.8, 0.6);
        double r = g.hb * rng.range(0.05, 0.1);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setRGB(cr, L.accent, 0.9);
        cairo_fill(cr);
      }
      break;
    }
    case Pattern::Stripe: {  // one lengthwise glowing stripe
      cairo_new_path(cr);
      cairo_move_to(cr, g.x0 + lb * 0.12, cy - h * 0.1);
      cairo_curve_to(cr, g.x0 + lb * 0.4, cy - h * 0.35, g.x0 + lb * 0.7, cy - h * 0.25, g.x1 + 4, cy - h * 0.05);
      cairo_line_to(cr, g.x1 + 4, cy + h * 0.12);
      cairo_curve_to(cr, g.x0 + lb * 0.7, cy - h * 0.02, g.x0 + lb * 0.4, cy - h * 0.05, g.x0 + lb * 0.12, cy + h * 0.12);
      cairo_close_path(cr);
      setRGB(cr, L.accent, 0.95);
      cairo_fill(cr);
      break;
    }
    case Pattern::Scales: {
      double r = std::max(3.0, g.hb * 0.11);
      cairo_set_line_width(cr, std::max(0.8, r * 0.22));
      int row = 0;
      for (double y = cy - h; y < cy + h; y += r * 0.9, ++row) {
        // Every other row is shifted by r. Rows are 0.9 r apart, less than the radius, so the arcs
        // overlap like scales.
        for (double x = g.x0 + lb * 0.3 + (row % 2) * r; x < g.x1 + r; x += r * 1.6) {
          cairo_new_path(cr);
          cairo_arc(cr, x, y, r, -M_PI / 2, M_PI / 2);
          setRGB(cr, L.accent, 0.55);
          cairo_stroke(cr);
        }
      }
      break;
    }
    case Pattern::Chevrons: {
      int n = L.patternCount;
      cairo_set_line_width(cr, std::max(1.5, g.hb * 0.06));
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = 0; i < n; ++i) {
        // The max avoids a division by zero for a single chevron, which then sits at 0.3. Four
        // stand at 0.3, 0.5, 0.7 and 0.9.
        double x = g.x0 + lb * (0.3 + 0.6 * double(i) / std::max(1, n - 1));
        cairo_move_to(cr, x - lb * 0.05, cy - h * 0.9);
        cairo_line_to(cr, x + lb * 0.03, cy - h * 0.1);
        cairo_line_to(cr, x - lb * 0.02, cy + h * 0.3);
        setRGB(cr, L.accent, 0.85);
        cairo_stroke(cr);
      }
      break;
    }
    case Pattern::Patches: {
      for (int i = 0; i < L.patternCount; ++i) {
        double x = g.x0 + lb * rng.range(0.2, 0.85), y = cy + h * rng.range(-0.9, 0.2);
        double rx = lb * rng.range(0.08, 0.16), ry = h * rng.range(0.35, 0.7);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The blob is laid out round a unit circle and stretched to rx by ry. Its seven corners
        // vary from 0.75 to 1.15 of the radius, so no two sides match.
        cairo_scale(cr, rx, ry);
        cairo_new_path(cr);
        for (int k = 0; k < 7; ++k) {
          double a = k * 2 * M_PI / 7, rr = rng.range(0.75, 1.15);
          if (k == 0) cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
          else cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
        }
        cairo_close_path(cr);
        // cairo_restore brings back the scale but keeps the path, so the blob stays stretched and
        // is filled in picture coordinates.
        cairo_restore(cr);
        setRGB(cr, L.accent, 0.95);
        cairo_fill(cr);
      }
      break;
    }
  }
}

// Paints a side view on flat, mirrors its upper half into sym, adds what belongs on the centre
// line, and bends the result. A new part must go into the right stage: on flat it appears twice
// and loses whatever lies below the centre, on sym it appears once.
CanvasPtr drawFishFrame(const FishLook& L, int frame) {
  double phase = 2 * M_PI * frame / kFrames;
  // This comes to len / (1 + tailLen), so that body and tail together make up len: len 100 with
  // tailLen 0.25 gives a body of 80 and a tail of 20.
  double lb = L.len * (1.0 - L.tailLen / (1 + L.tailLen)) ;
  double hb = L.hgt;
  double lw = L.len < 110 ? 2.0 : (L.len < 260 ? 2.5 : 3.0);
  double glow = L.boss ? 22 : 0;
  double bill = L.bill * lb;
  double mx = 6 + glow + lw;
  // Room above the body for the dorsal fin, or at least 0.12 of the height, plus whiskers and some
  // slack.
  double finTop = hb * std::max(L.dorsal, 0.12) + (L.whiskers ? hb * 0.3 : 0) + hb * 0.12;
  double finBot = finTop;  // the picture is mirrored about the centre line
  // The same amplitude is reserved above and below in H, so bendColumns has room to shift the
  // fish.
  double amp = hb * 0.13 + 2.5;
  int W = int(std::ceil(L.len + bill + 2 * mx + lb * 0.1));
  int H = int(std::ceil(hb + finTop + finBot + 2 * mx + 2 * amp));
  Canvas flat(W, H);
  cairo_t* cr = flat.cr();
  // The body starts behind the margin and the bill. The centre line comes out at half the height
  // before rounding, so the mirrored half has as much room as the drawn one.
  Geo g{mx + bill, mx + bill + lb, mx + amp + finTop + hb / 2, hb, lb};
  // Seeded from the fish and not from the frame: every frame repeats the same random numbers, or
  // spots and patches would jump about as the fish swims.
  Rng rng(uint64_t(L.art) * 7919);

  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (L.boss) {  // halo: the silhouette stroked wide in fading glow colour
    bodyPath(cr, L, g);
    cairo_path_t* p = cairo_copy_path(cr);
    // The strokes are 44, 33, 22 and 11 wide and overlap, so the glow is strongest near the body.
    // The widest reaches 22 pixels outwards, the very amount mx sets aside for it.
    for (int i = 4; i >= 1; --i) {
      cairo_new_path(cr);
      cairo_append_path(cr, p);
      setRGB(cr, L.glow, 0.12);
      cairo_set_line_width(cr, glow * i / 2.0);
      cairo_stroke(cr);
    }
    cairo_path_destroy(p);
  }
  // Tail and dorsal fin go down before the body, which then covers their roots.
  drawTail(cr, L, g, phase, lw);
  drawDorsal(cr, L, g, phase, lw);
  if (L.spikes) {  // puffer spines around the body
    int n = 18;
    for (int i = 0; i < n; ++i) {
      double a = i * 2 * M_PI / n;
      double cx = g.x0 + lb * 0.5, cy = g.cy;
      double rx = lb * 0.5, ry = hb * 0.5;
      // The spines stand 20 degrees apart on an ellipse round the body. Their bases are at 0.92 of
      // it, inside the outline, so the body painted later hides them.
      double bx = cx + rx * 0.92 * std::cos(a), by = cy + ry * 0.92 * std::sin(a);
      double tx = cx + rx * 1.18 * std::cos(a), ty = cy + ry * 1.2 * std::sin(a);
      double nx = -std::sin(a) * 2.2, ny = std::cos(a) * 2.2;
      cairo_move_to(cr, bx + nx, by + ny);
      cairo_line_to(cr, tx, ty);
      cairo_line_to(cr, bx - nx, by - ny);
      cairo_close_path(cr);
    }
    setRGB(cr, L.fin);
    cairo_fill_preserve(cr);
    setRGB(cr, darken(L.fin, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (bill > 0) {  // sword: a tapered spike from the snout
    cairo_new_path(cr);
    // The base lies inside the head and is covered by the body.
    cairo_move_to(cr, g.x0 + lb * 0.06, g.cy - hb * 0.1);
    cairo_line_to(cr, g.x0 - bill, g.cy + hb * 0.02);
    cairo_line_to(cr, g.x0 + lb * 0.06, g.cy + hb * 0.1);
    cairo_close_path(cr);
    setRGB(cr, lighten(L.top, 0.2));
    cairo_fill_preserve(cr);
    setRGB(cr, darken(L.top, 0.7));
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
  }
  // body with its gradient, pattern, shading and outline
  bodyPath(cr, L, g);
  // The outline is needed twice more, for the clip and for the final stroke, and filling uses up
  // the path.
  cairo_path_t* body = cairo_copy_path(cr);
  cairo_pattern_t* grad = cairo_pattern_create_linear(0, g.cy - hb / 2, 0, g.cy + hb / 2 * L.bellyK);
  addStop(grad, 0, darken(L.top, 0.1));
  addStop(grad, 0.45, L.top);
  addStop(grad, 0.7, mix(L.top, L.belly, 0.6));
  addStop(grad, 1, L.belly);
  cairo_set_source(cr, grad);
  cairo_fill(cr);
  cairo_pattern_destroy(grad);
  // Inside this save the clip holds pattern, shading and gill line to the body.
  cairo_save(cr);
  cairo_append_path(cr, body);
  cairo_clip(cr);
  drawPattern(cr, L, g, rng);
  // round shading: light from the upper left
  cairo_pattern_t* sh = cairo_pattern_create_radial(g.x0 + lb * 0.35, g.cy - hb * 0.25, hb * 0.1,
                                                    g.x0 + lb * 0.45, g.cy, lb * 0.7);
  cairo_pattern_add_color_stop_rgba(sh, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(sh, 0.5, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0.3);
  cairo_set_source(cr, sh);
  cairo_paint(cr);
  cairo_pattern_destroy(sh);
  // gill line
  cairo_new_path(cr);
  cairo_arc(cr, g.x0 + lb * 0.08, g.cy, hb * 0.42, -0.9, 0.9);
  setRGB(cr, darken(L.top, 0.55), 0.7);
  cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  // The outline waits until the clip is gone; under it, the outer half of the line would be cut
  // away.
  cairo_append_path(cr, body);
  setRGB(cr, darken(L.top, 0.72));
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  cairo_path_destroy(body);

  drawPectoral(cr, L, g, phase, lw);

  // eye
  double er = std::max(3.2, hb * L.eye);
  double ex = g.x0 + lb * (0.14 + L.snout * 0.05), ey = g.cy - hb * 0.24;
  cairo_arc(cr, ex, ey, er, 0, 2 * M_PI);
  setRGB(cr, {1, 1, 1});
  cairo_fill_preserve(cr);
  setRGB(cr, {0.05, 0.05, 0.1});
  cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
  cairo_stroke(cr);
  // Pupil and glint are shifted towards the snout, so the fish looks where it swims.
  cairo_arc(cr, ex - er * 0.18, ey + er * 0.05, er * 0.58, 0, 2 * M_PI);
  setRGB(cr, {0.05, 0.05, 0.12});
  cairo_fill(cr);
  cairo_arc(cr, ex - er * 0.38, ey - er * 0.25, er * 0.22, 0, 2 * M_PI);
  setRGB(cr, {1, 1, 1});
  cairo_fill(cr);
  if (L.whiskers) {  // dragon barbels, waving
    cairo_set_line_width(cr, lw * 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 2; ++k) {
      // Both barbels start above the centre line, and the mirroring turns them into four. Adding k
      // to the phase keeps the two from waving in step.
      double sx = g.x0 + lb * 0.04, sy = g.cy - hb * (0.1 + 0.08 * k);
      double wv = std::sin(phase + k) * hb * 0.12;
      cairo_move_to(cr, sx, sy);
      cairo_curve_to(cr, sx + lb * 0.05, sy - hb * 0.25 + wv, sx + lb * 0.15, sy - hb * 0.15 - wv,
                     sx + lb * 0.22, sy - hb * 0.35 + wv);
      setRGB(cr, L.accent);
      cairo_stroke(cr);
    }
  }
  // Seen from above: the upper half mirrored gives a fish that reads the same at any turn,
  // since the motion rule turns a right-swimming fish by 180 degrees.
  Canvas sym(W, H);
  cairo_t* sc = sym.cr();
  for (int half = 0; half < 2; ++half) {
    cairo_save(sc);
    if (half == 1) {
      // Together with the flip this sends row y to 2 * cy - y: with cy = 50, row 10 lands on row
      // 90. The clip rectangle is flipped as well and so covers the lower half.
      cairo_translate(sc, 0, 2 * g.cy);
      cairo_scale(sc, 1, -1);
    }
    cairo_rectangle(sc, 0, 0, W, g.cy);
    cairo_clip(sc);
    cairo_set_source_surface(sc, flat.surface(), 0, 0);
    cairo_paint(sc);
    cairo_restore(sc);
  }
  // From here on drawing goes to the mirrored picture. The parts below lie on or across the centre
  // line and would be cut or doubled on flat.
  cr = sc;
  // the back: a soft highlight along the spine
  cairo_save(cr);
  bodyPath(cr, L, g);
  cairo_clip(cr);
  cairo_save(cr);
  cairo_translate(cr, g.x0 + lb * 0.5, g.cy);
  cairo_scale(cr, lb * 0.42, hb * 0.1);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The scale is dropped before the fill, so the ellipse keeps its shape while the gradient is
  // read in picture coordinates, from x0 to x1.
  cairo_restore(cr);
  cairo_pattern_t* spine = cairo_pattern_create_linear(g.x0, 0, g.x1, 0);
  cairo_pattern_add_color_stop_rgba(spine, 0, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(spine, 0.3, 1, 1, 1, 0.3);
  cairo_pattern_add_color_stop_rgba(spine, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, spine);
  cairo_fill(cr);
  cairo_pattern_destroy(spine);
  cairo_restore(cr);
  // mouth
  cairo_new_path(cr);
  // Just the head-side quarter of a small circle, 135 to 225 degrees. Being centred on the line,
  // it looks the same from both sides.
  cairo_arc(cr, g.x0 + lb * 0.02 + hb * 0.1, g.cy, hb * 0.1, M_PI * 0.75, M_PI * 1.25);
  setRGB(cr, darken(L.top, 0.75));
  cairo_set_line_width(cr, std::max(1.0, lw * 0.6));
  cairo_stroke(cr);

  if (L.lure) {  // angler's glowing lure on a stalk
    double sx = g.x0 + lb * 0.12, sy = g.cy;
    // The lure hangs just ahead of the snout and bobs 3 pixels up and down once per beat.
    double lx = g.x0 - lb * 0.02, ly = g.cy - hb * 0.05 + std::sin(phase) * 3;
    cairo_move_to(cr, sx, sy);
    cairo_curve_to(cr, sx - lb * 0.02, sy - hb * 0.3, lx + lb * 0.05, ly - hb * 0.25, lx, ly);
    setRGB(cr, darken(L.top, 0.5));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    radialGlow(cr, lx, ly, hb * 0.2, L.glow, 0.9);
    cairo_arc(cr, lx, ly, hb * 0.06, 0, 2 * M_PI);
    setRGB(cr, lighten(L.glow, 0.6));
    cairo_fill(cr);
  }
  if (L.crown) {  // boss crown on the head
    double cw = hb * 0.38, ch = hb * 0.22;
    // The tallest point is at cyy - ch, so adding half of ch puts the crown evenly across the
    // spine.
    double cx = g.x0 + lb * 0.3, cyy = g.cy + ch / 2;  // centred on the spine
    cairo_new_path(cr);
    cairo_move_to(cr, cx - cw / 2, cyy + 2);
    cairo_line_to(cr, cx - cw / 2, cyy - ch * 0.7);
    cairo_line_to(cr, cx - cw / 4, cyy - ch * 0.3);
    cairo_line_to(cr, cx, cyy - ch);
    cairo_line_to(cr, cx + cw / 4, cyy - ch * 0.3);
    cairo_line_to(cr, cx + cw / 2, cyy - ch * 0.7);
    cairo_line_to(cr, cx + cw / 2, cyy + 2);
    cairo_close_path(cr);
    cairo_pattern_t* gp = cairo_pattern_create_linear(0, cyy - ch, 0, cyy);
    addStop(gp, 0, hex(0xFFF4A0));
    addStop(gp, 1, hex(0xE0A010));
    cairo_set_source(cr, gp);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gp);
    setRGB(cr, hex(0x6A3A00));
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cyy - ch * 0.35, ch * 0.16, 0, 2 * M_PI);
    setRGB(cr, hex(0xE0306A));
    cairo_fill(cr);
  }
  if (L.boss) {  // twinkles that move from frame to frame
    for (int k = 0; k < 4; ++k) {
      // Each twinkle swells and fades once over the eight frames, and the offset of 0.27 keeps the
      // four out of step. The wrap at 1.0 lets the loop close without a jump.
      double t = std::fmod(k * 0.27 + frame / double(kFrames), 1.0);
      // The product modulo 10 gives 0, 7, 4 and 1, which scatters the stars at 0.2, 0.69, 0.48 and
      // 0.27 of the body.
      double sx = g.x0 + lb * (0.2 + 0.7 * ((k * 37) % 10) / 10.0), sy = g.cy + hb * (-0.35 + 0.2 * (k % 3));
      double r = hb * 0.07 * std::sin(t * M_PI);
      // Near the ends of its cycle a star is too small to show; at frame 0 the first one has
      // radius 0.
      if (r <= 0.5) continue;
      star(cr, sx, sy, 4, r, r * 0.25);
      setRGB(cr, {1, 1, 0.9}, 0.95);
      cairo_fill(cr);
    }
  }
  // Bending comes last so that body, fins, eyes and crown all move as one piece. The tail tip is
  // passed as the point where t reaches 1.
  return bendColumns(sym, g.x0, g.x1 + lb * L.tailLen, amp, phase);
}

}  // namespace

// Draws the whole frame afresh at each call and keeps nothing. Frames repeat with period kFrames.
CanvasPtr fishFrame(int art, int frame) { return drawFishFrame(fishLook(art), frame); }

// Sets up the sheets and animation files for each fish but draws nothing itself: the pictures are
// made when the stored functions are called.
void registerFish(Registry& r) {
  for (int art = 1; art <= kFishArtCount; ++art) {
    const FishLook& L = fishLook(art);
    SheetSpec& sh = r.sheet(fmt("fish_%d.plist", art), fmt("fish_%d.png", art), false);
    std::vector<std::string> names;
    for (int f = 0; f < kFrames; ++f) {
      // File names count frames from 1 while f counts from 0, so fish 3 has 3_01.png to 3_08.png.
      // The animation finds its frames by these names and in this order.
      std::string n = fmt("%d_%02d.png", art, f + 1);
      names.push_back(n);
      // art and f are captured by value, because the function is stored and outlives the loop
      // variables.
      sh.frames.push_back({n, [art, f] { return fishFrame(art, f); }});
    }
    SheetSpec& mission = r.sheet(fmt("fish_frame_%d.plist", art), fmt("fish_frame_%d.png", art), false);
    // A second sheet with a single still picture, the first swimming frame. It has the same frame
    // name as in the swimming sheet, so the two sheets hold one name between them.
    mission.frames.push_back({fmt("%d_01.png", art), [art] { return fishFrame(art, 0); }});
    // Fish of 110 pixels and more get the longer delay, so they beat their tails more slowly.
    double delay = L.len < 110 ? 0.1 : 0.12;
    std::string anim = fmt("fish_normal_%d", art);
    // The function takes its own copies of the name list and the rest, as the originals are gone
    // after this turn of the loop.
    r.file(anim + ".plist", [anim, delay, names] { return animationPlist(anim, delay, names); });
  }
}

}  // namespace artgen
