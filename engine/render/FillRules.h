// Two rules that spare the rasteriser pixels without changing any: a picture with no
// transparency at all needs no blending when drawn at full opacity (source alpha 1 gives the
// source colour either way), and a quad that lies wholly outside the target covers no pixel.
#pragma once
#include <cstdint>

#include "engine/render/Coverage.h"
#include "engine/render/Renderer.h"

namespace engine {

// True when every alpha byte of the w x h RGBA picture is 255.
bool everyTexelOpaque(const uint8_t* rgba, int w, int h);

// True when every corner of the quads has alpha 255.
bool fullOpacity(const Quad* quads, int count);

// True when all n vertices (output pixels) lie more than a pixel beyond one edge of a
// w x h target, so no rasteriser's rounding can reach a pixel of it.
bool outsideTarget(const QuadVertex* v, int n, float w, float h);

}  // namespace engine
