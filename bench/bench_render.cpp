// Drawing figures: 500 rotated, tinted, alpha-blended 64x64 sprites at 800x480 through the
// engine (Sprite nodes in a scene, drawn by the director's frame) against two raw SDL peers on
// the same pixels: one SDL_RenderGeometry call for all quads, and one SDL_RenderCopyEx per
// sprite. They take turns round by round in one process, on the offscreen software renderer,
// offscreen GL and a window (under Xvfb; skipped with a message where there is no display),
// and every block ends by waiting for the GPU; the printed figure is the median of the
// per-round ratios (engine frames a second over the peer's) with its spread. The engine also
// runs with its transparent-margin trimming off, so its own cost is seen apart from what the
// trimming saves, and the frames of all paths are compared pixel by pixel.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/SdlRenderer.h"
#ifdef HAVE_EGL_CONTEXT
#include "EglContext.h"
#include "engine/render/Gles2Renderer.h"
#endif
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRasterizer.h"

using namespace engine;

namespace {

constexpr int kSprites = 500;
constexpr int kSize = 64;
struct SpriteState {
  float x, y, rot;
  Color4B tint;
};

std::vector<SpriteState> makeSprites() {
  std::vector<SpriteState> s;
  uint32_t seed = 12345;
  auto rnd = [&] { seed = seed * 1664525u + 1013904223u; return (seed >> 8) / float(1 << 24); };
  for (int i = 0; i < kSprites; ++i)
    s.push_back({rnd() * 800, rnd() * 480, rnd() * 360,
                 Color4B(uint8_t(128 + rnd() * 127), uint8_t(128 + rnd() * 127), uint8_t(128 + rnd() * 127),
                         uint8_t(96 + rnd() * 159))});
  return s;
}

std::vector<uint8_t> fishPixels() {
  std::vector<uint8_t> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = (x - 31.5f) / 31.5f, dy = (y - 31.5f) / 20.f;
      float d = dx * dx + dy * dy;
      uint8_t* p = &px[(y * kSize + x) * 4];
      p[0] = uint8_t(200 - y * 2);
      p[1] = uint8_t(120 + x);
      p[2] = 255;
      p[3] = d < 1 ? 255 : (d < 1.2f ? uint8_t((1.2f - d) * 1275) : 0);
    }
  return px;
}

// The corners of a sprite turned clockwise by rot degrees about its centre, in design space.
void corners(const SpriteState& s, Vec2 out[4]) {
  float r = -s.rot * float(M_PI) / 180.f, c = std::cos(r), sn = std::sin(r);
  const float h = kSize / 2.f;
  const Vec2 local[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};  // bl br tl tr
  for (int k = 0; k < 4; ++k)
    out[k] = Vec2(s.x + local[k].x * c - local[k].y * sn, s.y + local[k].x * sn + local[k].y * c);
}

std::unique_ptr<SdlRenderer> makeRenderer(int which, std::string& err) {
  switch (which) {
    case 0: return SdlRenderer::createSoftware(800, 480, &err);
    case 1: return SdlRenderer::createOffscreenGL(800, 480, &err);
    default: return SdlRenderer::createWindow("bench_render", 800, 480, false, &err);
  }
}
const char* kNames[] = {"software", "offscreen-gl", "window"};

// Waits until everything drawn so far is on the pixels.
void sync(SDL_Renderer* r) {
  uint8_t one[4];
  SDL_Rect px{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &px, SDL_PIXELFORMAT_RGBA32, one, 4);
}

struct Spread {
  double median = 0, lo = 0, hi = 0;  // median and the 10th and 90th percentiles
};
Spread spreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))]; };
  s.median = at(0.5);
  s.lo = at(0.1);
  s.hi = at(0.9);
  return s;
}

// Pixels of the frame being drawn (before it is presented).
std::vector<uint8_t> readFrame(SDL_Renderer* r) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  std::vector<uint8_t> px(size_t(w) * h * 4);
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) px.clear();
  return px;
}

// Pixels whose channels differ by more than 2, and the largest difference.
std::pair<long, int> differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return {-1, 0};
  long n = 0;
  int most = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
    n += d > 2;
    most = std::max(most, d);
  }
  return {n, most};
}

// One backend: the paths draw the same moving sprites, a block of frames each per round, in
// an order that turns every round so none always runs first.
bool compare(int which, int rounds, int framesPerBlock) {
  std::string err;
  if (which == 2) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || (driver && std::strcmp(driver, "x11") != 0)) {
      std::printf("  %-13s skipped: no display (run under xvfb-run with SDL_VIDEODRIVER=x11)\n", kNames[which]);
      return false;
    }
  }
  auto r = makeRenderer(which, err);
  if (!r) {
    std::printf("  %-13s skipped: %s\n", kNames[which], err.c_str());
    return false;
  }
  r->setDesignSize(Size(800, 480));
  r->setSyncEvery(0);  // each block waits for the GPU itself, on every path alike
  SDL_Renderer* sdl = r->sdl();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);

  std::vector<uint8_t> px = fishPixels();
  RefPtr<Texture2D> tex = Texture2D::create("bench-fish", kSize, kSize);
  r->uploadTexture(tex.get(), px.data(), kSize, kSize, false);
  SDL_Texture* rawTex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  SDL_UpdateTexture(rawTex, nullptr, px.data(), kSize * 4);
  SDL_SetTextureBlendMode(rawTex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(rawTex, SDL_ScaleModeLinear);

  std::vector<SpriteState> sprites = makeSprites();
  std::vector<SDL_Vertex> verts(kSprites * 4);
  std::vector<int> idx;
  for (int i = 0; i < kSprites; ++i) {
    int b = i * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
  }

  Director* director = Director::getInstance();
  ManualClock clock;
  director->reset();
  director->setRenderer(r.get());
  director->setClock(&clock);
  director->setClearColor(Color4B(10, 40, 90, 255));
  Scene* scene = Scene::create();
  std::vector<Sprite*> nodes;
  for (auto& s : sprites) {
    Sprite* n = Sprite::createWithTexture(tex.get());
    n->setPosition(s.x, s.y);
    n->setColor(Color3B(s.tint.r, s.tint.g, s.tint.b));
    n->setOpacity(s.tint.a);
    scene->addChild(n);
    nodes.push_back(n);
  }
  director->runWithScene(scene);
  director->startAnimation();
  director->mainLoop();

  auto step = [&] {
    for (auto& s : sprites) s.rot += 1.5f;  // the same motion on every path
  };
  auto engineDraw = [&] {
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->setRotation(sprites[i].rot);
    clock.advance(1.0 / 60);
    director->mainLoop();
  };
  auto engineFrame = [&] {
    step();
    engineDraw();
  };
  auto engineWholeFrame = [&] {
    r->setTrimTransparent(false);
    engineFrame();
    r->setTrimTransparent(true);
  };
  auto clear = [&] {
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 10, 40, 90, 255);
    SDL_RenderClear(sdl);
  };
  auto geometryDraw = [&] {
    clear();
    for (int i = 0; i < kSprites; ++i) {
      Vec2 c[4];
      corners(sprites[i], c);
      const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
      for (int k = 0; k < 4; ++k) {
        SDL_Vertex& v = verts[i * 4 + k];
        v.position = {c[k].x, 480 - c[k].y};
        v.color = {sprites[i].tint.r, sprites[i].tint.g, sprites[i].tint.b, sprites[i].tint.a};
        v.tex_coord = {uv[k][0], uv[k][1]};
      }
    }
    SDL_RenderGeometry(sdl, rawTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
  };
  auto geometryFrame = [&] {
    step();
    geometryDraw();
    SDL_RenderPresent(sdl);
  };
  auto copyExDraw = [&] {
    clear();
    for (const SpriteState& s : sprites) {
      SDL_SetTextureColorMod(rawTex, s.tint.r, s.tint.g, s.tint.b);
      SDL_SetTextureAlphaMod(rawTex, s.tint.a);
      SDL_FRect dst{s.x - kSize / 2.f, 480 - s.y - kSize / 2.f, float(kSize), float(kSize)};
      SDL_RenderCopyExF(sdl, rawTex, nullptr, &dst, s.rot, nullptr, SDL_FLIP_NONE);
    }
  };
  auto copyExFrame = [&] {
    step();
    copyExDraw();
    SDL_RenderPresent(sdl);
  };

  using Frame = std::function<void()>;
  constexpr int kPaths = 4;
  const Frame paths[kPaths] = {engineFrame, geometryFrame, copyExFrame, engineWholeFrame};
  std::vector<double> vsGeometry, vsCopyEx, wholeVsGeometry;
  double fps[kPaths] = {0, 0, 0, 0};
  for (int warm = 0; warm < 3; ++warm)
    for (const Frame& f : paths) f();
  for (int round = 0; round < rounds; ++round) {
    double secs[kPaths];
    for (int k = 0; k < kPaths; ++k) {
      int p = (round + k) % kPaths;
      sync(sdl);
      auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < framesPerBlock; ++f) paths[p]();
      sync(sdl);
      secs[p] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    vsGeometry.push_back(secs[1] / secs[0]);  // engine fps / peer fps
    vsCopyEx.push_back(secs[2] / secs[0]);
    wholeVsGeometry.push_back(secs[1] / secs[3]);
    for (int p = 0; p < kPaths; ++p) fps[p] += framesPerBlock / secs[p] / rounds;
  }
  Spread g = spreadOf(vsGeometry), c = spreadOf(vsCopyEx), w = spreadOf(wholeVsGeometry);
  std::printf("  %-13s (%s) frames a second: engine %.0f, one-call %.0f, per-sprite %.0f, engine untrimmed %.0f\n",
              kNames[which], info.name, fps[0], fps[1], fps[2], fps[3]);
  std::printf("  %-13s engine / one-call   median %.3f  (10-90 %%: %.3f..%.3f)  goal >= 0.95\n", "", g.median, g.lo, g.hi);
  std::printf("  %-13s engine / per-sprite median %.3f  (10-90 %%: %.3f..%.3f)  goal >= 1.0\n", "", c.median, c.lo, c.hi);
  std::printf("  %-13s untrimmed / one-call median %.3f  (10-90 %%: %.3f..%.3f)  the engine's own cost\n", "", w.median,
              w.lo, w.hi);

  // The same frame from every path, compared with the one-call peer's pixels.
  r->setKeepFrames(true);
  auto engineShot = [&](bool trim) {
    r->setTrimTransparent(trim);
    engineDraw();
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    r->readPixels(px, pw, ph);
    r->setTrimTransparent(true);
    return px;
  };
  std::vector<uint8_t> trimmed = engineShot(true);
  int trimmedQuads = r->stats().trimmed;
  std::vector<uint8_t> whole = engineShot(false);
  geometryDraw();
  std::vector<uint8_t> oneCall = readFrame(sdl);
  SDL_RenderPresent(sdl);
  copyExDraw();
  std::vector<uint8_t> perSprite = readFrame(sdl);
  SDL_RenderPresent(sdl);
  auto [dt, mt] = differences(trimmed, oneCall);
  auto [dw, mw] = differences(whole, oneCall);
  auto [dp, mp] = differences(perSprite, oneCall);
  std::printf("  %-13s pixels off the one-call frame by more than 2: engine %ld (most %d), untrimmed %ld (most %d), "
              "per-sprite %ld (most %d); trimmed quads %d\n",
              "", dt, mt, dw, mw, dp, mp, trimmedQuads);
  r->setKeepFrames(false);

  director->reset();
  SDL_DestroyTexture(rawTex);
  tex.reset();
  AutoreleasePool::current().drain();
  return true;
}

#ifdef HAVE_EGL_CONTEXT
// Our GLES 2 backend on an EGL context with no display against SDL's own GLES 2 renderer (on
// SDL's offscreen driver, EGL too) drawing the same quads in one SDL_RenderGeometry call.
// Ours draws them twice over: the engine's Sprite nodes through the director, and the quads
// handed to the backend in one drawQuads call. Each block ends with a wait for the GPU.
void compareGles(int rounds, int framesPerBlock) {
  std::string err;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  auto peer = SdlRenderer::createOffscreenGL(800, 480, &err);
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_RendererInfo info{};
  if (!peer || SDL_GetRendererInfo(peer->sdl(), &info) != 0 || std::strcmp(info.name, "opengles2") != 0) {
    std::printf("  %-13s skipped: no SDL GLES 2 renderer (%s)\n", "gles2", peer ? info.name : err.c_str());
    return;
  }
  SDL_Renderer* sdl = peer->sdl();
  const eglctx::Context::Saved sdlContext = eglctx::Context::saveCurrent();
  auto ctx = eglctx::Context::create(800, 480, &err);
  std::unique_ptr<Gles2Renderer> ours = ctx ? Gles2Renderer::create(eglctx::Context::proc, &err) : nullptr;
  if (!ours) {
    std::printf("  %-13s skipped: %s\n", "gles2", err.c_str());
    eglctx::Context::restore(sdlContext);
    return;
  }
  ours->setOutputSize(800, 480);
  ours->setDesignSize(Size(800, 480));
  auto finishOurs = reinterpret_cast<void (*)()>(eglctx::Context::proc("glFinish"));

  std::vector<uint8_t> px = fishPixels();
  RefPtr<Texture2D> tex = Texture2D::create("bench-fish", kSize, kSize);
  ours->uploadTexture(tex.get(), px.data(), kSize, kSize, false);
  std::vector<SpriteState> sprites = makeSprites();
  Director* director = Director::getInstance();
  ManualClock clock;
  director->reset();
  director->setRenderer(ours.get());
  director->setClock(&clock);
  director->setClearColor(Color4B(10, 40, 90, 255));
  Scene* scene = Scene::create();
  std::vector<Sprite*> nodes;
  for (auto& s : sprites) {
    Sprite* n = Sprite::createWithTexture(tex.get());
    n->setPosition(s.x, s.y);
    n->setColor(Color3B(s.tint.r, s.tint.g, s.tint.b));
    n->setOpacity(s.tint.a);
    scene->addChild(n);
    nodes.push_back(n);
  }
  director->runWithScene(scene);
  director->startAnimation();
  director->mainLoop();
  eglctx::Context::restore(sdlContext);
  SDL_Texture* rawTex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  SDL_UpdateTexture(rawTex, nullptr, px.data(), kSize * 4);
  SDL_SetTextureBlendMode(rawTex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(rawTex, SDL_ScaleModeLinear);
  std::vector<SDL_Vertex> verts(kSprites * 4);
  std::vector<int> idx;
  for (int i = 0; i < kSprites; ++i) {
    int b = i * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
  }
  std::vector<Quad> quads(kSprites);
  auto fill = [&] {
    for (int i = 0; i < kSprites; ++i) {
      Vec2 c[4];
      corners(sprites[i], c);
      const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
      V2F_C4B_T2F* q[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
      for (int k = 0; k < 4; ++k) {
        SDL_Vertex& v = verts[i * 4 + k];
        v.position = {c[k].x, 480 - c[k].y};
        v.color = {sprites[i].tint.r, sprites[i].tint.g, sprites[i].tint.b, sprites[i].tint.a};
        v.tex_coord = {uv[k][0], uv[k][1]};
        q[k]->pos = c[k];
        q[k]->color = sprites[i].tint;
        q[k]->u = uv[k][0];
        q[k]->v = uv[k][1];
      }
    }
  };
  auto step = [&] {
    for (auto& s : sprites) s.rot += 1.5f;
    fill();
  };
  auto engineFrame = [&] {
    step();
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->setRotation(sprites[i].rot);
    clock.advance(1.0 / 60);
    director->mainLoop();
  };
  auto rawFrame = [&] {
    step();
    ours->resetStats();
    ours->beginFrame(Color4B(10, 40, 90, 255));
    ours->drawQuads(tex.get(), quads.data(), kSprites, BlendMode::Normal);
    ours->endFrame();
  };
  auto peerFrame = [&] {
    step();
    SDL_SetRenderDrawColor(sdl, 10, 40, 90, 255);
    SDL_RenderClear(sdl);
    SDL_RenderGeometry(sdl, rawTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    SDL_RenderPresent(sdl);
  };
  using Frame = std::function<void()>;
  constexpr int kPaths = 3;
  const Frame paths[kPaths] = {engineFrame, rawFrame, peerFrame};
  const bool isOurs[kPaths] = {true, true, false};
  auto block = [&](int p, int n) {
    if (isOurs[p]) ctx->makeCurrent();
    for (int f = 0; f < n; ++f) paths[p]();
    if (isOurs[p]) {
      finishOurs();
      eglctx::Context::restore(sdlContext);
    } else {
      sync(sdl);
    }
  };
  for (int p = 0; p < kPaths; ++p) block(p, 3);
  std::vector<double> engineVsPeer, rawVsPeer;
  double fps[kPaths] = {0, 0, 0};
  for (int round = 0; round < rounds; ++round) {
    double secs[kPaths];
    for (int k = 0; k < kPaths; ++k) {
      int p = (round + k) % kPaths;
      auto t0 = std::chrono::steady_clock::now();
      block(p, framesPerBlock);
      secs[p] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    engineVsPeer.push_back(secs[2] / secs[0]);
    rawVsPeer.push_back(secs[2] / secs[1]);
    for (int p = 0; p < kPaths; ++p) fps[p] += framesPerBlock / secs[p] / rounds;
  }
  Spread e = spreadOf(engineVsPeer), w = spreadOf(rawVsPeer);
  std::printf("  %-13s (ours on EGL %s) frames a second: engine %.0f, backend one call %.0f, SDL's GLES 2 one call %.0f\n",
              "gles2", ctx->platform(), fps[0], fps[1], fps[2]);
  std::printf("  %-13s engine / SDL's GLES 2  median %.3f  (10-90 %%: %.3f..%.3f)  goal >= 1.0\n", "", e.median, e.lo, e.hi);
  std::printf("  %-13s backend / SDL's GLES 2 median %.3f  (10-90 %%: %.3f..%.3f)  goal >= 1.0\n", "", w.median, w.lo,
              w.hi);
  // One more frame of each, compared pixel by pixel.
  ctx->makeCurrent();
  ours->setKeepFrames(true);
  engineFrame();
  std::vector<uint8_t> oursPx;
  int pw = 0, ph = 0;
  ours->readPixels(oursPx, pw, ph);
  const RenderStats st = ours->stats();
  eglctx::Context::restore(sdlContext);
  SDL_SetRenderDrawColor(sdl, 10, 40, 90, 255);
  SDL_RenderClear(sdl);
  SDL_RenderGeometry(sdl, rawTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
  std::vector<uint8_t> peerPx = readFrame(sdl);
  SDL_RenderPresent(sdl);
  auto [d, most] = differences(oursPx, peerPx);
  std::printf("  %-13s the engine's frame: %d draw call(s), %d trimmed quads; pixels off SDL's by more than 2: %ld "
              "(most %d)\n", "", st.drawCalls, st.trimmed, d, most);
  ctx->makeCurrent();
  director->reset();
  tex.reset();
  AutoreleasePool::current().drain();
  ours.reset();
  ctx.reset();
  eglctx::Context::restore(sdlContext);
  SDL_DestroyTexture(rawTex);
}
#endif

// A frame of 100 labels of which one changes its text: only that one is rasterised again.
void BM_Labels100_OneChanges(benchmark::State& state) {
  int which = int(state.range(0));
  std::string err;
  auto r = makeRenderer(which, err);
  if (!r) {
    state.SkipWithError(("no renderer: " + err).c_str());
    return;
  }
  r->setDesignSize(Size(800, 480));
  Director* director = Director::getInstance();
  ManualClock clock;
  director->reset();
  director->setRenderer(r.get());
  director->setClock(&clock);
  Scene* scene = Scene::create();
  std::vector<LabelTTF*> labels;
  for (int i = 0; i < 100; ++i) {
    LabelTTF* l = LabelTTF::create("金币 " + std::to_string(1000 + i), "Helvetica", 18);
    l->setPosition(60 + (i % 10) * 75.f, 30 + (i / 10) * 45.f);
    scene->addChild(l);
    labels.push_back(l);
  }
  director->runWithScene(scene);
  director->startAnimation();
  director->mainLoop();
  uint64_t rastersBefore = TextRasterizer::renderCount();
  int frame = 0;
  for (auto _ : state) {
    labels[frame % 100]->setString("金币 " + std::to_string(20000 + frame));
    clock.advance(1.0 / 60);
    director->mainLoop();
    ++frame;
  }
  std::vector<uint8_t> one(4);
  SDL_Rect px1{0, 0, 1, 1};
  SDL_RenderReadPixels(r->sdl(), &px1, SDL_PIXELFORMAT_RGBA32, one.data(), 4);
  state.counters["rasterised/frame"] = frame ? double(TextRasterizer::renderCount() - rastersBefore) / frame : 0;
  director->reset();
  AutoreleasePool::current().drain();
}

}  // namespace

BENCHMARK(BM_Labels100_OneChanges)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // --rounds=N sets the rounds of the comparison (default 30 of 10 frames a path; a brief
  // run, --benchmark_min_time under 1 s, takes 3 of 2); --only=NAME compares on that backend
  // alone (software, offscreen-gl, window or gles2).
  int rounds = 30, frames = 10;
  const char* only = nullptr;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0 && std::atof(argv[i] + 21) < 1) rounds = 3, frames = 2;
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::clamp(std::atoi(argv[i] + 9), 1, 100000);
    else if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
    else rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n500 rotated, tinted, alpha-blended 64x64 sprites at 800x480, %d interleaved rounds of %d frames:\n",
              rounds, frames);
  // The window first: an offscreen GL renderer switches SDL to its own video driver.
  for (int which : {0, 2, 1})
    if (!only || std::strcmp(only, kNames[which]) == 0) compare(which, rounds, frames);
#ifdef HAVE_EGL_CONTEXT
  if (!only || std::strcmp(only, "gles2") == 0) compareGles(rounds, frames);
#endif
  SDL_Quit();
  return 0;
}
