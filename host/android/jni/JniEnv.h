// The Java VM as the game's native side sees it: the VM cached at load, the host's class
// loader (a native thread's FindClass only sees the system loader, never the app's classes),
// an env for the calling thread (attached for the call when the VM does not know the thread),
// and one rule for Java exceptions: describe, clear, answer empty.
#pragma once
#include <jni.h>

#include <string>

namespace jnihost {

// Called from JNI_OnLoad with a class of the host (found through the loader that loaded us).
// Keeps the VM, a global reference to that class's loader and Class.getName's method.
bool cacheVm(JavaVM* vm, JNIEnv* env, const char* anchorClass);
JavaVM* vm();
void forgetVm();  // drops the global references (tests unloading the glue)

// An env for this thread for the guard's life; attaches (and later detaches) a thread the VM
// does not know. env() is null when there is no VM or the attach failed.
class ScopedEnv {
 public:
  ScopedEnv();
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  JNIEnv* env() const { return env_; }
  bool attachedHere() const { return attached_; }

 private:
  JNIEnv* env_ = nullptr;
  bool attached_ = false;
};

// True (after describing and clearing it) when a Java exception is pending.
bool clearException(JNIEnv* env);

// A global reference to the class "a/b/C" from the host's loader; null (no exception left
// pending) when it is not there.
jclass findHostClass(JNIEnv* env, const std::string& slashName);

// The characters of a Java string, copied; empty for null.
std::string toStdString(JNIEnv* env, jstring s);

}  // namespace jnihost

namespace jnihost {
// A local Java string of these UTF-8 bytes (through new String(byte[], "UTF-8")); null on failure.
jstring toJavaString(JNIEnv* env, const std::string& utf8);
}  // namespace jnihost
