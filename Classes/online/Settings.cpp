#include "online/Settings.h"

#include <cstdlib>
#include <cstring>

#include "data/CfgReader.h"
#include "engine/platform/FileUtils.h"

namespace {
std::string withSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}
}  // namespace

Settings* Settings::getInstance() {
  static Settings* s = new Settings();
  return s;
}

std::string Settings::userConfigPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/seabrisk/" + kFileName;
}

void Settings::load() {
  values_.clear();
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  std::string defaults = fu->fullPathForFilename(kFileName);
  if (fu->isFileExist(defaults)) mergeFile(defaults);
  mergeFile(userConfigPath());
}

bool Settings::mergeFile(const std::string& fullPath) {
  CfgReader cfg;
  if (!cfg.Read(fullPath)) return false;
  for (const auto& section : cfg.sections)
    for (const auto& kv : section.second) values_[section.first][kv.first] = kv.second;
  return true;
}

void Settings::setOverride(const std::string& section, const std::string& key, const std::string& value) {
  overrides_[section][key] = value;
}

void Settings::clearOverrides() { overrides_.clear(); }

void Settings::applyCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--server-url") == 0) setOverride("Server", "SERVER_URL", argv[++i]);
    else if (std::strcmp(argv[i], "--resource-url") == 0) setOverride("Server", "RESOURCE_URL", argv[++i]);
  }
}

std::string Settings::get(const std::string& section, const std::string& key, const std::string& def) const {
  for (const Table* t : {&overrides_, &values_}) {
    auto s = t->find(section);
    if (s == t->end()) continue;
    auto k = s->second.find(key);
    if (k != s->second.end()) return k->second;
  }
  return def;
}

std::string Settings::serverUrl() const { return withSlash(get("Server", "SERVER_URL", kFallbackServerUrl)); }

std::string Settings::resourceUrl() const {
  std::string r = get("Server", "RESOURCE_URL");
  return r.empty() ? serverUrl() + "img/" : withSlash(r);
}

std::string Settings::analyticsKey() const { return get("Analytics", "APP_KEY"); }

std::string Settings::analyticsKeyForLog() const {
  std::string k = analyticsKey();
  return k.size() <= 4 ? std::string(k.size(), '*') : k.substr(0, 4) + std::string(k.size() - 4, '*');
}
