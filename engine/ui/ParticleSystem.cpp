#include "engine/ui/ParticleSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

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
// rounded half up, which adding the half in double does exactly; not a number draws full.
// The four channels at once where the processor has it: a busy sea colours a couple of
// thousand particles a frame.
inline uint8_t portableByte(float v, float scale) {
  float below1 = v < 1.f ? v : 1.f;
  float clamped = below1 > 0.f ? below1 : 0.f;
  return static_cast<uint8_t>(static_cast<double>(clamped * scale) + 0.5);
}

inline Color4B portableColour(const Color4F& c, uint8_t op) {
  return Color4B(portableByte(c.r, 255), portableByte(c.g, 255), portableByte(c.b, 255), portableByte(c.a, op));
}

#if defined(__SSE2__)
inline __m128 colourScale(uint8_t op) { return _mm_set_ps(op, 255.f, 255.f, 255.f); }

inline Color4B fastColour(const Color4F& c, __m128 scale) {
  static_assert(sizeof(Color4F) == 4 * sizeof(float) && sizeof(Color4B) == 4, "four channels, packed");
  __m128 v = _mm_loadu_ps(&c.r);
  v = _mm_min_ps(v, _mm_set1_ps(1.f));  // the second operand when one is not a number: full
  v = _mm_max_ps(v, _mm_setzero_ps());
  v = _mm_mul_ps(v, scale);
  const __m128d half = _mm_set1_pd(0.5);
  __m128i rg = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(v), half));
  __m128i ba = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), half));
  __m128i words = _mm_unpacklo_epi64(rg, ba);
  __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
  uint32_t bits = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
  Color4B out;
  std::memcpy(static_cast<void*>(&out), &bits, sizeof out);
  return out;
}
#endif

// sin and cos of an angle in degrees, to float rounding: a particle's spin changes every
// frame and a busy sea turns a couple of thousand of them, so no library call per particle.
// The angle goes to a quarter turn and a remainder within 45 degrees, where short
// polynomials are as exact as float.
inline void sinCosDegrees(float deg, float& s, float& c) {
  if (!(std::fabs(deg) < 1e7f)) {  // beyond the exact quarter count (or not a number)
    float rad = deg * (3.14159265358979f / 180.f);
    s = std::sin(rad);
    c = std::cos(rad);
    return;
  }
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
}  // namespace

void ParticleSystem::draw(Renderer* r, const AffineTransform& t) {
  const auto& ps = emitter_.particles();
  // Faded out whole (every alpha byte would be 0): nothing to build, nothing shows.
  if (!r || ps.empty() || getDisplayedOpacity() == 0) return;
  // One list for every system (nets and catches make new ones by the dozen, and a new system
  // would otherwise grow its own): texture corners are the same in every quad, so only slots
  // new to the list get theirs, and each draw writes positions and colours.
  static thread_local std::vector<Quad> quads;
  if (ps.size() > quads.size()) {
    const size_t had = quads.size();
    quads.resize(std::max(ps.size(), had * 2));
    for (size_t i = had; i < quads.size(); ++i) {
      Quad& q = quads[i];
      q.bl.u = 0; q.bl.v = 1;
      q.br.u = 1; q.br.v = 1;
      q.tl.u = 0; q.tl.v = 0;
      q.tr.u = 1; q.tr.v = 0;
    }
  }
  Quad* out = quads.data();
  uint8_t op = getDisplayedOpacity();
  const Vec2 here = getPosition();
  const bool trails = positionType_ == PositionType::FREE;
#if defined(__SSE2__)
  const __m128 scale = colourScale(op);
#endif
  for (const Particle& p : ps) {
    // Free particles keep the place they were born at: undo the emitter's move since.
    Vec2 c = p.pos;
    if (trails) c += p.startPos - here;
    // The centre through the transform once, then its two half axes (rotated clockwise
    // by the spin, then through the transform's linear part): corners are centre +- axes.
    Vec2 mid = t.apply(c);
    float h = p.size * 0.5f;
    float cr = 1, sr = 0;
    if (p.rotation != 0) {
      sinCosDegrees(p.rotation, sr, cr);
      sr = -sr;  // clockwise degrees
    }
    float ux = (t.a * cr + t.c * sr) * h, uy = (t.b * cr + t.d * sr) * h;
    float vx = (t.c * cr - t.a * sr) * h, vy = (t.d * cr - t.b * sr) * h;
    float px = ux + vx, py = uy + vy;  // to the top right
    float mx = ux - vx, my = uy - vy;  // to the bottom right
#if defined(__SSE2__)
    Color4B col = fastColour(p.color, scale);
#else
    Color4B col = portableColour(p.color, op);
#endif
    Quad& q = *out++;
    q.bl.pos = Vec2(mid.x - px, mid.y - py);
    q.br.pos = Vec2(mid.x + mx, mid.y + my);
    q.tl.pos = Vec2(mid.x - mx, mid.y - my);
    q.tr.pos = Vec2(mid.x + px, mid.y + py);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = col;
  }
  r->drawQuads(texture_.get(), quads.data(), static_cast<int>(ps.size()), emitter_.config().blend);
}

Color4B particleColourBytes(const Color4F& c, uint8_t opacity) {
#if defined(__SSE2__)
  return fastColour(c, colourScale(opacity));
#else
  return portableColour(c, opacity);
#endif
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
