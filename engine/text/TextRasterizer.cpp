#include "engine/text/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "engine/text/FontLookup.h"

namespace engine {

namespace {

uint64_t g_renderCount = 0;

using FontKey = std::tuple<std::string, int, int, bool, int>;  // file, face, quarter points, bold, outline
// Never destroyed: the exit handler that closes the fonts may run after static destructors.
std::map<FontKey, TTF_Font*>& fontCache() {
  static auto* cache = new std::map<FontKey, TTF_Font*>();
  return *cache;
}

// Each open size of a CJK face holds megabytes, and sizes come from layout files too: the
// cache is emptied when it holds this many (the game uses a dozen). Called before a text call
// opens its fonts, so no font a call holds is closed under it.
constexpr size_t kMaxOpenFonts = 32;
void trimFontCache() {
  auto& cache = fontCache();
  if (cache.size() < kMaxOpenFonts) return;
  for (auto& kv : cache) TTF_CloseFont(kv.second);
  cache.clear();
}

void shutdownText() {
  TextRasterizer::closeFonts();
  if (TTF_WasInit()) TTF_Quit();
}

bool ensureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "[text] TTF_Init failed: %s\n", TTF_GetError());
    return false;
  }
  // Fonts stay open for the process; closing them at exit keeps leak checks quiet.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(shutdownText);
  }
  return true;
}

// Sizes go in quarter points: SDL_ttf takes whole points, so we ask at 4x the size and 1/4
// of the 72 dpi that makes one point one pixel.
TTF_Font* openFont(const std::string& name, float size, int outlinePx) {
  if (!ensureTtf()) return nullptr;
  FontFace face = FontLookup::resolve(name);
  if (face.file.empty()) return nullptr;
  int quarter = std::max(4, static_cast<int>(std::lround(size * 4)));
  FontKey key{face.file, face.faceIndex, quarter, face.syntheticBold, outlinePx};
  auto& cache = fontCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndexDPI(face.file.c_str(), quarter, face.faceIndex, 18, 18);
  if (!f) {
    std::fprintf(stderr, "[text] cannot open %s: %s\n", face.file.c_str(), TTF_GetError());
    return nullptr;
  }
  if (face.syntheticBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
  cache[key] = f;
  return f;
}

int outlinePixels(const TextStyle& s) {
  return s.outline > 0 ? std::max(1, static_cast<int>(std::lround(s.outline))) : 0;
}

// Byte length of the UTF-8 sequence that starts with c (1 for stray bytes, so bad input
// still advances).
size_t utf8Len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

// Lines of wide scripts can break between any two characters; Latin words stay whole.
bool isWide(const std::string& cp) { return static_cast<unsigned char>(cp[0]) >= 0xE0; }

// Full-width marks that must not begin a line.
bool isClosingPunct(const std::string& cp) {
  static const char* marks[] = {"，", "。", "！", "？", "、", "；", "：", "）", "》", "」", "』", "…", "”", "’"};
  for (const char* m : marks)
    if (cp == m) return true;
  return cp == "," || cp == "." || cp == "!" || cp == "?" || cp == ":" || cp == ";" || cp == ")";
}

// Byte offset of the last UTF-8 character of s (0 for a single character or empty).
size_t lastCharStart(const std::string& s) {
  size_t i = s.size();
  while (i > 0) {
    --i;
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
  }
  return 0;
}

int textWidth(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

void wrapParagraph(TTF_Font* f, const std::string& para, int maxW, std::vector<std::string>& out) {
  if (maxW <= 0 || textWidth(f, para) <= maxW) {
    out.push_back(para);
    return;
  }
  std::string line;
  size_t i = 0;
  while (i < para.size()) {
    size_t n = std::min(utf8Len(static_cast<unsigned char>(para[i])), para.size() - i);
    std::string cp = para.substr(i, n);
    std::string cand = line + cp;
    if (!line.empty() && textWidth(f, cand) > maxW) {
      size_t sp = line.rfind(' ');
      if (cp != " " && !isWide(cp) && sp != std::string::npos && sp > 0) {
        // Break at the last space and carry the word over.
        std::string rest = line.substr(sp + 1);
        out.push_back(line.substr(0, sp));
        line = rest + cp;
      } else if (isClosingPunct(cp) && lastCharStart(line) > 0) {
        // A line may not start with a closing mark: the character before it goes along.
        size_t k = lastCharStart(line);
        out.push_back(line.substr(0, k));
        line = line.substr(k) + cp;
      } else {
        out.push_back(line);
        line = (cp == " ") ? std::string() : cp;
      }
    } else {
      line = cand;
    }
    i += n;
  }
  out.push_back(line);
}

std::vector<std::string> splitLines(TTF_Font* f, const std::string& text, int maxW) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    wrapParagraph(f, para, maxW, lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// A pixel loop tells a coverage-guided fuzzer nothing and costs it most of its time.
#if defined(__clang__)
#define SEABRISK_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define SEABRISK_NO_COVERAGE
#endif

// Source-over of a rendered ARGB8888 surface into the RGBA image at (x, y), tinted by col.
SEABRISK_NO_COVERAGE void compose(const SDL_Surface* s, const Color4B& col, std::vector<uint8_t>& dst, int dw, int dh,
             int x, int y) {
  // Only the part of the surface that lands inside the image is visited.
  const int row0 = std::max(0, -y), row1 = std::min(s->h, dh - y);
  const int col0 = std::max(0, -x), col1 = std::min(s->w, dw - x);
  for (int row = row0; row < row1; ++row) {
    const uint32_t* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + row * s->pitch);
    uint8_t* line = &dst[static_cast<size_t>(y + row) * dw * 4];
    for (int c = col0; c < col1; ++c) {
      uint32_t a = (src[c] >> 24) & 0xFF;
      a = a * col.a / 255;
      if (!a) continue;
      uint8_t* d = line + static_cast<size_t>(x + c) * 4;
      if (!d[3]) {
        // Over nothing the blend below gives the colour itself at the source's alpha.
        d[0] = col.r;
        d[1] = col.g;
        d[2] = col.b;
        d[3] = static_cast<uint8_t>(a);
        continue;
      }
      float sa = a / 255.f, da = d[3] / 255.f;
      float oa = sa + da * (1 - sa);
      auto mix = [&](uint8_t sc, uint8_t dc) {
        return static_cast<uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
      };
      d[0] = mix(col.r, d[0]);
      d[1] = mix(col.g, d[1]);
      d[2] = mix(col.b, d[2]);
      d[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }
  }
}

// The part of a line drawn at x that can show in a picture `width` wide, with the x it is then
// drawn at. A line wider than the picture (only a text from outside can be: the pictures are
// capped) is cut to a glyph beyond either edge before SDL_ttf rasterises it at full width, which
// for a long line at a large size would take hundreds of megabytes.
std::string visiblePart(TTF_Font* f, const std::string& line, int lineWidth, int width, int& x) {
  if (lineWidth <= width && x >= 0) return line;
  size_t from = 0, to = line.size();
  int at = x;  // where the next character starts
  bool started = false;
  for (size_t i = 0; i < line.size();) {
    const size_t n = std::min(utf8Len(static_cast<unsigned char>(line[i])), line.size() - i);
    Uint32 cp = static_cast<unsigned char>(line[i]);
    if (n > 1) {
      cp &= 0x7F >> n;
      for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    int advance = 0;
    if (TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &advance) != 0) advance = 0;
    const int margin = std::max(advance, TTF_FontHeight(f));  // slanted and kerned glyphs reach over
    if (!started && at + advance + margin > 0) {
      started = true;
      from = i;
    }
    if (at - margin >= width) {
      to = i;
      break;
    }
    at += advance;
    i += n;
  }
  if (!started) return std::string();
  if (from > 0) x += textWidth(f, line.substr(0, from));
  return line.substr(from, to - from);
}

SDL_Surface* renderLine(TTF_Font* f, const std::string& line) {
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), white);
  if (!s) return nullptr;
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = c;
  }
  return s;
}

// Sizes from layout files and callers, bounded to what a texture can hold before any of them
// becomes a pixel count (a size of 1e38 would not fit an int). 2048 is over twice the
// design screen's width; no text of the game comes near it.
constexpr int kMaxBitmapSide = 2048;

TextStyle bounded(const TextStyle& in) {
  auto clampOr = [](float v, float lo, float hi, float otherwise) {
    return std::isnan(v) ? otherwise : std::clamp(v, lo, hi);
  };
  TextStyle s = in;
  s.fontSize = clampOr(in.fontSize, 1.f, 512.f, 12.f);
  s.outline = clampOr(in.outline, 0.f, 64.f, 0.f);
  s.dimensions = Size(clampOr(in.dimensions.width, 0.f, float(kMaxBitmapSide), 0.f),
                      clampOr(in.dimensions.height, 0.f, float(kMaxBitmapSide), 0.f));
  return s;
}

// Measuring and rasterising share the layout, so a label's size before its pixels exist is
// the size they will have.
void layOut(TTF_Font* f, const std::string& utf8, const TextStyle& style, TextLayout& L) {
  L.ol = outlinePixels(style);
  const int ol = L.ol;
  int maxW = style.dimensions.width > 0 ? static_cast<int>(std::floor(style.dimensions.width)) - 2 * ol : 0;
  if (style.dimensions.width > 0 && maxW < 1) maxW = 1;
  L.lines = splitLines(f, utf8, maxW);
  L.skip = TTF_FontLineSkip(f);
  L.lineH = std::max(L.skip, TTF_FontHeight(f));
  int textW = 0;
  for (auto& l : L.lines) textW = std::max(textW, textWidth(f, l));
  L.textH = L.skip * (static_cast<int>(L.lines.size()) - 1) + L.lineH;
  if (utf8.empty()) textW = 0;
  int W = style.dimensions.width > 0 ? static_cast<int>(std::ceil(style.dimensions.width)) : textW + 2 * ol;
  int H = style.dimensions.height > 0 ? static_cast<int>(std::ceil(style.dimensions.height)) : L.textH + 2 * ol;
  // No texture is wider or taller than this: a bigger text keeps its start and its first lines
  // (a long text at the largest size would otherwise ask for gigabytes).
  L.W = std::min(W, kMaxBitmapSide);
  L.H = std::min(H, kMaxBitmapSide);
}

}  // namespace

bool TextRasterizer::measure(const std::string& utf8, const TextStyle& given, TextLayout& out) {
  const TextStyle style = bounded(given);
  trimFontCache();
  out = TextLayout();
  TTF_Font* f = openFont(style.fontName, style.fontSize, 0);
  if (!f) return false;
  layOut(f, utf8, style, out);
  out.valid = true;
  return true;
}

std::vector<std::string> TextRasterizer::layoutLines(const std::string& utf8, const TextStyle& given) {
  const TextStyle style = bounded(given);
  trimFontCache();
  TTF_Font* f = openFont(style.fontName, style.fontSize, 0);
  if (!f) return {};
  int maxW = static_cast<int>(std::floor(style.dimensions.width)) - 2 * outlinePixels(style);
  if (style.dimensions.width <= 0) maxW = 0;
  return splitLines(f, utf8, maxW);
}

Size TextRasterizer::measureLine(const std::string& utf8, const TextStyle& given) {
  const TextStyle style = bounded(given);
  trimFontCache();
  TTF_Font* f = openFont(style.fontName, style.fontSize, 0);
  if (!f) return {};
  return Size(static_cast<float>(textWidth(f, utf8)), static_cast<float>(TTF_FontHeight(f)));
}

float TextRasterizer::lineHeight(const TextStyle& given) {
  const TextStyle style = bounded(given);
  trimFontCache();
  TTF_Font* f = openFont(style.fontName, style.fontSize, 0);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.f;
}

bool TextRasterizer::render(const std::string& utf8, const TextStyle& given, TextBitmap& out) {
  return render(utf8, given, nullptr, out);
}

bool TextRasterizer::render(const std::string& utf8, const TextStyle& given, const TextLayout* laidOut,
                            TextBitmap& out) {
  const TextStyle style = bounded(given);
  trimFontCache();
  out = TextBitmap();
  TTF_Font* f = openFont(style.fontName, style.fontSize, 0);
  if (!f) return false;
  const int olPx = outlinePixels(style);
  TTF_Font* fo = olPx ? openFont(style.fontName, style.fontSize, olPx) : nullptr;
  ++g_renderCount;

  TextLayout fresh;
  if (!laidOut || !laidOut->valid) layOut(f, utf8, style, fresh);
  const TextLayout& L = laidOut && laidOut->valid ? *laidOut : fresh;
  const std::vector<std::string>& lines = L.lines;
  const int W = L.W, H = L.H, ol = L.ol, skip = L.skip, lineH = L.lineH, textH = L.textH;
  out.lineCount = static_cast<int>(lines.size());
  if (W <= 0 || H <= 0) {
    // An empty text in a box still has the box's size (fully transparent).
    out.width = std::max(W, 0);
    out.height = std::max(H, 0);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    return true;
  }
  out.width = W;
  out.height = H;
  out.rgba.assign(static_cast<size_t>(W) * H * 4, 0);

  int blockTop = ol;
  int innerH = H - 2 * ol;
  if (style.vAlign == TextVAlignment::CENTER) blockTop = ol + (innerH - textH) / 2;
  else if (style.vAlign == TextVAlignment::BOTTOM) blockTop = ol + innerH - textH;
  // Text taller than its box keeps its first lines in view.
  if (style.dimensions.height > 0 && textH > innerH) blockTop = ol;

  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    int lw = textWidth(f, lines[i]);
    int x = ol;
    if (style.hAlign == TextHAlignment::CENTER) x = (W - lw) / 2;
    else if (style.hAlign == TextHAlignment::RIGHT) x = W - ol - lw;
    int y = blockTop + static_cast<int>(i) * skip;
    // Lines wholly outside the picture are not rasterised (a long text in a capped picture).
    if (y - ol >= H || y + lineH + ol <= 0) continue;
    const std::string shown = visiblePart(f, lines[i], lw, W, x);
    if (shown.empty()) continue;
    if (fo) {
      if (SDL_Surface* s = renderLine(fo, shown)) {
        compose(s, style.outlineColor, out.rgba, W, H, x - ol, y - ol);
        SDL_FreeSurface(s);
      }
    }
    if (SDL_Surface* s = renderLine(f, shown)) {
      compose(s, style.fill, out.rgba, W, H, x, y);
      SDL_FreeSurface(s);
    }
  }
  return true;
}

uint64_t TextRasterizer::renderCount() { return g_renderCount; }
size_t TextRasterizer::openFontCount() { return fontCache().size(); }

void TextRasterizer::closeFonts() {
  for (auto& kv : fontCache()) TTF_CloseFont(kv.second);
  fontCache().clear();
}

}  // namespace engine
