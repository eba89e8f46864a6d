/*
 * Answers settings from a map in memory that is filled from the plist on first use and written
 * back whole after a change. Each access to the values calls load() first; without it a set would
 * write a map lacking the stored keys over the file.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
UserDefault* g_instance = nullptr;
}

UserDefault* UserDefault::getInstance() {
  if (!g_instance) g_instance = new UserDefault();
  return g_instance;
}

void UserDefault::purgeForTests() {
  // The object itself stays, so pointers from getInstance() remain valid.
  if (g_instance) {
    g_instance->loaded_ = false;
    g_instance->values_.clear();
  }
}

std::string UserDefault::getFilePath() const {
  return FileUtils::getInstance()->getWritablePath() + "UserDefault.xml";
}

void UserDefault::load() {
  if (loaded_) return;
  // Set before reading, so a missing file is not tried again on every access.
  loaded_ = true;
  values_ = readPlistFile(getFilePath());
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
  load();
  const Value& v = valueAt(values_, key);
  // Only a null value gives def; a stored false is returned as it is.
  return v.isNull() ? def : v.asBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int def) {
  load();
  const Value& v = valueAt(values_, key);
  return v.isNull() ? def : v.asInt();
}

float UserDefault::getFloatForKey(const std::string& key, float def) {
  load();
  const Value& v = valueAt(values_, key);
  return v.isNull() ? def : v.asFloat();
}

double UserDefault::getDoubleForKey(const std::string& key, double def) {
  load();
  const Value& v = valueAt(values_, key);
  return v.isNull() ? def : v.asDouble();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
  load();
  const Value& v = valueAt(values_, key);
  return v.isNull() ? def : v.asString();
}

void UserDefault::set(const std::string& key, Value v) {
  load();
  values_[key] = std::move(v);
  // The result is dropped: after a failed write the value lives on in memory and goes out with the
  // next flush.
  flush();
}

void UserDefault::setBoolForKey(const std::string& key, bool v) { set(key, Value(v)); }
void UserDefault::setIntegerForKey(const std::string& key, int v) { set(key, Value(v)); }
void UserDefault::setFloatForKey(const std::string& key, float v) { set(key, Value(v)); }
void UserDefault::setDoubleForKey(const std::string& key, double v) { set(key, Value(v)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& v) { set(key, Value(v)); }

bool UserDefault::hasKey(const std::string& key) {
  load();
  return values_.count(key) > 0;
}

void UserDefault::removeKey(const std::string& key) {
  load();
  // Removing an absent key writes nothing.
  if (values_.erase(key)) flush();
}

bool UserDefault::flush() {
  // Makes a flush that comes first write back the file's own content, not an empty map.
  load();
  return writePlistFile(Value(values_), getFilePath());
}

}  // namespace engine
