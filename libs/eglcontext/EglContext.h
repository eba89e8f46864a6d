// A GLES 2 context with no display: EGL on Mesa's surfaceless platform (or the default
// display with a pbuffer), for tests, benchmarks and the JVM stand-in of the phone's GL view.
// The context is current on the thread that made it (or called makeCurrent).
#pragma once
#include <memory>
#include <string>

namespace eglctx {

class Context {
 public:
  // Null when the machine has no EGL with GLES 2; *error says why.
  static std::unique_ptr<Context> create(int width, int height, std::string* error = nullptr);
  ~Context();
  bool makeCurrent();
  // Whatever EGL context is current on this thread now, made current again by restore().
  struct Saved {
    void* display = nullptr;
    void* draw = nullptr;
    void* read = nullptr;
    void* context = nullptr;
  };
  static Saved saveCurrent();
  static void restore(const Saved& s);
  void release();  // nothing current on this thread
  int width() const { return w_; }
  int height() const { return h_; }
  const char* platform() const { return platform_; }
  // eglGetProcAddress: what the engine's GLES 2 backend loads its entry points with.
  static void* proc(const char* name);

 private:
  Context() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;  // pbuffer; null on surfaceless
  unsigned framebuffer_ = 0, colour_ = 0;  // the surfaceless context's own "screen"
  int w_ = 0, h_ = 0;
  const char* platform_ = "";
  bool ownsDisplay_ = false;
};

}  // namespace eglctx
