// Small helpers the widgets share to turn node-space rectangles into renderer quads.
#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// A quad covering `r` in node space, transformed to world space, sampling uv (u0,v0)-(u1,v1)
// with v = 0 at the image's top row.
inline Quad makeQuad(const AffineTransform& t, const Rect& r, float u0, float v0, float u1, float v1,
                     const Color4B& c) {
  Quad q;
  q.bl.pos = t.apply({r.getMinX(), r.getMinY()});
  q.br.pos = t.apply({r.getMaxX(), r.getMinY()});
  q.tl.pos = t.apply({r.getMinX(), r.getMaxY()});
  q.tr.pos = t.apply({r.getMaxX(), r.getMaxY()});
  q.bl.u = u0; q.bl.v = v1;
  q.br.u = u1; q.br.v = v1;
  q.tl.u = u0; q.tl.v = v0;
  q.tr.u = u1; q.tr.v = v0;
  q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
  return q;
}

inline Color4B tint(const Color3B& c, uint8_t opacity) { return Color4B(c.r, c.g, c.b, opacity); }

}  // namespace engine
