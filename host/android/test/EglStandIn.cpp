// The test's native helper behind the desktop stand-in of GLSurfaceView: a real EGL context
// with no display (Mesa), made current on the view's GL thread, and glReadPixels of its frame.
#include <jni.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EglContext.h"

extern "C" {

JNIEXPORT jlong JNICALL Java_android_opengl_EglStandIn_create(JNIEnv*, jclass, jint w, jint h) {
  std::string err;
  std::unique_ptr<eglctx::Context> c = eglctx::Context::create(w, h, &err);
  if (!c) {
    std::fprintf(stderr, "EGL stand-in: %s\n", err.c_str());
    return 0;
  }
  return reinterpret_cast<jlong>(c.release());
}

JNIEXPORT void JNICALL Java_android_opengl_EglStandIn_destroy(JNIEnv*, jclass, jlong context) {
  delete reinterpret_cast<eglctx::Context*>(context);
}

JNIEXPORT jbyteArray JNICALL Java_android_opengl_EglStandIn_readPixels(JNIEnv* env, jclass, jint w, jint h) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
  auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(eglctx::Context::proc("glReadPixels"));
  if (!readPixels) return nullptr;
  std::vector<jbyte> px(size_t(w) * h * 4);
  readPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  jbyteArray out = env->NewByteArray(jsize(px.size()));
  if (out) env->SetByteArrayRegion(out, 0, jsize(px.size()), px.data());
  return out;
}

}  // extern "C"
