// The drawing interface nodes talk to. Nodes emit textured quads (or triangle lists) in
// design coordinates with their full transform already applied; a backend maps design
// space to its pixels (exact-fit stretch, y up) and batches runs of one texture and blend.
// Backends: SDL window, SDL offscreen (software, exact pixels), null (draws nothing).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

struct V2F_C4B_T2F {
  Vec2 pos;       // design coordinates
  Color4B color;  // tint and opacity, straight alpha
  float u = 0, v = 0;  // texture coordinates 0..1, v = 0 at the top row of the image
};

struct Quad {  // bl, br, tl, tr
  V2F_C4B_T2F bl, br, tl, tr;
};

struct RenderStats {
  int drawCalls = 0;   // backend calls issued (after batching)
  int quads = 0;       // quads submitted
  int triangles = 0;   // triangles submitted
  int trimmed = 0;     // quads shrunk to the box of what their picture shows
  int culled = 0;      // quads left out: wholly outside the target
  int opaque = 0;      // quads drawn without blending: an opaque picture at full opacity
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual const char* backendName() const = 0;

  // Design size (800 by 480 in the game) and the output size in pixels.
  virtual void setDesignSize(const Size& design) = 0;
  virtual Size getDesignSize() const = 0;
  virtual Size getOutputSize() const = 0;

  virtual void beginFrame(const Color4B& clear) = 0;
  virtual void endFrame() = 0;  // flushes and presents

  // tex may be null: an untextured (solid colour) quad.
  virtual void drawQuads(Texture2D* tex, const Quad* quads, int count, BlendMode blend) = 0;
  virtual void drawTriangles(Texture2D* tex, const V2F_C4B_T2F* verts, int vertCount,
                             const int* indices, int indexCount, BlendMode blend) = 0;

  // Clip rectangles in design coordinates; nested clips intersect.
  virtual void pushClip(const Rect& designRect) = 0;
  virtual void popClip() = 0;

  // Redirect drawing into a texture made with renderTarget = true (render textures, grid effects).
  // While a target is bound, design coordinates map to the target's pixels (0..w, 0..h).
  virtual void pushTarget(Texture2D* target, const Color4B* clear) = 0;
  virtual void popTarget() = 0;
  // The design rectangle that can show anything now (the screen's, or the bound target's), so
  // nodes may skip building what lies wholly outside it. False when the backend cannot tell.
  virtual bool visibleRect(Rect& out) const { (void)out; return false; }

  // Texture storage. The handle is stored in the texture; backends without pixels keep none.
  virtual bool uploadTexture(Texture2D* tex, const uint8_t* rgba, int w, int h, bool renderTarget) = 0;
  virtual void destroyTexture(Texture2D* tex) = 0;
  // Nearest (aliased) or linear sampling for one texture; linear is the default.
  virtual void setTextureNearest(Texture2D* tex, bool nearest) { (void)tex, (void)nearest; }

  // True when the backend keeps every picture it holds and makes it again itself after its
  // surface is lost (then owners need not upload their files again).
  virtual bool restoresTextures() const { return false; }

  // RGBA8 pixels of the last presented frame (top row first); false when there are none.
  virtual bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) = 0;

  const RenderStats& stats() const { return stats_; }
  void resetStats() { stats_ = RenderStats(); }

 protected:
  RenderStats stats_;
};

}  // namespace engine
