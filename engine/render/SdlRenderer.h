// The SDL2 renderer backend in its three shapes: a window (the hardware renderer where the
// machine has one), an offscreen software surface (exact pixels, no display; screenshots in
// tests and CI) and an offscreen OpenGL context on SDL's "offscreen" video driver (fast, no
// X server). Quads are batched: runs of one texture and blend mode go out as one
// SDL_RenderGeometry call. Design space (y up) is stretched onto the output (exact fit).
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Coverage.h"
#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  enum class Kind { Window, Software, OffscreenGL };

  // Null when SDL cannot give the requested kind; *error says why.
  static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int w, int h,
                                                   bool resizable, std::string* error = nullptr);
  static std::unique_ptr<SdlRenderer> createSoftware(int w, int h, std::string* error = nullptr);
  static std::unique_ptr<SdlRenderer> createOffscreenGL(int w, int h, std::string* error = nullptr);
  ~SdlRenderer() override;

  const char* backendName() const override;
  Kind kind() const { return kind_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl() const { return renderer_; }

  void setDesignSize(const Size& design) override { design_ = design; }
  Size getDesignSize() const override { return design_; }
  Size getOutputSize() const override;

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

  // Window and GL frames vanish on present; with this on, endFrame keeps a copy for readPixels.
  void setKeepFrames(bool keep) { keepFrames_ = keep; }
  // Wait for the GPU after every n-th presented frame (0: never). Offscreen GL waits every
  // kOffscreenSyncFrames frames so a long run stays bounded in memory.
  static constexpr int kOffscreenSyncFrames = 4;
  void setSyncEvery(int frames) { syncEvery_ = frames > 0 ? frames : 0, sinceSync_ = 0; }
  int syncEvery() const { return syncEvery_; }
  // Textured quads are drawn by the box of what their picture shows (same pixels, fewer of
  // them shaded); off draws every quad whole.
  void setTrimTransparent(bool on) { trim_ = on; }
  bool trimTransparent() const { return trim_; }
  bool hasTexture(Texture2D* tex) const { return textures_.count(tex) != 0; }
  size_t textureCount() const { return textures_.size(); }

 private:
  struct TexEntry {
    SDL_Texture* sdl = nullptr;
    int w = 0, h = 0;
    std::shared_ptr<Coverage> cover;  // null: every texel shows, or pixels unknown (targets)
    bool opaque = false;              // every alpha byte 255 at upload (never a target)
  };
  using Vertex = QuadVertex;  // laid out as SDL_Vertex
  struct ClipState {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;  // pixels of the current target
  };
  struct TargetFrame {
    Texture2D* target = nullptr;  // null: the screen
    float pxW = 0, pxH = 0;              // pixel size of this target
    bool discard = false;                // a target we hold no pixels for: draw nothing
    std::vector<ClipState> clips;
  };

  SdlRenderer(Kind kind, SDL_Window* win, SDL_Renderer* ren, SDL_Surface* surface);
  void flush();
  void applyClip();
  const TexEntry* lookup(Texture2D* tex);
  // Starts or continues a batch for this texture and blend; returns the entry (null: untextured).
  const TexEntry* batchFor(Texture2D* tex, BlendMode blend, bool opaque);
  const TexEntry* reload(Texture2D* tex);
  void convertTarget(const TexEntry& e, bool premultiply);  // on the bound target
  void toPixels(const Vec2& p, float& x, float& y) const;
  // Shrinks a quad (bl, br, tl, tr in pixels) to the box of what its picture shows; false
  // when it is left whole.
  bool trimQuad(const TexEntry& e, Vertex* v);

  Kind kind_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // software only: the pixels we draw into
  Size design_{800, 480};
  bool keepFrames_ = false;
  bool trim_ = true;
  bool softRaster_ = false;  // SDL's software rasteriser (offscreen, or a window without GL)
  int syncEvery_ = 0, sinceSync_ = 0;

  std::unordered_map<Texture2D*, TexEntry> textures_;
  Texture2D* lastKey_ = nullptr;
  const TexEntry* lastEntry_ = nullptr;

  // The open batch.
  Texture2D* batchTex_ = nullptr;
  const TexEntry* batchEntry_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Normal;
  bool batchOpaque_ = false;  // drawn with blending off
  std::vector<Vertex> verts_;
  std::vector<int> indices_;
  int batchQuads_ = 0, batchTris_ = 0;

  std::vector<TargetFrame> targets_;
  float sx_ = 1, sy_ = 1, flipH_ = 0;  // design -> pixels for the current target
  bool flipY_ = true;

  std::vector<uint8_t> kept_;
  int keptW_ = 0, keptH_ = 0;
};

}  // namespace engine
