// Drawing figures: 500 rotated, tinted, alpha-blended 64x64 sprites at 800x480, once through the
// engine and once as the same quads straight into SDL_RenderGeometry, on the offscreen software
// renderer, the offscreen GL renderer and a window (run under xvfb-run where there is no display).
// Prints frames per second and engine / raw for each backend; "engine" is the whole path:
// Sprite nodes in a scene drawn by the director's frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/SdlRenderer.h"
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

std::map<std::string, double> g_fps;

std::unique_ptr<SdlRenderer> makeRenderer(int which, std::string& err) {
  switch (which) {
    case 0: return SdlRenderer::createSoftware(800, 480, &err);
    case 1: return SdlRenderer::createOffscreenGL(800, 480, &err);
    default: return SdlRenderer::createWindow("bench_render", 800, 480, false, &err);
  }
}
const char* kNames[] = {"software", "offscreen-gl", "window"};

// Mode 0: raw SDL_RenderGeometry; 1: quads handed to the renderer one sprite at a time;
// 2: Sprite nodes in a scene, drawn by the director's frame (the whole engine path).
void run(benchmark::State& state, int mode) {
  int which = int(state.range(0));
  std::string err;
  auto r = makeRenderer(which, err);
  if (!r) {
    state.SkipWithError(("no renderer: " + err).c_str());
    return;
  }
  r->setDesignSize(Size(800, 480));
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r->sdl(), &info) == 0) state.SetLabel(info.name);
  std::vector<uint8_t> px = fishPixels();
  RefPtr<Texture2D> tex = Texture2D::create("bench-fish", kSize, kSize);
  r->uploadTexture(tex.get(), px.data(), kSize, kSize, false);
  SDL_Texture* rawTex = SDL_CreateTexture(r->sdl(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  SDL_UpdateTexture(rawTex, nullptr, px.data(), kSize * 4);
  SDL_SetTextureBlendMode(rawTex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(rawTex, SDL_ScaleModeLinear);
  std::vector<SpriteState> sprites = makeSprites();
  std::vector<Quad> quads(kSprites);
  std::vector<SDL_Vertex> verts(kSprites * 4);
  std::vector<int> idx;
  for (int i = 0; i < kSprites; ++i) {
    int b = i * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
  }
  Director* director = Director::getInstance();
  ManualClock clock;
  std::vector<Sprite*> nodes;
  if (mode == 2) {
    director->reset();
    director->setRenderer(r.get());
    director->setClock(&clock);
    director->setClearColor(Color4B(10, 40, 90, 255));
    Scene* scene = Scene::create();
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
  }
  int frames = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& s : sprites) s.rot += 1.5f;  // the same motion on every path
    if (mode == 2) {
      for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->setRotation(sprites[i].rot);
      clock.advance(1.0 / 60);
      director->mainLoop();
    } else if (mode == 1) {
      r->beginFrame(Color4B(10, 40, 90, 255));
      for (int i = 0; i < kSprites; ++i) {
        Vec2 c[4];
        corners(sprites[i], c);
        Quad& q = quads[i];
        V2F_C4B_T2F* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int k = 0; k < 4; ++k) {
          v[k]->pos = c[k];
          v[k]->color = sprites[i].tint;
          v[k]->u = uv[k][0];
          v[k]->v = uv[k][1];
        }
        r->drawQuads(tex.get(), &q, 1, BlendMode::Normal);  // one call per sprite, as nodes do
      }
      r->endFrame();
    } else {
      SDL_SetRenderTarget(r->sdl(), nullptr);
      SDL_SetRenderDrawColor(r->sdl(), 10, 40, 90, 255);
      SDL_RenderClear(r->sdl());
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
      SDL_RenderGeometry(r->sdl(), rawTex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
      SDL_RenderPresent(r->sdl());
    }
    ++frames;
  }
  // Wait for the GPU so the last frames are counted.
  std::vector<uint8_t> one(4);
  SDL_Rect px1{0, 0, 1, 1};
  SDL_RenderReadPixels(r->sdl(), &px1, SDL_PIXELFORMAT_RGBA32, one.data(), 4);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double fps = frames / secs;
  state.counters["fps"] = fps;
  static const char* kModes[] = {"/raw", "/renderer", "/nodes"};
  g_fps[std::string(kNames[which]) + kModes[mode]] = fps;
  if (mode == 2) director->reset();
  SDL_DestroyTexture(rawTex);
  tex.reset();
  AutoreleasePool::current().drain();
}

void BM_Sprites500_Raw(benchmark::State& state) { run(state, 0); }
void BM_Sprites500_Renderer(benchmark::State& state) { run(state, 1); }
void BM_Sprites500_Nodes(benchmark::State& state) { run(state, 2); }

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
BENCHMARK(BM_Sprites500_Raw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites500_Renderer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites500_Nodes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n500 rotated, tinted, alpha-blended 64x64 sprites at 800x480 (frames per second)\n");
  for (const char* n : kNames) {
    auto raw = g_fps.find(std::string(n) + "/raw"), ren = g_fps.find(std::string(n) + "/renderer"),
         nod = g_fps.find(std::string(n) + "/nodes");
    if (raw == g_fps.end() || ren == g_fps.end() || nod == g_fps.end()) {
      std::printf("  %-13s not available here\n", n);
      continue;
    }
    std::printf("  %-13s sprite nodes %8.1f  renderer %8.1f  raw %8.1f  engine/raw %.2f (renderer/raw %.2f)\n", n,
                nod->second, ren->second, raw->second, nod->second / raw->second, ren->second / raw->second);
  }
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
