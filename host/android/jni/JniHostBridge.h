// The host bridge over JNI: every keyed call and every DeviceTool method is a static Java
// method, looked up once by class, name and signature. A missing class or method, or a Java
// exception, gives the empty answer (no text, false, nothing done) and leaves no exception
// pending, so the frame goes on.
#pragma once
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "bridge/HostBridge.h"

namespace jnihost {

// Where the host's methods live. The defaults are the shipped host's classes.
struct HostClassNames {
  std::string engineActivity = "com/kestrane/engine/EngineActivity";  // getStringByKey
  std::string engineHelper = "com/kestrane/engine/EngineHelper";      // getStringByKey2
  std::string deviceTool = "com/kestrane/tidewick/util/DeviceTool";   // isConnectingToInternet, sendMsg
};

class JniHostBridge : public HostBridge {
 public:
  explicit JniHostBridge(HostClassNames names = HostClassNames());
  ~JniHostBridge() override;

  bool getStringByKey(const std::string& key, std::string* out) override;
  bool getStringByKey2(const std::string& key, const std::string& arg, std::string* out) override;
  bool isConnectingToInternet() override;
  void sendMsg(int what) override;

  // How many lookups found nothing (a class or method the host lacks), for tests and logs.
  int failedLookups() const { return failedLookups_; }

 private:
  struct Method {
    jclass cls = nullptr;  // global
    jmethodID id = nullptr;
  };
  // The cached method, looked up on first use; a failed lookup is remembered as failed.
  const Method* method(JNIEnv* env, const std::string& cls, const char* name, const char* sig);
  bool callText(JNIEnv* env, const Method* m, jstring a, jstring b, std::string* out);

  HostClassNames names_;
  std::mutex mutex_;  // the cache may be filled from any thread
  std::map<std::string, Method> methods_;
  int failedLookups_ = 0;
};

}  // namespace jnihost
