#include "engine/ui/ParticleSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Texture2D.h"
#include "engine/render/TextureLoader.h"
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

// A drawn colour: each channel clamped to [0, 1], times 255 (alpha: times the opacity), and
// rounded half up; not a number draws full. The scaled value f lies in [0, 255], so its whole
// part i and f - i are exact floats and i + (f - i >= 0.5) is the rounding without doubles:
// one form for every processor, and one a loop over a system's channels runs as vectors.
inline uint32_t colourByte(float v, float scale) {
  float below1 = v < 1.f ? v : 1.f;
  float clamped = below1 > 0.f ? below1 : 0.f;
  float f = clamped * scale;
  int whole = static_cast<int>(f);
  return static_cast<uint32_t>(whole + (f - static_cast<float>(whole) >= 0.5f));
}

// The reference form: the same rounding by adding the half in double.
inline uint8_t portableByte(float v, float scale) {
  float below1 = v < 1.f ? v : 1.f;
  float clamped = below1 > 0.f ? below1 : 0.f;
  return static_cast<uint8_t>(static_cast<double>(clamped * scale) + 0.5);
}

inline Color4B portableColour(const Color4F& c, uint8_t op) {
  return Color4B(portableByte(c.r, 255), portableByte(c.g, 255), portableByte(c.b, 255), portableByte(c.a, op));
}

static_assert(sizeof(Color4B) == 4, "four bytes, r g b a");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the packed colours below are laid out for little-endian processors"
#endif

// r, g, b and a packed as the bytes of Color4B.
void colourBytes(const float* __restrict r, const float* __restrict g, const float* __restrict b,
                 const float* __restrict a, float opacity, uint32_t* __restrict out, size_t n) {
  for (size_t i = 0; i < n; ++i)
    out[i] = colourByte(r[i], 255.f) | colourByte(g[i], 255.f) << 8 | colourByte(b[i], 255.f) << 16 |
             colourByte(a[i], opacity) << 24;
}

// sin and cos of an angle in degrees, to float rounding: a particle's spin changes every
// frame and a busy sea turns a couple of thousand of them, so no library call per particle.
// The angle goes to a quarter turn and a remainder within 45 degrees, where short
// polynomials are as exact as float. Only for |deg| < 1e7 (within the exact quarter count).
inline void sinCosNear(float deg, float& s, float& c) {
  int quarter = static_cast<int>(deg * (1.f / 90.f) + (deg < 0 ? -0.5f : 0.5f));
  float x = (deg - static_cast<float>(quarter) * 90.f) * (3.14159265358979f / 180.f);
  float x2 = x * x;
  float sx = x + x * x2 * (-1.6666654611e-1f + x2 * (8.3321608736e-3f + x2 * -1.9515295891e-4f));
  float cx = 1.f - 0.5f * x2 + x2 * x2 * (4.166664568298827e-2f + x2 * (-1.388731625493765e-3f + x2 * 2.443315711809948e-5f));
  const unsigned q = static_cast<unsigned>(quarter) & 3u;
  float sq = (q & 1u) ? cx : sx;
  float cq = (q & 1u) ? -sx : cx;
  s = (q & 2u) ? -sq : sq;
  c = (q & 2u) ? -cq : cq;
}

inline bool spinNear(float deg) { return std::fabs(deg) < 1e7f; }  // false for not a number too

// A quad's corners are its centre through the transform plus or minus two half axes (the
// spun square's, through the transform's linear part): p to the top right, m to the bottom
// right. Returns how many spins were too far out (or not a number) for sinCosNear; their
// axes are left for the caller.
struct Corners {
  float* midX; float* midY; float* pX; float* pY; float* mX; float* mY;
};

inline void halfAxes(const AffineTransform& t, float h, float cr, float sr, float& px, float& py, float& mx,
                     float& my) {
  float ux = (t.a * cr + t.c * sr) * h, uy = (t.b * cr + t.d * sr) * h;
  float vx = (t.c * cr - t.a * sr) * h, vy = (t.d * cr - t.b * sr) * h;
  px = ux + vx, py = uy + vy;
  mx = ux - vx, my = uy - vy;
}

// Not inlined: inside draw the arrays' restrict is lost and the overlap checks grow too many.
__attribute__((noinline)) size_t buildCorners(const float* __restrict cx, const float* __restrict cy, const float* __restrict size,
                    const float* __restrict spin, const AffineTransform& t, float* __restrict midX,
                    float* __restrict midY, float* __restrict pX, float* __restrict pY, float* __restrict mX,
                    float* __restrict mY, size_t n) {
  size_t far = 0;
  const AffineTransform m = t;  // kept in registers, not read through memory each time
  for (size_t i = 0; i < n; ++i) {
    midX[i] = m.a * cx[i] + m.c * cy[i] + m.tx;
    midY[i] = m.b * cx[i] + m.d * cy[i] + m.ty;
    const float deg = spin[i];
    const bool near = spinNear(deg);
    far += !near;
    float s, c;
    sinCosNear(near ? deg : 0.f, s, c);
    // Unturned squares skip the turn; the others turn clockwise.
    const float cr = deg != 0 ? c : 1.f, sr = deg != 0 ? -s : 0.f;
    halfAxes(m, size[i] * 0.5f, cr, sr, pX[i], pY[i], mX[i], mY[i]);
  }
  return far;
}

// Particle centres in the node's space: free ones stay where they were born, so the system's
// move since their birth is taken back.
void trailCentres(const float* __restrict pos, const float* __restrict start, float here, float* __restrict out,
                  size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = pos[i] + (start[i] - here);
}

// The box of the centres and the largest size, four lanes at a time.
struct Extent {
  float minX, minY, maxX, maxY, maxSize;
};

typedef float Lanes __attribute__((vector_size(16)));

inline Lanes lanesAt(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

__attribute__((noinline)) Extent extentOf(const float* __restrict x, const float* __restrict y,
                                          const float* __restrict size, size_t n) {
  const float inf = std::numeric_limits<float>::infinity();
  Lanes lx = {inf, inf, inf, inf}, ly = lx, hx = -lx, hy = -lx, hs = -lx;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const Lanes vx = lanesAt(x + i), vy = lanesAt(y + i), vs = lanesAt(size + i);
    lx = vx < lx ? vx : lx;
    ly = vy < ly ? vy : ly;
    hx = vx > hx ? vx : hx;
    hy = vy > hy ? vy : hy;
    hs = vs > hs ? vs : hs;
  }
  Extent e{inf, inf, -inf, -inf, -inf};
  for (int k = 0; k < 4; ++k) {
    e.minX = std::min(e.minX, lx[k]), e.minY = std::min(e.minY, ly[k]);
    e.maxX = std::max(e.maxX, hx[k]), e.maxY = std::max(e.maxY, hy[k]), e.maxSize = std::max(e.maxSize, hs[k]);
  }
  for (; i < n; ++i) {
    e.minX = std::min(e.minX, x[i]), e.minY = std::min(e.minY, y[i]);
    e.maxX = std::max(e.maxX, x[i]), e.maxY = std::max(e.maxY, y[i]), e.maxSize = std::max(e.maxSize, size[i]);
  }
  return e;
}

// True when no quad of particles within e can reach the visible rectangle. A turned square
// reaches half its diagonal from its centre; a design unit more covers rounding. Anything not
// a number keeps the system drawn.
bool whollyOutside(const Extent& e, const AffineTransform& t, const Rect& view) {
  const float reach = e.maxSize * 0.70710678f + 1.f;
  Rect box(e.minX - reach, e.minY - reach, (e.maxX - e.minX) + 2 * reach, (e.maxY - e.minY) + 2 * reach);
  Rect world = t.applyRect(box);
  return world.getMaxX() < view.getMinX() || world.getMinX() > view.getMaxX() || world.getMaxY() < view.getMinY() ||
         world.getMinY() > view.getMaxY();
}

// Scratch shared by every system (nets and catches make new ones by the dozen, and a new
// system would otherwise grow its own).
struct DrawScratch {
  std::vector<Quad> quads;
  std::vector<float> floats;  // 8 arrays of `room` floats
  std::vector<uint32_t> colours;
  size_t room = 0;
  float* array(int k) { return floats.data() + static_cast<size_t>(k) * room; }
  void reserve(size_t n) {
    if (n <= room) return;
    const size_t had = quads.size();
    room = std::max(n, had * 2);
    quads.resize(room);
    floats.resize(room * 8);
    colours.resize(room);
    // Texture corners are the same in every quad, so only slots new to the list get theirs.
    for (size_t i = had; i < room; ++i) {
      Quad& q = quads[i];
      q.bl.u = 0; q.bl.v = 1;
      q.br.u = 1; q.br.v = 1;
      q.tl.u = 0; q.tl.v = 0;
      q.tr.u = 1; q.tr.v = 0;
    }
  }
};

}  // namespace

void ParticleSystem::draw(Renderer* r, const AffineTransform& t) {
  const size_t n = emitter_.count();
  // Faded out whole (every alpha byte would be 0): nothing to build, nothing shows.
  if (!r || n == 0 || getDisplayedOpacity() == 0) return;
  static thread_local DrawScratch scratch;
  scratch.reserve(n);
  const ParticleEmitter& e = emitter_;
  const float* cx = e.field(kPosX);
  const float* cy = e.field(kPosY);
  if (positionType_ == PositionType::FREE) {
    const Vec2 here = getPosition();
    trailCentres(cx, e.field(kStartX), here.x, scratch.array(0), n);
    trailCentres(cy, e.field(kStartY), here.y, scratch.array(1), n);
    cx = scratch.array(0);
    cy = scratch.array(1);
  }
  const float* size = e.field(kSize);
  // Wholly off what the renderer shows: the simulation went on, nothing is built or sent.
  Rect view;
  if (r->visibleRect(view) && whollyOutside(extentOf(cx, cy, size, n), t, view)) return;

  float* midX = scratch.array(2);
  float* midY = scratch.array(3);
  float* pX = scratch.array(4);
  float* pY = scratch.array(5);
  float* mX = scratch.array(6);
  float* mY = scratch.array(7);
  const float* spin = e.field(kRotation);
  if (buildCorners(cx, cy, size, spin, t, midX, midY, pX, pY, mX, mY, n) > 0) {
    for (size_t i = 0; i < n; ++i) {
      if (spinNear(spin[i])) continue;
      float rad = spin[i] * (3.14159265358979f / 180.f);
      halfAxes(t, size[i] * 0.5f, std::cos(rad), -std::sin(rad), pX[i], pY[i], mX[i], mY[i]);
    }
  }
  uint32_t* colours = scratch.colours.data();
  colourBytes(e.field(kRed), e.field(kGreen), e.field(kBlue), e.field(kAlpha), getDisplayedOpacity(), colours, n);

  Quad* out = scratch.quads.data();
  for (size_t i = 0; i < n; ++i) {
    Quad& q = out[i];
    q.bl.pos = Vec2(midX[i] - pX[i], midY[i] - pY[i]);
    q.br.pos = Vec2(midX[i] + mX[i], midY[i] + mY[i]);
    q.tl.pos = Vec2(midX[i] - mX[i], midY[i] - mY[i]);
    q.tr.pos = Vec2(midX[i] + pX[i], midY[i] + pY[i]);
    Color4B col;
    std::memcpy(static_cast<void*>(&col), &colours[i], sizeof col);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = col;
  }
  r->drawQuads(texture_.get(), out, static_cast<int>(n), emitter_.config().blend);
}

Color4B particleColourBytes(const Color4F& c, uint8_t opacity) {
  uint32_t bits;
  colourBytes(&c.r, &c.g, &c.b, &c.a, opacity, &bits, 1);
  Color4B out;
  std::memcpy(static_cast<void*>(&out), &bits, sizeof out);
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
