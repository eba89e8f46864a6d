// What the JVM tests share: one JVM made on a thread of its own with the JNI checker on, the
// host's classes in an isolated URLClassLoader (as an app's loader behaves on a phone), and
// calls into them.
#pragma once
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "JniEnv.h"

namespace jvmtest {

inline JavaVM* g_vm = nullptr;
inline jobject g_loader = nullptr;  // the isolated loader of the host classes
inline std::string g_files;

inline JNIEnv* env() {
  JNIEnv* e = nullptr;
  g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
  return e;
}

inline jclass hostClass(const char* dotted) {
  JNIEnv* e = env();
  jclass loaderClass = e->FindClass("java/lang/ClassLoader");
  jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = e->NewStringUTF(dotted);
  auto cls = static_cast<jclass>(e->CallObjectMethod(g_loader, loadClass, name));
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(loaderClass);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
    return nullptr;
  }
  return cls;
}

inline void callStaticVoid(const char* cls, const char* name, const char* sig, ...) {
  JNIEnv* e = env();
  jclass c = hostClass(cls);
  ASSERT_NE(c, nullptr) << cls;
  jmethodID m = e->GetStaticMethodID(c, name, sig);
  ASSERT_NE(m, nullptr) << name;
  va_list args;
  va_start(args, sig);
  e->CallStaticVoidMethodV(c, m, args);
  va_end(args);
  ASSERT_FALSE(e->ExceptionCheck());
  e->DeleteLocalRef(c);
}

inline std::string staticText(const char* cls, const char* name) {
  JNIEnv* e = env();
  jclass c = hostClass(cls);
  jmethodID m = e->GetStaticMethodID(c, name, "()Ljava/lang/String;");
  auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
    s = nullptr;
  }
  std::string out = s ? jnihost::toStdString(e, s) : "(null)";
  if (s) e->DeleteLocalRef(s);
  e->DeleteLocalRef(c);
  return out;
}

// The isolated loader of the host's jars (HOST_JARS), kept in g_loader.
inline bool makeHostLoader() {
  JNIEnv* e = env();
  jclass urlClass = e->FindClass("java/net/URL");
  jmethodID urlCtor = e->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
  std::string jars = HOST_JARS;
  std::vector<std::string> paths;
  for (size_t start = 0; start <= jars.size();) {
    size_t colon = jars.find(':', start);
    if (colon == std::string::npos) colon = jars.size();
    paths.push_back(jars.substr(start, colon - start));
    start = colon + 1;
  }
  jobjectArray urls = e->NewObjectArray(static_cast<jsize>(paths.size()), urlClass, nullptr);
  for (size_t i = 0; i < paths.size(); ++i) {
    jstring spec = e->NewStringUTF(("file:" + paths[i]).c_str());
    jobject url = e->NewObject(urlClass, urlCtor, spec);
    if (e->ExceptionCheck()) {
      e->ExceptionDescribe();
      return false;
    }
    e->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
    e->DeleteLocalRef(url);
    e->DeleteLocalRef(spec);
  }
  jclass loaderClass = e->FindClass("java/net/URLClassLoader");
  jmethodID loaderCtor = e->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
  // The platform loader as parent: the system class path is not visible through it.
  jclass clClass = e->FindClass("java/lang/ClassLoader");
  jmethodID platform = e->GetStaticMethodID(clClass, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
  jobject parent = e->CallStaticObjectMethod(clClass, platform);
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    return false;
  }
  jobject loader = e->NewObject(loaderClass, loaderCtor, urls, parent);
  if (e->ExceptionCheck() || !loader) {
    e->ExceptionDescribe();
    return false;
  }
  g_loader = e->NewGlobalRef(loader);
  return true;
}

// Makes the JVM (with `options` besides the checker and the folders), runs `start` and then
// the tests on the VM's thread, then `finish`; returns the tests' status.
inline int runJvm(const std::vector<std::string>& extraOptions, const std::function<bool()>& start,
                  const std::function<void()>& finish) {
  char tmpl[] = "/tmp/seabrisk-jvm-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return 1;
  g_files = dir;
  // The game's settings name a port nothing listens on: a server someone runs on the default
  // port must not answer this test.
  std::filesystem::create_directories(g_files + "/config/seabrisk");
  std::ofstream(g_files + "/config/seabrisk/settings.conf")
      << "[Server]\nSERVER_URL = http://127.0.0.1:1/\nRESOURCE_URL = http://127.0.0.1:1/img/\n";
  setenv("XDG_CONFIG_HOME", (g_files + "/config").c_str(), 1);
  int status = 1;
  // The JVM is made on a thread of its own: the process's first thread is not one it likes.
  std::thread vmThread([&] {
    std::vector<std::string> opts = {"-Xcheck:jni", "-Djava.class.path=", "-Dseabrisk.files=" + g_files,
                                     std::string("-Dseabrisk.native=") + GLUE_LIBRARY};
    opts.insert(opts.end(), extraOptions.begin(), extraOptions.end());
    std::vector<JavaVMOption> options(opts.size());
    for (size_t i = 0; i < opts.size(); ++i) options[i] = JavaVMOption{const_cast<char*>(opts[i].c_str()), nullptr};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
      std::fprintf(stderr, "cannot create a JVM\n");
      return;
    }
    if (!makeHostLoader() || !start()) {
      std::fprintf(stderr, "the host classes did not start\n");
      return;
    }
    status = RUN_ALL_TESTS();
    finish();
    e->DeleteGlobalRef(g_loader);
    // DestroyJavaVM waits for every non-daemon thread; the game's workers are gone by now.
    g_vm->DestroyJavaVM();
  });
  vmThread.join();
  std::error_code ec;
  std::filesystem::remove_all(g_files, ec);
  return status;
}

}  // namespace jvmtest
