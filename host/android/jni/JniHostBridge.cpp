/*
 * Answers the game's HostBridge calls by running static Java methods of the host. Each call gets
 * an env for its thread, asks method() for the cached class and ID, converts its arguments and
 * clears any exception before it returns. The cache is shared between threads under a mutex and
 * owns global class references, which the destructor releases.
 */
#include "JniHostBridge.h"

#include <cstdio>

#include "JniEnv.h"

namespace jnihost {

JniHostBridge::JniHostBridge(HostClassNames names) : names_(std::move(names)) {}

JniHostBridge::~JniHostBridge() {
  ScopedEnv scoped;
  if (!scoped.env()) return;
  for (auto& entry : methods_)
    if (entry.second.cls) scoped.env()->DeleteGlobalRef(entry.second.cls);
}

const JniHostBridge::Method* JniHostBridge::method(JNIEnv* env, const std::string& cls, const char* name,
                                                    const char* sig) {
  // The signature is part of the key because Java overloads share a name: class "a/B", name "f"
  // and "()Z" give "a/B.f()Z".
  const std::string key = cls + '.' + name + sig;
  // Held over the whole lookup, so two threads cannot both resolve one key and leave a global
  // class reference that no entry owns.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = methods_.find(key);
  if (it == methods_.end()) {
    Method m;
    m.cls = findHostClass(env, cls);
    if (m.cls) {
      m.id = env->GetStaticMethodID(m.cls, name, sig);
      if (clearException(env)) m.id = nullptr;
    }
    if (!m.id) {
      ++failedLookups_;
      std::fprintf(stderr, "seabrisk: the host has no %s.%s%s\n", cls.c_str(), name, sig);
    }
    // Failures are stored too, so a missing method is looked up, counted and printed once per key.
    it = methods_.emplace(key, m).first;
  }
  // The pointer outlives the lock because map entries do not move on insertion and none is erased
  // while the bridge lives.
  return it->second.id ? &it->second : nullptr;
}

bool JniHostBridge::callText(JNIEnv* env, const Method* m, jstring a, jstring b, std::string* out) {
  // A null b selects the one-string form, so getStringByKey2 has to rule out a failed conversion
  // before it calls here.
  auto result = static_cast<jstring>(b ? env->CallStaticObjectMethod(m->cls, m->id, a, b)
                                       : env->CallStaticObjectMethod(m->cls, m->id, a));
  if (clearException(env)) return false;
  if (!result) return false;  // the host's "no text"
  std::string text = toStdString(env, result);
  env->DeleteLocalRef(result);
  // Written only on success, so after a failure the caller's text is unchanged.
  if (out) *out = std::move(text);
  return true;
}

bool JniHostBridge::getStringByKey(const std::string& key, std::string* out) {
  ScopedEnv scoped;
  JNIEnv* env = scoped.env();
  if (!env) return false;
  const Method* m = method(env, names_.engineActivity, "getStringByKey", "(Ljava/lang/String;)Ljava/lang/String;");
  if (!m) return false;
  jstring k = toJavaString(env, key);
  bool ok = k && callText(env, m, k, nullptr, out);
  if (k) env->DeleteLocalRef(k);
  return ok;
}

bool JniHostBridge::getStringByKey2(const std::string& key, const std::string& arg, std::string* out) {
  ScopedEnv scoped;
  JNIEnv* env = scoped.env();
  if (!env) return false;
  const Method* m = method(env, names_.engineHelper, "getStringByKey2",
                           "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
  if (!m) return false;
  jstring k = toJavaString(env, key);
  jstring a = toJavaString(env, arg);
  bool ok = k && a && callText(env, m, k, a, out);
  if (a) env->DeleteLocalRef(a);
  if (k) env->DeleteLocalRef(k);
  return ok;
}

bool JniHostBridge::isConnectingToInternet() {
  ScopedEnv scoped;
  JNIEnv* env = scoped.env();
  if (!env) return false;
  const Method* m = method(env, names_.deviceTool, "isConnectingToInternet", "()Z");
  if (!m) return false;
  jboolean online = env->CallStaticBooleanMethod(m->cls, m->id);
  if (clearException(env)) return false;
  return online == JNI_TRUE;
}

void JniHostBridge::sendMsg(int what) {
  ScopedEnv scoped;
  JNIEnv* env = scoped.env();
  if (!env) return;
  const Method* m = method(env, names_.deviceTool, "sendMsg", "(I)V");
  if (!m) return;
  env->CallStaticVoidMethod(m->cls, m->id, static_cast<jint>(what));
  // There is no answer to give, but a pending exception would spoil the thread's next JNI call.
  clearException(env);
}

}  // namespace jnihost
