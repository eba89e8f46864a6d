// A renderer that only counts what it is given, so tests and benchmarks see the quads a node
// emits. Play that draws nothing gives the director no renderer instead (--headless=none).
#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(const Size& design = Size(800, 480)) : design_(design) {}
  const char* backendName() const override { return "null"; }
  void setDesignSize(const Size& design) override { design_ = design; }
  Size getDesignSize() const override { return design_; }
  Size getOutputSize() const override { return design_; }
  void beginFrame(const Color4B&) override { clipDepth_ = 0; targetDepth_ = 0; }
  void endFrame() override {}
  void drawQuads(Texture2D*, const Quad*, int count, BlendMode) override {
    if (count <= 0) return;
    stats_.quads += count;
    stats_.triangles += 2 * count;
    ++stats_.drawCalls;
  }
  void drawTriangles(Texture2D*, const V2F_C4B_T2F*, int, const int*, int indexCount, BlendMode) override {
    if (indexCount < 3) return;
    stats_.triangles += indexCount / 3;
    ++stats_.drawCalls;
  }
  void pushClip(const Rect&) override { ++clipDepth_; }
  void popClip() override { if (clipDepth_ > 0) --clipDepth_; }
  void pushTarget(Texture2D*, const Color4B*) override { ++targetDepth_; }
  void popTarget() override { if (targetDepth_ > 0) --targetDepth_; }
  bool visibleRect(Rect& out) const override {
    if (targetDepth_ > 0) return false;  // targets have no size here
    out = Rect(0, 0, design_.width, design_.height);
    return true;
  }
  bool uploadTexture(Texture2D*, const uint8_t*, int w, int h, bool) override { return w > 0 && h > 0; }
  void destroyTexture(Texture2D*) override {}
  bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

  int clipDepth() const { return clipDepth_; }
  int targetDepth() const { return targetDepth_; }

 private:
  Size design_;
  int clipDepth_ = 0, targetDepth_ = 0;
};

}  // namespace engine
