/*
 * Gives native code what it needs to call Java: the cached VM, the host's class loader, an env for
 * the calling thread and string conversion both ways. cacheVm fills three globals that ScopedEnv
 * and findHostClass later read without a lock, so it has to finish before other threads call in.
 * Exceptions are cleared on the way, because most JNI functions may not be called with one
 * pending.
 */
#include "JniEnv.h"

#include <algorithm>

namespace jnihost {
namespace {

JavaVM* g_vm = nullptr;
jobject g_loader = nullptr;      // global
jmethodID g_loadClass = nullptr;

}  // namespace

JavaVM* vm() { return g_vm; }

bool clearException(JNIEnv* env) {
  if (!env || !env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

bool cacheVm(JavaVM* javaVm, JNIEnv* env, const char* anchorClass) {
  // Kept even when a later step fails, so ScopedEnv still works and findHostClass can use
  // FindClass.
  g_vm = javaVm;
  jclass anchor = env->FindClass(anchorClass);
  if (clearException(env) || !anchor) return false;
  // The class of a class object is java.lang.Class, which declares getClassLoader.
  jclass classClass = env->GetObjectClass(anchor);
  jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  if (clearException(env) || !getLoader) return false;
  jobject loader = env->CallObjectMethod(anchor, getLoader);
  if (clearException(env) || !loader) return false;
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  if (clearException(env) || !loaderClass) return false;
  g_loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (clearException(env) || !g_loadClass) return false;
  // A local reference ends with this native call and belongs to one thread, so only a global one
  // can be kept. The method ID is not a reference and needs no such step.
  g_loader = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  env->DeleteLocalRef(loaderClass);
  env->DeleteLocalRef(classClass);
  env->DeleteLocalRef(anchor);
  return g_loader != nullptr;
}

void forgetVm() {
  if (g_vm && g_loader) {
    // The guard reads g_vm when it is made and again when it ends, so g_vm may be cleared only
    // after this block.
    ScopedEnv scoped;
    if (scoped.env()) scoped.env()->DeleteGlobalRef(g_loader);
  }
  g_loader = nullptr;
  g_loadClass = nullptr;
  g_vm = nullptr;
}

ScopedEnv::ScopedEnv() {
  if (!g_vm) return;
  void* env = nullptr;
  jint got = g_vm->GetEnv(&env, JNI_VERSION_1_4);
  // A thread the VM already knows is used as it is and never detached here. A guard nested in
  // another lands in this branch, so the outer one keeps its env.
  if (got == JNI_OK) {
    env_ = static_cast<JNIEnv*>(env);
  } else if (got == JNI_EDETACHED) {
    JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("seabrisk-native"), nullptr};
    if (g_vm->AttachCurrentThread(&env, &args) == JNI_OK) {
      env_ = static_cast<JNIEnv*>(env);
      attached_ = true;
    }
  }
}

ScopedEnv::~ScopedEnv() {
  if (attached_ && g_vm) g_vm->DetachCurrentThread();
}

jclass findHostClass(JNIEnv* env, const std::string& slashName) {
  if (!env) return nullptr;
  jclass local = nullptr;
  if (g_loader && g_loadClass) {
    // loadClass wants dots where FindClass wants slashes: "a/b/C" becomes "a.b.C".
    std::string dotted = slashName;
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    jstring name = env->NewStringUTF(dotted.c_str());
    local = static_cast<jclass>(env->CallObjectMethod(g_loader, g_loadClass, name));
    env->DeleteLocalRef(name);
  } else {
    local = env->FindClass(slashName.c_str());
  }
  if (clearException(env) || !local) return nullptr;
  // The caller owns this global reference and has to delete it; JniHostBridge does so in its
  // destructor.
  jclass global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

std::string toStdString(JNIEnv* env, jstring s) {
  if (!env || !s) return std::string();
  // Through String.getBytes("UTF-8"): JNI's own UTF form differs for characters beyond the BMP.
  jclass stringClass = env->GetObjectClass(s);
  jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  std::string out;
  if (!clearException(env) && getBytes) {
    jstring charset = env->NewStringUTF("UTF-8");
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(s, getBytes, charset));
    env->DeleteLocalRef(charset);
    if (!clearException(env) && bytes) {
      jsize n = env->GetArrayLength(bytes);
      out.resize(static_cast<size_t>(n));
      // The region copy adds no terminator, and the size was set from the array, so zero bytes
      // inside the text are kept.
      if (n > 0) env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(&out[0]));
      env->DeleteLocalRef(bytes);
    }
  }
  env->DeleteLocalRef(stringClass);
  return out;
}

}  // namespace jnihost

namespace jnihost {

jstring toJavaString(JNIEnv* env, const std::string& utf8) {
  if (!env) return nullptr;
  jclass stringClass = env->FindClass("java/lang/String");
  if (clearException(env) || !stringClass) return nullptr;
  jmethodID ctor = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
  jstring result = nullptr;
  if (!clearException(env) && ctor) {
    // The length is passed explicitly, so a zero byte does not end the text as it would with
    // NewStringUTF.
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(utf8.size()));
    if (bytes) {
      env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                              reinterpret_cast<const jbyte*>(utf8.data()));
      jstring charset = env->NewStringUTF("UTF-8");
      result = static_cast<jstring>(env->NewObject(stringClass, ctor, bytes, charset));
      if (clearException(env)) result = nullptr;
      env->DeleteLocalRef(charset);
      env->DeleteLocalRef(bytes);
    }
  }
  env->DeleteLocalRef(stringClass);
  return result;
}

}  // namespace jnihost
