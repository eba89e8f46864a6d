/*
 * Draws quads and triangles through OpenGL ES 2 by collecting them in vertex and index arrays that
 * flush() sends as one draw call. A change of texture, blend mode or opacity, a full batch, and
 * any change of clip, target or texture forces a flush, because queued vertices are drawn with the
 * state in force at that moment. targets_ is a stack with the screen at the bottom; drawing is
 * ignored while it is empty. Texture entries carry the generation of the context that made them,
 * so after contextLost() and contextRestored() they are made again when next used.
 */
#include "engine/render/Gles2Renderer.h"

// Only the types and constants: every call goes through the loaded table, so nothing here
// needs a GL library at link time.
#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/FillRules.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"

namespace engine {
namespace gles2 {

// One list drives both the table's members and their loading. Each pair is the function's name
// without "gl" and the upper-case form used in its pointer type, so a new GL call needs just one
// new pair here.
#define SEABRISK_GL_FUNCS(X)                                                                             \
  X(ActiveTexture, ACTIVETEXTURE) X(AttachShader, ATTACHSHADER) X(BindAttribLocation, BINDATTRIBLOCATION) \
  X(BindBuffer, BINDBUFFER) X(BindFramebuffer, BINDFRAMEBUFFER) X(BindTexture, BINDTEXTURE)              \
  X(BlendFuncSeparate, BLENDFUNCSEPARATE) X(BlendEquation, BLENDEQUATION) X(BufferData, BUFFERDATA)      \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) X(Clear, CLEAR) X(ClearColor, CLEARCOLOR)            \
  X(CompileShader, COMPILESHADER) X(CreateProgram, CREATEPROGRAM) X(CreateShader, CREATESHADER)          \
  X(DeleteBuffers, DELETEBUFFERS) X(DeleteFramebuffers, DELETEFRAMEBUFFERS) X(DeleteProgram, DELETEPROGRAM) \
  X(DeleteShader, DELETESHADER) X(DeleteTextures, DELETETEXTURES) X(Disable, DISABLE)                    \
  X(DisableVertexAttribArray, DISABLEVERTEXATTRIBARRAY) X(DrawElements, DRAWELEMENTS) X(Enable, ENABLE)  \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) X(Finish, FINISH) X(Flush, FLUSH)                  \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D) X(GenBuffers, GENBUFFERS)                                \
  X(GenFramebuffers, GENFRAMEBUFFERS) X(GenTextures, GENTEXTURES) X(GetError, GETERROR)                  \
  X(GetIntegerv, GETINTEGERV) X(GetProgramInfoLog, GETPROGRAMINFOLOG) X(GetProgramiv, GETPROGRAMIV)      \
  X(GetShaderInfoLog, GETSHADERINFOLOG) X(GetShaderiv, GETSHADERIV) X(GetUniformLocation, GETUNIFORMLOCATION) \
  X(LinkProgram, LINKPROGRAM) X(PixelStorei, PIXELSTOREI) X(ReadPixels, READPIXELS) X(Scissor, SCISSOR)  \
  X(ShaderSource, SHADERSOURCE) X(TexImage2D, TEXIMAGE2D) X(TexParameteri, TEXPARAMETERI)                \
  X(TexSubImage2D, TEXSUBIMAGE2D) X(Uniform1i, UNIFORM1I) X(Uniform4f, UNIFORM4F) X(UseProgram, USEPROGRAM) \
  X(VertexAttribPointer, VERTEXATTRIBPOINTER) X(Viewport, VIEWPORT) X(ColorMask, COLORMASK)

struct Api {
// X(Clear, CLEAR) becomes "PFNGLCLEARPROC Clear = nullptr;".
#define SEABRISK_GL_MEMBER(name, upper) PFNGL##upper##PROC name = nullptr;
  SEABRISK_GL_FUNCS(SEABRISK_GL_MEMBER)
#undef SEABRISK_GL_MEMBER
};

}  // namespace gles2

namespace {

// Both programs are linked with these same slots, so flush() can set up the arrays without asking
// which program is in use.
constexpr GLuint kPos = 0, kColor = 1, kUv = 2;
// 65532 is 4 x 16383, so a batch holds whole quads and its highest index, 65531, fits in a
// uint16_t.
constexpr size_t kMaxBatchVerts = 65532;  // 16-bit indices

// Design space arrives in pixels of the target; the shader maps pixels to clip space
// (scale.xy, offset.zw), so the CPU side stays in the pixels the quad trimming works in.
const char* kTexVertex =
    "attribute vec2 a_pos;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_uv;\n"
    "uniform vec4 u_scale;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "  v_color = a_color;\n"
    "  v_uv = a_uv;\n"
    "  gl_Position = vec4(a_pos * u_scale.xy + u_scale.zw, 0.0, 1.0);\n"
    "}\n";
// High precision where the phone has it: a 2048-texel sheet needs more than mediump's
// ten bits to address its texels.
const char* kTexFragment =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D u_tex;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; }\n";
// Used when a batch has no texture. It shares the name u_scale and the attribute slots with the
// textured program but reads no a_uv.
const char* kColorVertex =
    "attribute vec2 a_pos;\n"
    "attribute vec4 a_color;\n"
    "uniform vec4 u_scale;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "  v_color = a_color;\n"
    "  gl_Position = vec4(a_pos * u_scale.xy + u_scale.zw, 0.0, 1.0);\n"
    "}\n";
const char* kColorFragment =
    "precision mediump float;\n"
    "varying vec4 v_color;\n"
    "void main() { gl_FragColor = v_color; }\n";

bool isRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
// The input must hold whole four-byte pixels. readTarget() does the reverse.
void premultiplyInto(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  out.resize(in.size());
  for (size_t i = 0; i < in.size(); i += 4) {
    unsigned a = in[i + 3];
    for (int c = 0; c < 3; ++c) out[i + c] = uint8_t((in[i + c] * a + 127) / 255);
    out[i + 3] = uint8_t(a);
  }
}

}  // namespace

// The GL context must be current, since the programs are built here. The renderer is constructed
// only after every entry point was found, so its methods call through gl_ without null checks.
std::unique_ptr<Gles2Renderer> Gles2Renderer::create(Loader loader, std::string* error) {
  if (!loader) {
    if (error) *error = "no GL loader";
    return nullptr;
  }
  std::unique_ptr<gles2::Api> api(new gles2::Api());
// For Clear this asks the loader for "glClear" and leaves create() at the first name it cannot
// supply.
#define SEABRISK_GL_LOAD(name, upper)                                            \
  api->name = reinterpret_cast<PFNGL##upper##PROC>(loader("gl" #name));          \
  if (!api->name) {                                                              \
    if (error) *error = "missing GL entry point gl" #name;                      \
    return nullptr;                                                              \
  }
  SEABRISK_GL_FUNCS(SEABRISK_GL_LOAD)
#undef SEABRISK_GL_LOAD
  std::unique_ptr<Gles2Renderer> r(new Gles2Renderer(std::move(api)));
  // On failure r is destroyed here, and the destructor deletes whatever had already been built.
  if (!r->buildPrograms(error)) return nullptr;
  return r;
}

Gles2Renderer::Gles2Renderer(std::unique_ptr<gles2::Api> api) : gl_(std::move(api)) {
  // Room for 1024 quads: four vertices and six indices each.
  verts_.reserve(4096);
  indices_.reserve(6144);
}

Gles2Renderer::~Gles2Renderer() {
  // Textures outlive us at exit; they must not call back into a dead renderer. The context
  // may be gone already (the phone's), so names of an old generation are not deleted.
  for (auto& kv : textures_) {
    if (kv.second.generation == generation_) {
      if (kv.second.fbo) gl_->DeleteFramebuffers(1, &kv.second.fbo);
      if (kv.second.name) gl_->DeleteTextures(1, &kv.second.name);
    }
    kv.first->handle = nullptr;
    kv.first->owner = nullptr;
  }
  textures_.clear();
  // contextLost() sets these names to 0, so nothing of a lost context is deleted here.
  if (texProgram_) gl_->DeleteProgram(texProgram_);
  if (colorProgram_) gl_->DeleteProgram(colorProgram_);
  if (vbo_) gl_->DeleteBuffers(1, &vbo_);
  if (ibo_) gl_->DeleteBuffers(1, &ibo_);
}

bool Gles2Renderer::buildPrograms(std::string* error) {
  // Writes to out only on success; a failed shader is deleted here, so link() has just the earlier
  // one to clean up.
  auto compile = [&](GLenum kind, const char* src, GLuint& out) {
    GLuint s = gl_->CreateShader(kind);
    gl_->ShaderSource(s, 1, &src, nullptr);
    gl_->CompileShader(s);
    GLint ok = 0;
    gl_->GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[512] = {0};
      gl_->GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
      if (error) *error = std::string("shader: ") + log;
      gl_->DeleteShader(s);
      return false;
    }
    out = s;
    return true;
  };
  auto link = [&](const char* vs, const char* fs, GLuint& prog) {
    GLuint v = 0, f = 0;
    if (!compile(GL_VERTEX_SHADER, vs, v)) return false;
    if (!compile(GL_FRAGMENT_SHADER, fs, f)) {
      gl_->DeleteShader(v);
      return false;
    }
    prog = gl_->CreateProgram();
    gl_->AttachShader(prog, v);
    gl_->AttachShader(prog, f);
    // A slot binding takes effect at the next link, so these come before LinkProgram. Binding a_uv
    // for the colour program, which lacks it, is allowed and has no effect.
    gl_->BindAttribLocation(prog, kPos, "a_pos");
    gl_->BindAttribLocation(prog, kColor, "a_color");
    gl_->BindAttribLocation(prog, kUv, "a_uv");
    gl_->LinkProgram(prog);
    // GL keeps an attached shader until its program goes, so both can be released now whether or
    // not the link worked.
    gl_->DeleteShader(v);
    gl_->DeleteShader(f);
    GLint ok = 0;
    gl_->GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[512] = {0};
      gl_->GetProgramInfoLog(prog, sizeof log - 1, nullptr, log);
      if (error) *error = std::string("program: ") + log;
      gl_->DeleteProgram(prog);
      prog = 0;
      return false;
    }
    return true;
  };
  if (!link(kTexVertex, kTexFragment, texProgram_) || !link(kColorVertex, kColorFragment, colorProgram_))
    return false;
  texScaleLoc_ = gl_->GetUniformLocation(texProgram_, "u_scale");
  texSamplerLoc_ = gl_->GetUniformLocation(texProgram_, "u_tex");
  colorScaleLoc_ = gl_->GetUniformLocation(colorProgram_, "u_scale");
  gl_->UseProgram(texProgram_);
  // The sampler's unit is stored in the program, which has to be in use when it is set. Once per
  // build is enough: applyState() selects unit 0 too.
  gl_->Uniform1i(texSamplerLoc_, 0);
  gl_->GenBuffers(1, &vbo_);
  gl_->GenBuffers(1, &ibo_);
  return true;
}

// Makes no GL call, as the context is no longer there. Queued drawing is dropped and the target
// stack emptied, so draws do nothing until a new frame begins. The texture entries stay, with
// their sizes and their pixels or file names, and the new generation marks them for remaking.
void Gles2Renderer::contextLost() {
  verts_.clear();
  indices_.clear();
  batchQuads_ = batchTris_ = 0;
  batchTex_ = nullptr;
  batchEntry_ = nullptr;
  targets_.clear();
  texProgram_ = colorProgram_ = vbo_ = ibo_ = 0;
  ++generation_;
  for (auto& kv : textures_) {
    kv.second.name = 0;
    kv.second.fbo = 0;
  }
}

bool Gles2Renderer::contextRestored(std::string* error) {
  // A non-zero program means the context is still good, so a repeated call does nothing. Textures
  // are not remade here; ensureMade() does that one by one as they are needed.
  if (texProgram_) return true;
  return buildPrograms(error);
}

unsigned Gles2Renderer::takeGlError() {
  unsigned first = 0;
  // GL may hold several error flags, so they are read until none is left. The cap ends the loop if
  // a context keeps reporting errors.
  for (int i = 0; i < 16; ++i) {
    GLenum e = gl_->GetError();
    if (e == GL_NO_ERROR) break;
    if (!first) first = e;
  }
  return first;
}

unsigned Gles2Renderer::glName(Texture2D* tex) const {
  auto it = textures_.find(tex);
  return it == textures_.end() || it->second.generation != generation_ ? 0 : it->second.name;
}

// Points GL at the top of the target stack. Anything queued has to be flushed first, or it would
// be drawn into the new framebuffer with the new scale.
void Gles2Renderer::bindFrame() {
  const TargetFrame& f = targets_.back();
  const TexEntry* e = f.target ? lookup(f.target) : nullptr;
  gl_->BindFramebuffer(GL_FRAMEBUFFER, e && e->fbo ? e->fbo : GLuint(screenFbo_));
  gl_->Viewport(0, 0, f.pxW, f.pxH);
  if (f.target) {
    // Positions in a texture target are already its pixels; on the screen design units are
    // stretched to the output size.
    sx_ = sy_ = 1;
  } else {
    sx_ = design_.width > 0 ? float(f.pxW) / design_.width : 1;
    sy_ = design_.height > 0 ? float(f.pxH) / design_.height : 1;
  }
  // Maps 0..pxW to -1..1: at a width of 800 the factor is 0.0025, so x = 400 lands on 400 x 0.0025
  // - 1 = 0.
  const float scale[4] = {2.0f / float(std::max(f.pxW, 1)), 2.0f / float(std::max(f.pxH, 1)), -1, -1};
  // Uniform4f acts on the program in use, so each one is selected in turn; a batch may need
  // either.
  gl_->UseProgram(colorProgram_);
  gl_->Uniform4f(colorScaleLoc_, scale[0], scale[1], scale[2], scale[3]);
  gl_->UseProgram(texProgram_);
  gl_->Uniform4f(texScaleLoc_, scale[0], scale[1], scale[2], scale[3]);
  applyClip();
}

void Gles2Renderer::beginFrame(const Color4B& clear) {
  // Sends what was queued before this frame while its target and state still stand.
  flush();
  targets_.clear();
  // Must be read before bindFrame(), which binds screenFbo_ for the screen.
  GLint fb = 0;
  gl_->GetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);  // the surface's own (0 on most)
  screenFbo_ = fb;
  TargetFrame screen;
  screen.pxW = outW_;
  screen.pxH = outH_;
  targets_.push_back(screen);
  applyState();
  bindFrame();
  // The scissor limits Clear as well, so it is off while the whole surface is cleared.
  gl_->Disable(GL_SCISSOR_TEST);
  gl_->ClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
  gl_->Clear(GL_COLOR_BUFFER_BIT);
  applyClip();
}

void Gles2Renderer::applyState() {
  // Everything we rely on, set again: the host or another library may have touched it.
  gl_->Disable(GL_DEPTH_TEST);
  gl_->Disable(GL_CULL_FACE);
  gl_->Disable(GL_STENCIL_TEST);
  gl_->Disable(GL_DITHER);
  gl_->Enable(GL_BLEND);
  // Mirrors GL's blend switch. flush() compares against it and touches the switch only when a
  // batch needs the other setting.
  blending_ = true;
  gl_->BlendEquation(GL_FUNC_ADD);
  gl_->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_->ActiveTexture(GL_TEXTURE0);
  gl_->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_->PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gl_->EnableVertexAttribArray(kPos);
  gl_->EnableVertexAttribArray(kColor);
}

void Gles2Renderer::endFrame() {
  flush();
  while (targets_.size() > 1) popTarget();
  // Read before present_, because the back buffer's content is not reliable once it has been
  // swapped.
  if (keepFrames_ && !targets_.empty()) {
    const int w = outW_, h = outH_;
    std::vector<uint8_t> up(size_t(w) * h * 4);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, GLuint(screenFbo_));
    gl_->ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
    kept_.resize(up.size());
    for (int y = 0; y < h; ++y)  // GL's first row is the bottom one
      std::memcpy(&kept_[size_t(y) * w * 4], &up[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
    keptW_ = w;
    keptH_ = h;
  }
  if (present_) present_();
  else gl_->Flush();
}

// Remembers the last answer, a miss included, so runs of one texture skip the map. Whoever adds or
// erases an entry must reset lastKey_ and lastEntry_ together, or an old pointer would be handed
// out.
Gles2Renderer::TexEntry* Gles2Renderer::lookup(Texture2D* tex) {
  if (tex == lastKey_) return lastEntry_;
  auto it = textures_.find(tex);
  lastKey_ = tex;
  lastEntry_ = it == textures_.end() ? nullptr : &it->second;
  return lastEntry_;
}

// Returns the entry to draw with, flushing first when the batch cannot go on. Null means either no
// texture was asked for or the texture cannot be drawn; the callers tell the two apart by checking
// tex.
Gles2Renderer::TexEntry* Gles2Renderer::batchFor(Texture2D* tex, BlendMode blend, bool opaque) {
  if (tex != batchTex_ || blend != batchBlend_ || opaque != batchOpaque_) {
    flush();
    batchTex_ = tex;
    batchBlend_ = blend;
    batchOpaque_ = opaque;
    batchEntry_ = tex ? lookup(tex) : nullptr;
    // Only a texture without an owner is read again; one held by another renderer is left to it.
    if (tex && !batchEntry_ && !tex->owner) batchEntry_ = reloadFromFile(tex);
    // Makes the GL texture again if the context changed since it was made.
    if (batchEntry_ && !ensureMade(*batchEntry_)) batchEntry_ = nullptr;
  }
  return batchEntry_;
}

// A texture loaded before this renderer existed has no pixels here; one from a file is read
// again rather than left blank.
Gles2Renderer::TexEntry* Gles2Renderer::reloadFromFile(Texture2D* tex) {
  // A render target's picture was drawn, not loaded, so there is no file to go back to.
  if (tex->renderTarget || !isRegularFile(tex->getName())) return nullptr;
  pvrccz::Image img;
  if (!decodeImageFile(tex->getName(), img)) return nullptr;
  Texture2D* keepTex = batchTex_;
  BlendMode keepBlend = batchBlend_;
  bool keepOpaque = batchOpaque_;
  if (!uploadTexture(tex, img.rgba.data(), img.width, img.height, false)) return nullptr;
  batchTex_ = keepTex;
  batchBlend_ = keepBlend;
  batchOpaque_ = keepOpaque;
  tex->setPixelSize(img.width, img.height);
  return lookup(tex);
}

// A null rgba reserves storage without defined content; a render target is then cleared below. The
// texture binding is left changed, which is harmless to batches because flush() binds its own
// texture.
bool Gles2Renderer::makeTexture(TexEntry& e, const uint8_t* rgba) {
  GLuint name = 0;
  gl_->GenTextures(1, &name);
  gl_->BindTexture(GL_TEXTURE_2D, name);
  // Any size: no mipmaps and edge clamping are what GLES 2 asks of a non-power-of-two picture.
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const GLint filter = e.nearest ? GL_NEAREST : GL_LINEAR;
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl_->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, e.w, e.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (gl_->GetError() != GL_NO_ERROR) {
    gl_->DeleteTextures(1, &name);
    return false;
  }
  // Set only after the upload succeeded, so a failure above leaves the entry without a name.
  e.name = name;
  e.generation = generation_;
  if (e.target) {
    GLint prev = 0;
    // Outside a frame there is no target stack to return to, so the caller's framebuffer is noted
    // here and bound again below.
    gl_->GetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    GLuint fbo = 0;
    gl_->GenFramebuffers(1, &fbo);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!rgba && complete) {
      // A clip of the frame being drawn would restrict this clear; bindFrame() puts the clip back.
      gl_->Disable(GL_SCISSOR_TEST);
      gl_->ClearColor(0, 0, 0, 0);
      gl_->Clear(GL_COLOR_BUFFER_BIT);
    }
    // Stored even when the framebuffer is incomplete, so that uploadTexture() can delete both
    // names after the false result.
    e.fbo = fbo;
    // Back to whatever frame is being drawn.
    if (!targets_.empty()) bindFrame();
    else gl_->BindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    if (!complete) return false;
  }
  return true;
}

// Brings an entry up to the current context. Kept pixels come first, then the file the texture was
// loaded from.
bool Gles2Renderer::ensureMade(TexEntry& e) {
  if (e.name && e.generation == generation_) return true;
  e.name = e.fbo = 0;
  if (!texProgram_) return false;  // no context yet
  if (!e.pixels.empty()) return makeTexture(e, e.pixels.data());
  if (!e.file.empty()) {
    pvrccz::Image img;
    // The picture must still have the recorded size, since the entry's coverage box and texture
    // coordinates are worked out against it.
    if (decodeImageFile(e.file, img) && img.width == e.w && img.height == e.h) return makeTexture(e, img.rgba.data());
  }
  return makeTexture(e, nullptr);  // a target never released yet: cleared
}

void Gles2Renderer::bindTexture(const TexEntry& e) {
  // Batches pass through ensureMade() before they bind, so a rising count points to a path that
  // skipped it.
  if (e.generation != generation_) ++staleBinds_;
  gl_->BindTexture(GL_TEXTURE_2D, e.name);
}

void Gles2Renderer::drawQuads(Texture2D* tex, const Quad* quads, int count, BlendMode blend) {
  if (count <= 0 || !quads || targets_.empty() || targets_.back().discard) return;
  // Blending an opaque picture at full opacity gives its own colour: the same pixels unblended.
  const TexEntry* known = tex ? lookup(tex) : nullptr;
  // The texture, the vertex alphas and the blend mode all have to allow it: additive drawing needs
  // the blend even for an opaque picture.
  const bool opaque = blend == BlendMode::Normal && known && known->opaque && fullOpacity(quads, count);
  const float tw = float(targets_.back().pxW), th = float(targets_.back().pxH);
  TexEntry* e = nullptr;
  bool open = false;
  for (int i = 0; i < count; ++i) {
    const V2F_C4B_T2F* src[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
    QuadVertex v[4];
    for (int k = 0; k < 4; ++k) {
      toPixels(src[k]->pos, v[k].x, v[k].y);
      v[k].r = src[k]->color.r;
      v[k].g = src[k]->color.g;
      v[k].b = src[k]->color.b;
      v[k].a = src[k]->color.a;
      v[k].u = src[k]->u;
      v[k].v = src[k]->v;
    }
    if (outsideTarget(v, 4, tw, th)) {
      ++stats_.culled;
      continue;
    }
    if (!open) {
      // Only a quad that shows opens a batch, so one off screen does not split the run.
      open = true;
      e = batchFor(tex, blend, opaque);
      if (tex && !e) return;
    }
    // flush() leaves the batch's texture and blend mode as they are, so the remaining quads carry
    // on in a fresh batch.
    if (verts_.size() + 4 > kMaxBatchVerts) flush();
    // Moves the corners in v inwards to the part of the picture that shows. A cover exists only
    // for pictures with some fully transparent texel, so trimmed quads are never among the opaque
    // ones.
    if (trim_ && e && e->cover && trimQuadToCoverage(*e->cover, e->w, e->h, v)) ++stats_.trimmed;
    const uint16_t b = uint16_t(verts_.size());
    verts_.insert(verts_.end(), v, v + 4);
    // Two triangles, bl-br-tl and tl-br-tr. With b = 8 the indices are 8, 9, 10, 10, 9, 11.
    indices_.insert(indices_.end(), {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3)});
    ++batchQuads_;
    batchTris_ += 2;
    if (opaque) ++stats_.opaque;
  }
}

void Gles2Renderer::drawTriangles(Texture2D* tex, const V2F_C4B_T2F* verts, int vertCount, const int* indices,
                                  int indexCount, BlendMode blend) {
  if (!verts || vertCount <= 0 || !indices || indexCount < 3) return;
  // A mesh is not split over batches, so one with more vertices than a batch can hold is not
  // drawn.
  if (targets_.empty() || targets_.back().discard || size_t(vertCount) > kMaxBatchVerts) return;
  TexEntry* e = batchFor(tex, blend, false);
  if (tex && !e) return;
  if (verts_.size() + size_t(vertCount) > kMaxBatchVerts) {
    flush();
    batchTex_ = tex, batchBlend_ = blend, batchEntry_ = e;
  }
  // The caller's indices start at 0 for its own vertices; adding base moves them to where those
  // vertices stand in the batch. The room check above keeps the sum within 16 bits.
  const size_t base = verts_.size();
  for (int i = 0; i < vertCount; ++i) {
    QuadVertex v;
    toPixels(verts[i].pos, v.x, v.y);
    v.r = verts[i].color.r;
    v.g = verts[i].color.g;
    v.b = verts[i].color.b;
    v.a = verts[i].color.a;
    v.u = verts[i].u;
    v.v = verts[i].v;
    verts_.push_back(v);
  }
  // Drops an incomplete last triangle: of 7 indices 6 are used.
  const int usable = indexCount - indexCount % 3;
  for (int i = 0; i < usable; ++i) {
    const int idx = indices[i];
    // An index outside the caller's vertices would read another node's vertices.
    indices_.push_back(uint16_t(base + size_t(idx >= 0 && idx < vertCount ? idx : 0)));
  }
  batchTris_ += usable / 3;
}

// Draws the batch with the texture, blend mode and target now set, so callers flush before they
// change any of these. Without programs the queue is simply emptied. The batch key stays, and
// later draws may go on with it.
void Gles2Renderer::flush() {
  if (!indices_.empty() && texProgram_) {
    const bool textured = batchEntry_ != nullptr;
    gl_->UseProgram(textured ? texProgram_ : colorProgram_);
    if (textured) bindTexture(*batchEntry_);
    // Equal means the switch is wrong: an opaque batch with blending on, or a blended one with it
    // off.
    if (batchOpaque_ == blending_) {
      blending_ = !batchOpaque_;
      if (blending_) gl_->Enable(GL_BLEND);
      else gl_->Disable(GL_BLEND);
    }
    if (batchBlend_ == BlendMode::Additive) {
      // In a target additive also adds alpha, or light added to a transparent target vanishes.
      if (targets_.size() > 1) gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_SRC_ALPHA, GL_ONE);
      else gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 x
      // 0.5 = 0.75.
      gl_->BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl_->BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(QuadVertex)), verts_.data(), GL_STREAM_DRAW);
    gl_->BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint16_t)), indices_.data(),
                    GL_STREAM_DRAW);
    const GLsizei stride = sizeof(QuadVertex);
    // With a buffer bound these pointers are byte offsets into it, so vbo_ must be bound before
    // these calls.
    gl_->VertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    gl_->VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                             reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    if (textured) {
      gl_->EnableVertexAttribArray(kUv);
      gl_->VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    } else {
      // The colour program reads no texture coordinates, so the array is switched off until a
      // textured batch needs it.
      gl_->DisableVertexAttribArray(kUv);
    }
    gl_->DrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    stats_.quads += batchQuads_;
    stats_.triangles += batchTris_;
  }
  verts_.clear();
  indices_.clear();
  batchQuads_ = batchTris_ = 0;
}

void Gles2Renderer::applyClip() {
  if (targets_.empty()) return;
  const TargetFrame& f = targets_.back();
  // Only the top clip counts, because pushClip() has already cut it to the one below.
  if (f.clips.empty() || !f.clips.back().on) {
    gl_->Disable(GL_SCISSOR_TEST);
    return;
  }
  const Clip& c = f.clips.back();
  gl_->Enable(GL_SCISSOR_TEST);
  gl_->Scissor(c.x, c.y, std::max(0, c.w), std::max(0, c.h));  // an empty one hides everything
}

void Gles2Renderer::pushClip(const Rect& designRect) {
  if (targets_.empty()) return;
  // What is queued belongs under the old clip.
  flush();
  float x0, y0, x1, y1;
  toPixels(designRect.origin, x0, y0);
  toPixels(Vec2(designRect.getMaxX(), designRect.getMaxY()), x1, y1);
  // The edges are rounded, not the width, so neighbours meet without a gap: clips of 0 to 10.4 and
  // 10.4 to 20 both use pixel 10 as their border. Taking min and max also copes with a rectangle
  // whose corners are swapped.
  int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
  int b = int(std::lround(std::min(y0, y1))), t = int(std::lround(std::max(y0, y1)));
  TargetFrame& f = targets_.back();
  if (!f.clips.empty() && f.clips.back().on) {
    // A clip from 10 to 30 with a new one from 20 to 50 leaves 20 to 30. p refers into f.clips, so
    // it must not be used after the push_back below.
    const Clip& p = f.clips.back();
    l = std::max(l, p.x);
    b = std::max(b, p.y);
    r = std::min(r, p.x + p.w);
    t = std::min(t, p.y + p.h);
  }
  Clip c;
  c.on = true;
  c.x = l;
  c.y = b;
  // Clips that do not meet give width 0 and not a negative size, so everything is hidden until
  // popClip().
  c.w = std::max(0, r - l);
  c.h = std::max(0, t - b);
  f.clips.push_back(c);
  applyClip();
}

void Gles2Renderer::popClip() {
  if (targets_.empty() || targets_.back().clips.empty()) return;
  flush();
  targets_.back().clips.pop_back();
  applyClip();
}

bool Gles2Renderer::visibleRect(Rect& out) const {
  // A bound target maps design units one to one onto its pixels.
  if (targets_.size() > 1)
    out = Rect(0, 0, static_cast<float>(targets_.back().pxW), static_cast<float>(targets_.back().pxH));
  else
    out = Rect(0, 0, design_.width, design_.height);
  return true;
}

// Pushes a frame even when the target cannot be used, so each push can be matched by a
// popTarget(). Without programs nothing is pushed.
void Gles2Renderer::pushTarget(Texture2D* target, const Color4B* clear) {
  if (!texProgram_) return;
  if (targets_.empty()) {
    // Drawing into a target outside a frame (a render texture filled at creation).
    GLint fb = 0;
    gl_->GetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    screenFbo_ = fb;
    TargetFrame screen;
    screen.pxW = outW_;
    screen.pxH = outH_;
    targets_.push_back(screen);
    applyState();
  }
  // Comes before the push, since flush() picks the additive alpha rule by the depth of the stack.
  flush();
  TexEntry* e = target ? lookup(target) : nullptr;
  if (e && (!e->target || !ensureMade(*e))) e = nullptr;
  TargetFrame f;
  f.target = e ? target : nullptr;
  f.pxW = e ? e->w : 0;
  f.pxH = e ? e->h : 0;
  f.discard = !e;  // never uploaded here: its drawing must not land on the screen
  targets_.push_back(f);
  if (!e) return;
  bindFrame();
  // Straight-alpha drawing blends correctly only into premultiplied pixels: a target holds
  // premultiplied colour while bound, straight colour once released.
  if (clear) {
    gl_->Disable(GL_SCISSOR_TEST);
    // The clear colour is premultiplied as well: red 255 at alpha 128 is written as about 0.5.
    const float a = clear->a / 255.0f;
    gl_->ClearColor(clear->r / 255.0f * a, clear->g / 255.0f * a, clear->b / 255.0f * a, a);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
    applyClip();
  } else if (!e->pixels.empty()) {
    // Without a clear colour, drawing continues on the earlier picture. The kept pixels are
    // straight colour, so they are multiplied before they go back into the texture.
    std::vector<uint8_t> pre;
    premultiplyInto(e->pixels, pre);
    gl_->BindTexture(GL_TEXTURE_2D, e->name);
    gl_->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e->w, e->h, GL_RGBA, GL_UNSIGNED_BYTE, pre.data());
  }
}

// Turns the finished target back into straight colour, in the kept copy and in the texture. Its
// framebuffer must still be bound for ReadPixels. The kept copy also lets ensureMade() restore the
// target after a lost context.
void Gles2Renderer::readTarget(TexEntry& e) {
  e.pixels.resize(size_t(e.w) * e.h * 4);
  gl_->ReadPixels(0, 0, e.w, e.h, GL_RGBA, GL_UNSIGNED_BYTE, e.pixels.data());
  for (size_t i = 0; i < e.pixels.size(); i += 4) {
    unsigned a = e.pixels[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      // Colour 100 at alpha 128 gives (25500 + 64) / 128 = 199. Additive drawing can leave colour
      // above alpha, which would pass 255, hence the cap; alpha 0 gives black.
      unsigned v = a ? (e.pixels[i + c] * 255u + a / 2) / a : 0;
      e.pixels[i + c] = uint8_t(v > 255 ? 255 : v);
    }
  }
  bindTexture(e);
  gl_->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, e.w, e.h, GL_RGBA, GL_UNSIGNED_BYTE, e.pixels.data());
}

void Gles2Renderer::popTarget() {
  // The bottom frame is the screen and is not popped here.
  if (targets_.size() <= 1) return;
  flush();
  if (targets_.back().target) {
    // Done after the flush and before the pop, while the target holds all its drawing and is still
    // bound.
    if (TexEntry* done = lookup(targets_.back().target)) readTarget(*done);
  }
  targets_.pop_back();
  // Back to the nearest frame that draws (a discarded one has no framebuffer).
  bindFrame();
}

bool Gles2Renderer::uploadTexture(Texture2D* tex, const uint8_t* rgba, int w, int h, bool renderTarget) {
  if (!tex || w <= 0 || h <= 0 || w > 16384 || h > 16384 || !texProgram_) return false;
  flush();
  TexEntry keep;
  // Replacing a picture keeps the filter chosen for it through setTextureNearest().
  if (auto it = textures_.find(tex); it != textures_.end()) keep.nearest = it->second.nearest;
  destroyTexture(tex);
  TexEntry e;
  e.w = w;
  e.h = h;
  e.target = renderTarget;
  e.nearest = keep.nearest;
  // A picture from a file is decoded again after a lost context, so no copy is held in memory; one
  // without a file keeps its pixels.
  if (!renderTarget && isRegularFile(tex->getName())) e.file = tex->getName();
  else if (rgba) e.pixels.assign(rgba, rgba + size_t(w) * h * 4);
  if (!makeTexture(e, rgba)) {
    if (e.fbo) gl_->DeleteFramebuffers(1, &e.fbo);
    if (e.name) gl_->DeleteTextures(1, &e.name);
    return false;
  }
  if (rgba && !renderTarget) e.cover = Coverage::build(rgba, w, h);
  // No cover means that no alpha is 0, but some may lie between 1 and 254, so the bytes are still
  // checked.
  e.opaque = !renderTarget && !e.cover && everyTexelOpaque(rgba, w, h);
  textures_[tex] = std::move(e);
  tex->handle = &textures_[tex];
  tex->owner = this;
  tex->renderTarget = renderTarget;
  // lookup() may have remembered that this texture was missing.
  lastKey_ = nullptr;
  lastEntry_ = nullptr;
  return true;
}

void Gles2Renderer::destroyTexture(Texture2D* tex) {
  auto it = textures_.find(tex);
  if (it == textures_.end()) return;
  // Queued vertices still need this texture, and batchEntry_ would point to an erased entry, so
  // the batch is sent and its key cleared first.
  if (batchTex_ == tex) flush(), batchTex_ = nullptr, batchEntry_ = nullptr;
  // In a new context an old name may belong to another texture, so only names of the current
  // generation are deleted.
  if (it->second.generation == generation_) {
    if (it->second.fbo) gl_->DeleteFramebuffers(1, &it->second.fbo);
    if (it->second.name) gl_->DeleteTextures(1, &it->second.name);
  }
  textures_.erase(it);
  tex->handle = nullptr;
  tex->owner = nullptr;
  lastKey_ = nullptr;
  lastEntry_ = nullptr;
}

void Gles2Renderer::setTextureNearest(Texture2D* tex, bool nearest) {
  TexEntry* e = tex ? lookup(tex) : nullptr;
  if (!e) return;
  // GL applies the filter at draw time, so quads queued under the old filter are drawn first.
  if (batchTex_ == tex) flush();
  e->nearest = nearest;
  if (!e->name || e->generation != generation_) return;  // applied when it is made again
  bindTexture(*e);
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Gives a copy of the last frame endFrame() kept, top row first; false until a frame has been
// kept.
bool Gles2Renderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  if (kept_.empty()) return false;
  rgba = kept_;
  w = keptW_;
  h = keptH_;
  return true;
}

}  // namespace engine
