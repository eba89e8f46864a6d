#include "engine/ui/ParticleSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Texture2D.h"
#include "engine/render/TextureLoader.h"
#include "engine/ui/ParticleLanes.h"
#include "engine/ui/TextureUtil.h"

namespace engine {

ParticleBatchNode::~ParticleBatchNode() = default;

ParticleSystem::~ParticleSystem() = default;

namespace {

Texture2D* textureFromImageBytes(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&px[static_cast<size_t>(y) * rgba->w * 4],
                static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
  Texture2D* t = createTextureFromRGBA("particle-image", px.data(), rgba->w, rgba->h);
  SDL_FreeSurface(rgba);
  return t;
}

}  // namespace

Texture2D* particleTextureFor(const std::string& plistFullPath, const ParticleConfig& c) {
  installDrawingHooks();  // the cache decodes files only once the loader is in
  TextureCache* cache = TextureCache::getInstance();
  std::string key = "particle:" + plistFullPath;
  if (Texture2D* t = cache->textureForKey(key)) return t;
  if (!c.textureImageData.empty()) {
    if (Texture2D* t = textureFromImageBytes(inflateMaybe(decodeBase64(c.textureImageData)))) {
      cache->addTexture(key, t);
      return t;
    }
  }
  if (c.textureFileName.empty()) return nullptr;
  auto slash = plistFullPath.rfind('/');
  if (slash != std::string::npos) {
    std::string beside = plistFullPath.substr(0, slash + 1) + c.textureFileName;
    if (FileUtils::getInstance()->isFileExist(beside)) return cache->addImage(beside);
  }
  return cache->addImage(c.textureFileName);
}

void ParticleSystem::setTexture(Texture2D* t) { texture_ = t; }

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto* p = new ParticleSystem();
  if (p->initWithFile(plistFile)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
  auto* p = new ParticleSystem();
  if (p->initWithConfig(config, texture)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
  ValueMap m = readPlistFile(full);
  if (m.empty()) {
    std::fprintf(stderr, "[particles] cannot read %s\n", plistFile.c_str());
    return false;
  }
  ParticleConfig c = ParticleConfig::fromValueMap(m);
  return initWithConfig(c, particleTextureFor(full, c));
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
  if (!Node::init()) return false;
  emitter_.setConfig(config);
  texture_ = texture;
  // The emitter's source point sits at the node's position.
  setAnchorPoint(Vec2(0, 0));
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::update(float dt) {
  emitter_.update(dt, getPosition());
  if (autoRemoveOnFinish_ && emitter_.isFinished() && getParent()) {
    unscheduleUpdate();
    removeFromParent();
  }
}

namespace {

using namespace lanes;

// The reference colour: each channel clamped to [0, 1], times 255 (alpha: times the opacity),
// rounded half up by adding the half in double; not a number draws full.
inline uint8_t portableByte(float v, float scale) {
  float below1 = v < 1.f ? v : 1.f;
  float clamped = below1 > 0.f ? below1 : 0.f;
  return static_cast<uint8_t>(static_cast<double>(clamped * scale) + 0.5);
}

inline Color4B portableColour(const Color4F& c, uint8_t op) {
  return Color4B(portableByte(c.r, 255), portableByte(c.g, 255), portableByte(c.b, 255), portableByte(c.a, op));
}

// The same bytes four particles at a time, in float: the scaled value f lies in [0, 255], so
// its whole part w and f - w are exact and w + (f - w >= 0.5) is the same rounding.
inline U4 channelBytes(F4 v, F4 scale) {
  const F4 one = splat(1.f), zero = splat(0.f);
  const F4 clamped = higher(lower(v, one), zero);
  const F4 f = clamped * scale;
  const I4 whole = __builtin_convertvector(f, I4);
  const I4 up = (f - __builtin_convertvector(whole, F4)) >= splat(0.5f);  // -1 where it rounds up
  return __builtin_convertvector(whole - up, U4);
}

static_assert(sizeof(Color4B) == 4, "four bytes, r g b a");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the packed colours below are laid out for little-endian processors"
#endif

// Color4B's bytes, packed in a word a particle.
inline U4 colourWords(F4 r, F4 g, F4 b, F4 a, float opacity) {
  const F4 full = splat(255.f);
  return channelBytes(r, full) | channelBytes(g, full) << 8 | channelBytes(b, full) << 16 |
         channelBytes(a, splat(opacity)) << 24;
}

// sin and cos of angles in degrees, to float rounding: a particle's spin changes every frame
// and a busy sea turns a couple of thousand of them, so no library call per particle. The
// angle goes to a quarter turn and a remainder within 45 degrees, where short polynomials are
// as exact as float. Only for |deg| < 1e7 (within the exact quarter count).
inline void sinCosNear(F4 deg, F4& s, F4& c) {
  const F4 bias = deg < splat(0.f) ? splat(-0.5f) : splat(0.5f);
  const I4 quarter = __builtin_convertvector(deg * (1.f / 90.f) + bias, I4);
  const F4 x = (deg - __builtin_convertvector(quarter, F4) * 90.f) * (3.14159265358979f / 180.f);
  const F4 x2 = x * x;
  const F4 sx = x + x * x2 * (-1.6666654611e-1f + x2 * (8.3321608736e-3f + x2 * -1.9515295891e-4f));
  const F4 cx =
      1.f - 0.5f * x2 + x2 * x2 * (4.166664568298827e-2f + x2 * (-1.388731625493765e-3f + x2 * 2.443315711809948e-5f));
  const I4 odd = (quarter & 1) != 0, turned = (quarter & 2) != 0;
  const F4 sq = odd ? cx : sx;
  const F4 cq = odd ? -sx : cx;
  s = turned ? -sq : sq;
  c = turned ? -cq : cq;
}

// A quad's half axes (the spun square's, through the transform's linear part): p to the top
// right, m to the bottom right of its centre.
template <class T>
inline void halfAxes(const AffineTransform& t, T h, T cr, T sr, T& px, T& py, T& mx, T& my) {
  T ux = (t.a * cr + t.c * sr) * h, uy = (t.b * cr + t.d * sr) * h;
  T vx = (t.c * cr - t.a * sr) * h, vy = (t.d * cr - t.b * sr) * h;
  px = ux + vx, py = uy + vy;
  mx = ux - vx, my = uy - vy;
}

// Where a system's particles are: their centres in the node's space (free ones stay where
// they were born, so the system's move since is taken back) and their sizes, a block of four
// at a time.
struct Centres {
  const ParticleEmitter& e;
  bool trails;
  F4 hereX, hereY;
  static F4 field(const float* b, ParticleField f) { return load(b + f * kWidth); }
  F4 x(const float* b) const { return trails ? field(b, kPosX) + (field(b, kStartX) - hereX) : field(b, kPosX); }
  F4 y(const float* b) const { return trails ? field(b, kPosY) + (field(b, kStartY) - hereY) : field(b, kPosY); }
};

// True when no quad of the n particles can reach the visible rectangle. A turned square
// reaches half its diagonal from its centre; a design unit more covers rounding. Anything not
// a number keeps the system drawn.
bool whollyOutside(const Centres& at, size_t n, const AffineTransform& t, const Rect& view) {
  const float inf = std::numeric_limits<float>::infinity();
  F4 lx = splat(inf), ly = lx, hx = -lx, hy = -lx, hs = -lx;
  const I4 lane = {0, 1, 2, 3};
  for (size_t i = 0; i < n; i += kWidth) {
    const float* b = at.e.block(i / kWidth);
    const I4 live = lane < static_cast<int32_t>(n - i);
    const F4 x = at.x(b), y = at.y(b), sz = Centres::field(b, kSize);
    lx = live && x < lx ? x : lx;
    ly = live && y < ly ? y : ly;
    hx = live && x > hx ? x : hx;
    hy = live && y > hy ? y : hy;
    hs = live && sz > hs ? sz : hs;
  }
  auto lowest = [](F4 v) {
    float a = v[0] < v[1] ? v[0] : v[1], b = v[2] < v[3] ? v[2] : v[3];
    return a < b ? a : b;
  };
  auto highest = [](F4 v) {
    float a = v[0] > v[1] ? v[0] : v[1], b = v[2] > v[3] ? v[2] : v[3];
    return a > b ? a : b;
  };
  const float reach = highest(hs) * 0.70710678f + 1.f;
  const float x0 = lowest(lx) - reach, x1 = highest(hx) + reach, y0 = lowest(ly) - reach, y1 = highest(hy) + reach;
  // The box's four corners through the transform at once.
  const F4 bx = {x0, x1, x0, x1}, by = {y0, y0, y1, y1};
  const F4 wx = t.a * bx + t.c * by + t.tx, wy = t.b * bx + t.d * by + t.ty;
  return highest(wx) < view.getMinX() || lowest(wx) > view.getMaxX() || highest(wy) < view.getMinY() ||
         lowest(wy) > view.getMaxY();
}

// Four quads as vectors: their centres through the transform, their half axes, their colours.
struct Corners {
  F4 midX, midY, px, py, mx, my, colour;

  // Each corner kind of the quads: x, y, colour and u written as one row a quad (u and v
  // never change: the list keeps them).
  void corner(Quad* out, size_t count, size_t vertex, F4 x, F4 y, F4 u) const {
    const F4 xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5), xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const F4 cu01 = __builtin_shufflevector(colour, u, 0, 4, 1, 5);
    const F4 cu23 = __builtin_shufflevector(colour, u, 2, 6, 3, 7);
    const F4 rows[kWidth] = {__builtin_shufflevector(xy01, cu01, 0, 1, 4, 5), __builtin_shufflevector(xy01, cu01, 2, 3, 6, 7),
                             __builtin_shufflevector(xy23, cu23, 0, 1, 4, 5), __builtin_shufflevector(xy23, cu23, 2, 3, 6, 7)};
    for (size_t k = 0; k < count; ++k)
      std::memcpy(reinterpret_cast<char*>(out + k) + vertex * sizeof(V2F_C4B_T2F), &rows[k], sizeof rows[k]);
  }
  void write(Quad* out, size_t count) const {
    static_assert(sizeof(V2F_C4B_T2F) == 5 * sizeof(float) && offsetof(V2F_C4B_T2F, u) == 3 * sizeof(float),
                  "a vertex is x, y, colour, u, v");
    const F4 zero = splat(0.f), one = splat(1.f);
    corner(out, count, 0, midX - px, midY - py, zero);  // bottom left
    corner(out, count, 1, midX + mx, midY + my, one);   // bottom right
    corner(out, count, 2, midX - mx, midY - my, zero);  // top left
    corner(out, count, 3, midX + px, midY + py, one);   // top right
  }
};

// The turn of a block's four particles: cos and sin of the spin clockwise, (1, 0) where they
// do not spin. Worked out for every block first, in a loop of its own: the polynomials are a
// long chain of arithmetic, and blocks taken one after another keep several chains going.
struct Turn {
  F4 c, s;
};

inline Turn turnOf(const float* b) {
  const F4 zero = splat(0.f), farOut = splat(1e7f);
  const F4 deg = Centres::field(b, kRotation);
  const I4 near = deg < farOut && deg > -farOut;
  F4 s, c;
  sinCosNear(near ? deg : zero, s, c);
  const I4 turns = deg != zero;  // unturned squares skip the turn
  return {turns ? c : splat(1.f), turns ? -s : zero};
}

// A block's four particles: the centre through the transform once, then the two half axes
// (turned clockwise by the spin): corners are centre +- axes.
inline Corners corners(const float* b, const Turn& turn, const Centres& at, const AffineTransform& t, float opacity) {
  const F4 farOut = splat(1e7f);
  Corners q;
  const F4 cx = at.x(b), cy = at.y(b);
  q.midX = t.a * cx + t.c * cy + t.tx;
  q.midY = t.b * cx + t.d * cy + t.ty;
  const F4 h = Centres::field(b, kSize) * splat(0.5f);
  halfAxes(t, h, turn.c, turn.s, q.px, q.py, q.mx, q.my);
  const F4 deg = Centres::field(b, kRotation);
  const I4 near = deg < farOut && deg > -farOut;
  if (!(near[0] && near[1] && near[2] && near[3])) {
    for (size_t k = 0; k < kWidth; ++k) {
      if (near[k]) continue;  // past the polynomials' range, or not a number: the library's
      const float rad = deg[k] * (3.14159265358979f / 180.f);
      float pk, qk, rk, sk;
      halfAxes(t, h[k], std::cos(rad), -std::sin(rad), pk, qk, rk, sk);
      q.px[k] = pk, q.py[k] = qk, q.mx[k] = rk, q.my[k] = sk;
    }
  }
  q.colour = (F4)colourWords(Centres::field(b, kRed), Centres::field(b, kGreen), Centres::field(b, kBlue),
                             Centres::field(b, kAlpha), opacity);
  return q;
}

// One list for every system (nets and catches make new ones by the dozen, and a new system
// would otherwise grow its own). Texture corners are the same in every quad, so only slots new
// to the list get theirs, and each draw writes positions and colours.
std::vector<Quad>& quadList(size_t n) {
  static thread_local std::vector<Quad> quads;
  if (n > quads.size()) {
    const size_t had = quads.size();
    quads.resize(std::max(n, had * 2));
    for (size_t i = had; i < quads.size(); ++i) {
      Quad& q = quads[i];
      q.bl.u = 0; q.bl.v = 1;
      q.br.u = 1; q.br.v = 1;
      q.tl.u = 0; q.tl.v = 0;
      q.tr.u = 1; q.tr.v = 0;
    }
  }
  return quads;
}

}  // namespace

void ParticleSystem::draw(Renderer* r, const AffineTransform& t) {
  const size_t n = emitter_.count();
  // Faded out whole (every alpha byte would be 0): nothing to build, nothing shows.
  if (!r || n == 0 || getDisplayedOpacity() == 0) return;
  const Vec2 here = getPosition();
  const Centres at{emitter_, positionType_ == PositionType::FREE, splat(here.x), splat(here.y)};
  // Wholly off what the renderer shows: the simulation went on, nothing is built or sent.
  Rect view;
  if (r->visibleRect(view) && whollyOutside(at, n, t, view)) return;

  Quad* out = quadList(n).data();
  const size_t blocks = (n + kWidth - 1) / kWidth;
  static thread_local std::vector<Turn> turns;
  if (turns.size() < blocks) turns.resize(std::max(blocks, turns.size() * 2));
  for (size_t j = 0; j < blocks; ++j) turns[j] = turnOf(emitter_.block(j));
  const float opacity = getDisplayedOpacity();
  for (size_t j = 0; j < blocks; ++j)
    corners(emitter_.block(j), turns[j], at, t, opacity).write(out + j * kWidth, std::min(kWidth, n - j * kWidth));
  r->drawQuads(texture_.get(), out, static_cast<int>(n), emitter_.config().blend);
}

Color4B particleColourBytes(const Color4F& c, uint8_t opacity) {
  const uint32_t word = colourWords(splat(c.r), splat(c.g), splat(c.b), splat(c.a), opacity)[0];
  Color4B out;
  std::memcpy(static_cast<void*>(&out), &word, sizeof out);
  return out;
}

Color4B particleColourBytesPortable(const Color4F& c, uint8_t opacity) { return portableColour(c, opacity); }

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity) {
  installDrawingHooks();
  return createWithTexture(TextureCache::getInstance()->addImage(imageFile), capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* tex, int capacity) {
  auto* b = new ParticleBatchNode();
  if (b->initWithTexture(tex, capacity)) {
    b->autorelease();
    return b;
  }
  delete b;
  return nullptr;
}

bool ParticleBatchNode::initWithTexture(Texture2D* tex, int capacity) {
  if (!Node::init()) return false;
  texture_ = tex;
  capacity_ = capacity;
  return true;
}

void ParticleBatchNode::addChild(Node* child, int z, int tag) {
  if (auto* ps = dynamic_cast<ParticleSystem*>(child))
    if (texture_) ps->setTexture(texture_.get());
  Node::addChild(child, z, tag);
}

}  // namespace engine
