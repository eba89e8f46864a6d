#include "EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace eglctx {
namespace {

bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + " (EGL error 0x" + std::to_string(eglGetError()) + ")";
  return false;
}

}  // namespace

void* Context::proc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

std::unique_ptr<Context> Context::create(int width, int height, std::string* error) {
  std::unique_ptr<Context> c(new Context());
  c->w_ = width;
  c->h_ = height;
  EGLDisplay dpy = EGL_NO_DISPLAY;
  bool surfaceless = false;
  // Surfaceless first: it needs no X server and no GPU device.
  const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (exts && std::strstr(exts, "EGL_MESA_platform_surfaceless") && getPlatformDisplay) {
    dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    surfaceless = dpy != EGL_NO_DISPLAY;
  }
  EGLint major = 0, minor = 0;
  if (surfaceless && !eglInitialize(dpy, &major, &minor)) surfaceless = false, dpy = EGL_NO_DISPLAY;
  if (!surfaceless) {
    dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) return fail(error, "no EGL display"), nullptr;
  }
  c->display_ = dpy;
  c->ownsDisplay_ = true;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(error, "no OpenGL ES in EGL"), nullptr;
  const EGLint attrs[] = {EGL_SURFACE_TYPE, surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                          EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                          EGL_ALPHA_SIZE, 8, EGL_NONE};
  EGLConfig cfg = nullptr;
  EGLint n = 0;
  if (!eglChooseConfig(dpy, attrs, &cfg, 1, &n) || n < 1) {
    // Surfaceless may list no configs at all: a context without one still works there.
    if (!surfaceless) return fail(error, "no RGBA8 GLES 2 config"), nullptr;
    cfg = nullptr;
  }
  const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, ctxAttrs);
  if (ctx == EGL_NO_CONTEXT) return fail(error, "cannot make a GLES 2 context"), nullptr;
  c->context_ = ctx;
  if (!surfaceless) {
    const EGLint pb[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(dpy, cfg, pb);
    if (s == EGL_NO_SURFACE) return fail(error, "cannot make a pbuffer"), nullptr;
    c->surface_ = s;
  }
  c->platform_ = surfaceless ? "surfaceless" : "pbuffer";
  if (!c->makeCurrent()) return fail(error, "cannot make the context current"), nullptr;
  if (surfaceless) {
    // No default framebuffer: a renderbuffer-backed one stands in for the surface.
    auto genFb = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(proc("glGenFramebuffers"));
    auto bindFb = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(proc("glBindFramebuffer"));
    auto genRb = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(proc("glGenRenderbuffers"));
    auto bindRb = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(proc("glBindRenderbuffer"));
    auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(proc("glRenderbufferStorage"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(proc("glFramebufferRenderbuffer"));
    auto status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(proc("glCheckFramebufferStatus"));
    if (!genFb || !bindFb || !genRb || !bindRb || !storage || !attach || !status)
      return fail(error, "no framebuffer entry points"), nullptr;
    genRb(1, &c->colour_);
    bindRb(GL_RENDERBUFFER, c->colour_);
    storage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, width, height);
    genFb(1, &c->framebuffer_);
    bindFb(GL_FRAMEBUFFER, c->framebuffer_);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->colour_);
    if (status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return fail(error, "incomplete framebuffer"), nullptr;
  }
  return c;
}

bool Context::makeCurrent() {
  EGLDisplay dpy = display_;
  EGLSurface s = surface_ ? surface_ : EGL_NO_SURFACE;
  // The framebuffer binding is the context's own state: bound once at creation, it stays
  // (a renderer in the middle of drawing into a target keeps its binding).
  return eglMakeCurrent(dpy, s, s, context_) == EGL_TRUE;
}

Context::Saved Context::saveCurrent() {
  Saved s;
  s.display = eglGetCurrentDisplay();
  s.draw = eglGetCurrentSurface(EGL_DRAW);
  s.read = eglGetCurrentSurface(EGL_READ);
  s.context = eglGetCurrentContext();
  return s;
}

void Context::restore(const Saved& s) {
  if (s.display == EGL_NO_DISPLAY || s.context == EGL_NO_CONTEXT) return;
  eglMakeCurrent(s.display, s.draw, s.read, s.context);
}

void Context::release() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

Context::~Context() {
  if (!display_) return;
  // The context goes with everything in it: the framebuffer and renderbuffer need no delete.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display_, surface_);
  if (context_) eglDestroyContext(display_, context_);
  // The display stays initialised: Mesa shares it between contexts, and a later context in
  // this process would otherwise pay for its start again.
}

}  // namespace eglctx
