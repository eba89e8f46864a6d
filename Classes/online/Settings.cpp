/*
 * Answers lookups by section and key from two tables, the values read from files and the overrides
 * set by code or the command line. An override wins over a file value, and the caller's default
 * comes last. The default file is merged before the user's, so the user's entries replace it key
 * by key. Loading again clears the file values but keeps the overrides.
 */
#include "online/Settings.h"

#include <cstdlib>

#include "data/CfgReader.h"
#include "engine/platform/FileUtils.h"

namespace {
std::string withSlash(std::string url) {
  // An empty address stays empty instead of becoming a bare slash.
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
  // A variable that is set but empty counts as unset. With neither variable the path starts at
  // ./.config.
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
  bool found = fu->isFileExist(defaults) && mergeFile(defaults);
  mergeFile(userConfigPath());
  // Merging the user's file also sets the flag, so it is put back here to tell whether the
  // defaults were read. Without them the next get loads again.
  loaded_ = found;
}

void Settings::ensureLoaded() const {
  if (!loaded_) const_cast<Settings*>(this)->load();
}

bool Settings::mergeFile(const std::string& fullPath) {
  CfgReader cfg;
  if (!cfg.Read(fullPath)) return false;
  for (const auto& section : cfg.sections)
    for (const auto& kv : section.second) values_[section.first][kv.first] = kv.second;
  loaded_ = true;  // what the caller merged is kept; no lazy load over it
  return true;
}

void Settings::setOverride(const std::string& section, const std::string& key, const std::string& value) {
  overrides_[section][key] = value;
}

void Settings::clearOverrides() { overrides_.clear(); }

void Settings::applyCommandLine(int argc, const char* const* argv) {
  static const struct { const char* flag; const char* key; } kFlags[] = {
      {"--server-url", "SERVER_URL"}, {"--resource-url", "RESOURCE_URL"}};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    for (const auto& f : kFlags) {
      const std::string flag = f.flag;
      // The value is the next argument, and ++i steps over it. A flag that ends the line has no
      // value and is ignored.
      if (a == flag && i + 1 < argc) {
        setOverride("Server", f.key, argv[++i]);
        break;
      }
      if (a.rfind(flag + "=", 0) == 0) {  // --server-url=URL
        setOverride("Server", f.key, a.substr(flag.size() + 1));
        break;
      }
    }
  }
}

void Settings::applyCommandLine(const std::vector<std::string>& flags) {
  // The parser starts at index 1, so slot 0 needs a program name.
  std::vector<const char*> argv{"seabrisk"};
  for (const std::string& f : flags) argv.push_back(f.c_str());
  applyCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string Settings::get(const std::string& section, const std::string& key, const std::string& def) const {
  ensureLoaded();
  for (const Table* t : {&overrides_, &values_}) {
    auto s = t->find(section);
    // The fall-through is per key: an overridden SERVER_URL does not hide a RESOURCE_URL from the
    // files.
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
  // A key of ten characters shows four and then six stars; one of four or fewer shows only stars.
  return k.size() <= 4 ? std::string(k.size(), '*') : k.substr(0, 4) + std::string(k.size() - 4, '*');
}
