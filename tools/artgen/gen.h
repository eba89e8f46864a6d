// Art generator: shared drawing helpers and the registry of every picture the game loads.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <deque>
#include <string>
#include <vector>

namespace artgen {

// Small seeded generator; every picture seeds its own so output never depends on job order.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) { next(); }
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uni(); }
  int irange(int a, int b) { return a + int(next() % uint64_t(b - a + 1)); }
};

uint64_t hashName(const std::string& s);

struct RGB {
  double r, g, b;
};
RGB hex(uint32_t v);
RGB mix(RGB a, RGB b, double t);
RGB lighten(RGB c, double t);
RGB darken(RGB c, double t);
RGB hsv(double h, double s, double v);

// An ARGB32 cairo surface with its context; owns both.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surf_; }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  cairo_surface_t* surf_;
  cairo_t* cr_;
};
using CanvasPtr = std::unique_ptr<Canvas>;
using DrawFn = std::function<CanvasPtr()>;

// ---- drawing helpers (draw.cpp)
void setRGB(cairo_t* cr, RGB c, double a = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void addStop(cairo_pattern_t* p, double off, RGB c, double a = 1.0);
void star(cairo_t* cr, double cx, double cy, int points, double r1, double r2, double rot = 0);
// Glossy rounded plate with a dark outline and a white highlight.
void glossyPlate(cairo_t* cr, double x, double y, double w, double h, double r, RGB base,
                 double outline = 2.5, double alpha = 1.0);
void radialGlow(cairo_t* cr, double cx, double cy, double r, RGB c, double a);

struct TextStyle {
  double size = 20;
  RGB fill{1, 1, 1};
  RGB fill2{1, 1, 1};  // bottom colour of a vertical gradient
  RGB outline{0.05, 0.15, 0.35};
  double outlineWidth = 3;
  bool shadow = true;
  bool bold = true;
  double spacing = 0;  // extra letter spacing in points
};
// Size of the text in points (ink width, layout height).
void textSize(const std::string& text, const TextStyle& st, double* w, double* h);
// Draws text centred on (cx, cy) with outline and shadow.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st);
// A picture holding only a caption, sized to it with a margin.
CanvasPtr captionPicture(const std::string& text, const TextStyle& st, int minW = 0, int minH = 0);

// ---- registry (registry.cpp)
struct FrameSpec {
  std::string name;
  DrawFn draw;
};
struct SheetSpec {
  std::string plist;      // e.g. "Bullet.plist"
  std::string texture;    // e.g. "Bullet.pvr.ccz" or "fish_3.png"
  std::vector<FrameSpec> frames;
  bool looseFrames = true;  // also write each frame as its own PNG file
};
struct FileSpec {
  std::string name;  // file name under the output folder
  std::function<std::string()> bytes;
};
struct Registry {
  std::deque<SheetSpec> sheets;
  std::vector<FileSpec> files;
  SheetSpec& sheet(const std::string& plist, const std::string& texture, bool loose = true);
  void png(const std::string& name, DrawFn fn);  // loose PNG file
  void file(const std::string& name, std::function<std::string()> fn);
};

void registerFish(Registry& r);
void registerSea(Registry& r);
void registerShooting(Registry& r);
void registerMenus(Registry& r);
void registerUnlock(Registry& r);
void registerGuide(Registry& r);
void registerParticles(Registry& r);
void registerProgress(Registry& r);  // progress.cpp: missions, daily reward, package
void registerDesktop(Registry& r);   // desktop.cpp: the controller's aim marker

// ---- output (output.cpp)
std::string encodePng(cairo_surface_t* s);
std::string encodeJpeg(cairo_surface_t* s, int quality);
std::string encodePvrCcz(cairo_surface_t* s);
// Straight (non-premultiplied) RGBA bytes, row by row.
std::vector<uint8_t> straightRGBA(cairo_surface_t* s);
std::string xmlEscape(const std::string& s);
// Animation plist: one animation with a delay and its frame names.
std::string animationPlist(const std::string& name, double delay,
                           const std::vector<std::string>& frames);

struct PackedFrame {
  std::string name;
  int x, y, w, h;
};
// Shelf packer; returns false when the frames do not fit into maxSide by maxSide.
bool packShelves(const std::vector<std::pair<int, int>>& sizes, int maxSide, int pad,
                 std::vector<std::pair<int, int>>& pos, int* texW, int* texH);

std::string fmt(const char* f, ...);

}  // namespace artgen

namespace artgen {
// Pictures the contact sheet shows next to the fish.
CanvasPtr cannonPicture(int look, int frame, bool locked);
CanvasPtr seaPicture(int scene, int variant);  // 800 by 480, upright
constexpr int kSceneCount = 10;
}  // namespace artgen

namespace artgen {
// ---- widgets (widgets.cpp)
enum class State { Normal, Pressed, Disabled };
RGB stateColour(RGB base, State s);
// A fixed-width glyph strip for digit labels: chars drawn in cells of gw by gh.
CanvasPtr digitAtlas(int gw, int gh, const std::string& chars, RGB fill, RGB fill2, RGB outline);
// Glossy rounded button with a caption.
CanvasPtr captionButton(int w, int h, const std::string& caption, RGB base, State s, double textSize = 0);
// Round glossy button with an icon drawn by fn in a unit box centred at (0, 0), radius 1.
using IconFn = std::function<void(cairo_t*)>;
CanvasPtr roundIconButton(int d, RGB base, State s, IconFn fn);
// Warm panel with a border, for dialogs and boards.
CanvasPtr warmPanel(int w, int h, RGB base = {0.98, 0.85, 0.55});
// Caption picture in the game's usual style.
CanvasPtr caption(const std::string& text, double size, RGB fill = {1, 1, 1}, RGB fill2 = {1, 0.9, 0.5},
                  RGB outline = {0.35, 0.12, 0.02});
void drawPadlock(cairo_t* cr, double cx, double cy, double s);
void drawCoin(cairo_t* cr, double cx, double cy, double rx, double ry, RGB c, const std::string& mark);
void drawPearl(cairo_t* cr, double cx, double cy, double r);
// A sequence of frames sharing one drawing with a phase t in [0, 1).
void addFrames(SheetSpec& s, const std::string& pattern, int first, int last,
               std::function<CanvasPtr(double t, int i)> fn);
}  // namespace artgen
