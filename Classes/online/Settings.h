// The app's settings: where the server and the fish resources live, the analytics key and
// the customer-service contacts. Read from "settings.conf" (the sectioned table format) in
// the resources, then from the user's own copy in the config directory, then from the
// command line; each later source overrides single keys of the earlier ones.
#pragma once
#include <map>
#include <string>
#include <vector>

class Settings {
 public:
  static Settings* getInstance();

  // Reads the resource defaults and the user's override file afresh; command-line values
  // given with setOverride stay on top. The first read of a value loads by itself (again on
  // later reads while the resource defaults are not found, e.g. before the search paths are set).
  void load();
  // Merges one file's keys over what is loaded; false when the file is missing or empty.
  bool mergeFile(const std::string& fullPath);
  // A value from the command line, kept across load().
  void setOverride(const std::string& section, const std::string& key, const std::string& value);
  void clearOverrides();
  // Applies the flags this class knows (--server-url URL, --resource-url URL); others are left.
  void applyCommandLine(int argc, const char* const* argv);
  void applyCommandLine(const std::vector<std::string>& flags);  // flags only, no program name

  std::string get(const std::string& section, const std::string& key,
                  const std::string& def = std::string()) const;

  // Ends in "/".
  std::string serverUrl() const;
  // Ends in "/"; "img/" beside the API when the settings name none.
  std::string resourceUrl() const;
  std::string analyticsKey() const;
  // What logs may show of the key: its first four characters.
  std::string analyticsKeyForLog() const;
  std::string contactQQ() const { return get("Contact", "QQ"); }
  std::string contactWeixin() const { return get("Contact", "WEIXIN"); }
  std::string contactEmail() const { return get("Contact", "EMAIL"); }
  std::string contactTel() const { return get("Contact", "TEL"); }

  // $XDG_CONFIG_HOME/seabrisk/settings.conf, or ~/.config/seabrisk/settings.conf.
  static std::string userConfigPath();
  static constexpr const char* kFileName = "settings.conf";
  // The lines these flags add to the program's --help.
  static constexpr const char* kCommandLineHelp =
      "  --server-url URL      the game server's folder that holds api.php (a setting)\n"
      "  --resource-url URL    where missing fish resources are downloaded from (a setting)\n";
  // No server named anywhere: none (the game plays offline; WebRequestHelper sends nothing).
  static constexpr const char* kFallbackServerUrl = "";

 private:
  Settings() = default;
  using Table = std::map<std::string, std::map<std::string, std::string>>;
  void ensureLoaded() const;
  Table values_;
  Table overrides_;
  bool loaded_ = false;  // the resource defaults were found and read
};
