// Small key-value store for settings, kept as the plist "UserDefault.xml" in the writable
// directory. Every set writes through (atomically), so a crash loses nothing; flush() is
// kept for callers that want to be explicit.
#pragma once
#include <string>

#include "engine/base/Value.h"

namespace engine {

class UserDefault {
 public:
  static UserDefault* getInstance();

  bool getBoolForKey(const std::string& key, bool def = false);
  int getIntegerForKey(const std::string& key, int def = 0);
  float getFloatForKey(const std::string& key, float def = 0.0f);
  double getDoubleForKey(const std::string& key, double def = 0.0);
  std::string getStringForKey(const std::string& key, const std::string& def = "");

  void setBoolForKey(const std::string& key, bool v);
  void setIntegerForKey(const std::string& key, int v);
  void setFloatForKey(const std::string& key, float v);
  void setDoubleForKey(const std::string& key, double v);
  void setStringForKey(const std::string& key, const std::string& v);

  bool hasKey(const std::string& key);
  void removeKey(const std::string& key);
  bool flush();

  std::string getFilePath() const;
  // Forgets what is in memory, so the next access reads the file again (a simulated restart,
  // or a change of writable directory).
  static void purgeForTests();

 private:
  UserDefault() = default;
  void load();
  void set(const std::string& key, Value v);
  bool loaded_ = false;
  ValueMap values_;
};

}  // namespace engine
