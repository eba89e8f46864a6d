// Our OpenGL ES 2 backend: draws on whatever GLES 2 context is current on the calling thread
// (the phone's GL surface, an SDL GLES window, an EGL pbuffer in tests). Entry points come
// through a loader the host passes in, so the engine links no GL library.
//
// Every picture also lives outside the GPU: a file texture is decoded again from its file,
// anything else (labels, generated pictures, render targets after each release) keeps its
// pixels here. After the context is lost, contextLost() + contextRestored() make every
// texture again in the new one, so the next frame is the same picture.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Coverage.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace gles2 {
struct Api;
}

class Gles2Renderer : public Renderer {
 public:
  using Loader = void* (*)(const char* name);
  // Null when an entry point is missing or the shaders do not build on the current context
  // (*error says which). The context must be current.
  static std::unique_ptr<Gles2Renderer> create(Loader loader, std::string* error = nullptr);
  ~Gles2Renderer() override;

  const char* backendName() const override { return "gles2"; }
  void setDesignSize(const Size& design) override { design_ = design; }
  Size getDesignSize() const override { return design_; }
  // The surface's size in pixels: set by the host (the phone's resize, the window's drawable).
  void setOutputSize(int w, int h) { outW_ = w > 0 ? w : 1, outH_ = h > 0 ? h : 1; }
  Size getOutputSize() const override { return Size(float(outW_), float(outH_)); }
  // Called after each frame is drawn (the window swaps buffers there); the phone's view swaps itself.
  void setPresent(std::function<void()> present) { present_ = std::move(present); }

  void beginFrame(const Color4B& clear) override;
  void endFrame() override;
  void drawQuads(Texture2D* tex, const Quad* quads, int count, BlendMode blend) override;
  void drawTriangles(Texture2D* tex, const V2F_C4B_T2F* verts, int vertCount, const int* indices,
                     int indexCount, BlendMode blend) override;
  void pushClip(const Rect& designRect) override;
  void popClip() override;
  void pushTarget(Texture2D* target, const Color4B* clear) override;
  void popTarget() override;
  bool visibleRect(Rect& out) const override;
  bool uploadTexture(Texture2D* tex, const uint8_t* rgba, int w, int h, bool renderTarget) override;
  void destroyTexture(Texture2D* tex) override;
  void setTextureNearest(Texture2D* tex, bool nearest) override;
  bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;
  bool restoresTextures() const override { return true; }

  // The frame's pixels vanish on swap; with this on, endFrame reads them back first.
  void setKeepFrames(bool keep) { keepFrames_ = keep; }
  void setTrimTransparent(bool on) { trim_ = on; }

  // The context is gone (destroyed with the surface): every GL name we hold is forgotten, not
  // deleted (it belongs to a dead context). Then, with the new context current,
  // contextRestored() builds the programs again; textures are made again as they are next
  // used (or uploaded again by their owners). False when the new context cannot run us.
  void contextLost();
  bool contextRestored(std::string* error = nullptr);
  int contextGeneration() const { return generation_; }

  // GL errors since the last call (0: none); tests check it after every frame.
  unsigned takeGlError();
  // Binds of a texture name made in an earlier context (must stay 0).
  int staleBinds() const { return staleBinds_; }
  bool hasTexture(Texture2D* tex) const { return textures_.count(tex) != 0; }
  size_t textureCount() const { return textures_.size(); }
  // The GL name behind a texture in the current context (0 when none yet).
  unsigned glName(Texture2D* tex) const;

 private:
  struct TexEntry {
    unsigned name = 0;     // GL texture; 0 until made in the current context
    unsigned fbo = 0;      // render targets: their framebuffer
    int generation = 0;    // the context the names belong to
    int w = 0, h = 0;
    bool target = false;
    bool nearest = false;
    bool opaque = false;           // every alpha byte 255 at upload (never a target)
    std::string file;              // decoded again from here after a loss (else `pixels`)
    std::vector<uint8_t> pixels;   // straight alpha, first row first; targets: as of the last release
    std::shared_ptr<Coverage> cover;
  };
  struct Clip {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;  // pixels of the current target, y up
  };
  struct TargetFrame {
    Texture2D* target = nullptr;  // null: the screen
    int pxW = 0, pxH = 0;
    bool discard = false;
    std::vector<Clip> clips;
  };

  explicit Gles2Renderer(std::unique_ptr<gles2::Api> api);
  bool buildPrograms(std::string* error);
  TexEntry* lookup(Texture2D* tex);
  TexEntry* batchFor(Texture2D* tex, BlendMode blend, bool opaque);
  TexEntry* reloadFromFile(Texture2D* tex);
  bool makeTexture(TexEntry& e, const uint8_t* rgba);  // in the current context
  bool ensureMade(TexEntry& e);                        // made again after a loss
  void bindTexture(const TexEntry& e);
  void flush();
  void applyState();  // blending, attributes and buffers as the drawing needs them
  void bindFrame();  // framebuffer, viewport, scale and scissor of the top target
  void applyClip();
  void toPixels(const Vec2& p, float& x, float& y) const { x = p.x * sx_, y = p.y * sy_; }
  void readTarget(TexEntry& e);  // bound target -> e.pixels, straight alpha

  std::unique_ptr<gles2::Api> gl_;
  unsigned texProgram_ = 0, colorProgram_ = 0, vbo_ = 0, ibo_ = 0;
  int texScaleLoc_ = -1, texSamplerLoc_ = -1, colorScaleLoc_ = -1;
  int generation_ = 1;
  int staleBinds_ = 0;
  int screenFbo_ = 0;

  Size design_{800, 480};
  int outW_ = 800, outH_ = 480;
  std::function<void()> present_;
  bool keepFrames_ = false;
  bool trim_ = true;

  std::unordered_map<Texture2D*, TexEntry> textures_;
  Texture2D* lastKey_ = nullptr;
  TexEntry* lastEntry_ = nullptr;

  Texture2D* batchTex_ = nullptr;
  TexEntry* batchEntry_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Normal;
  bool batchOpaque_ = false;  // drawn with blending off
  bool blending_ = true;      // GL_BLEND as last set
  std::vector<QuadVertex> verts_;
  std::vector<uint16_t> indices_;
  int batchQuads_ = 0, batchTris_ = 0;

  std::vector<TargetFrame> targets_;
  float sx_ = 1, sy_ = 1;

  std::vector<uint8_t> kept_;
  int keptW_ = 0, keptH_ = 0;
};

}  // namespace engine
