// The exported JNI entry points. Each forwards to AndroidGlue; names follow the Java classes
// of host/android/java.
#include <jni.h>

#include <cstdio>

#include "AndroidGlue.h"
#include "JniEnv.h"
#include "bridge/HostCallbacks.h"
#include "core/Analytics.h"

extern "C" {

// The VM calls this once, as the library loads and before any native method below can run. Only a
// missing env fails the load; a missing host class is reported and the load goes on.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JNIEnv* env = nullptr;
  // GetEnv gives an env only on a thread the VM already knows. Answering JNI_ERR makes the VM
  // refuse the library, so the Java load call throws.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
  // Called on the thread that loaded us, whose loader sees the host's classes: keep that loader.
  const bool cached = jnihost::cacheVm(vm, env, androidglue::kHostActivityClass);
  if (!cached) std::fprintf(stderr, "seabrisk: the host class %s is not there\n", androidglue::kHostActivityClass);
  Analytics::getInstance()->setHostClass(androidglue::kHostActivityClass);
  // shutdown() carries these two values over its reset of the state, since JNI_OnLoad does not run
  // again while the library stays loaded.
  androidglue::noteLoaded(JNI_VERSION_1_4, cached);
  return JNI_VERSION_1_4;
}

// A null string arrives as empty text: setContext then records it in the state but leaves the
// FileUtils path as it was.
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineHelper_nativeSetContext(JNIEnv* env, jclass, jstring root,
                                                                             jstring writable) {
  androidglue::setContext(jnihost::toStdString(env, root), jnihost::toStdString(env, writable));
}

// Once a renderer exists, each further call drops and rebuilds its GL objects, so a mere change of
// size belongs in nativeResize.
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint w, jint h) {
  androidglue::surfaceCreated(w, h);
}

// A width or height of zero or less is ignored and the last size stays.
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeResize(JNIEnv*, jclass, jint w, jint h) {
  androidglue::surfaceChanged(w, h);
}

// Does nothing, and counts no frame, until nativeInit has made the application and the director's
// animation runs.
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
  androidglue::renderFrame();
}

// One pointer per call, in surface pixels; the first argument passed on is the phase. Id 7, for
// example, sets bit 0x80 of touchIdsSeen.
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x,
                                                                                 jfloat y) {
  androidglue::touch(0, id, x, y);
}
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id, jfloat x,
                                                                                jfloat y) {
  androidglue::touch(1, id, x, y);
}
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                               jfloat y) {
  androidglue::touch(2, id, x, y);
}
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeTouchesCancel(JNIEnv*, jclass, jint id,
                                                                                  jfloat x, jfloat y) {
  androidglue::touch(3, id, x, y);
}

// False for any key but 4 and 82, and for every key before the application exists.
JNIEXPORT jboolean JNICALL Java_com_kestrane_engine_EngineRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
  return androidglue::keyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass) { androidglue::pause(); }
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass) { androidglue::resume(); }
// Leaves no renderer or bridge behind, so a later nativeInit makes both anew and surfaceCreations
// counts from 1 again.
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineRenderer_nativeEnd(JNIEnv*, jclass) { androidglue::shutdown(); }

// The host's callbacks into the game.
JNIEXPORT void JNICALL Java_com_kestrane_tidewick_util_CommonJNITool_isShowHud(JNIEnv*, jclass, jboolean show) {
  HostCallbacks::isShowHud(show == JNI_TRUE);
}
// The Java int is dropped: every value leads to the same call.
JNIEXPORT void JNICALL Java_com_kestrane_tidewick_util_CommonJNITool_setNoticeShowState(JNIEnv*, jclass, jint) {
  HostCallbacks::setNoticeShowState();
}
JNIEXPORT void JNICALL Java_com_kestrane_tidewick_util_CommonJNITool_scheduleDilalog(JNIEnv*, jclass) {
  HostCallbacks::scheduleDilalog();
}
JNIEXPORT void JNICALL Java_com_kestrane_tidewick_util_CommonJNITool_postNotification(JNIEnv* env, jclass,
                                                                                     jstring text) {
  // The text is copied because the jstring is a local reference, valid only until this call
  // returns.
  HostCallbacks::postNotification(jnihost::toStdString(env, text));
}
JNIEXPORT void JNICALL Java_com_kestrane_engine_EngineActivity_CreateAvatarRet(JNIEnv* env, jclass, jstring text) {
  HostCallbacks::CreateAvatarRet(jnihost::toStdString(env, text));
}

}  // extern "C"
