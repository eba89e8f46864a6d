// The desktop program's answers to the host bridge.
#pragma once
#include <functional>
#include <string>

#include "bridge/HostBridge.h"

class DesktopHostBridge : public HostBridge {
 public:
  // dataDir: the writable directory (ends in '/'); the device id file lives there.
  explicit DesktopHostBridge(const std::string& dataDir, const std::string& channel = "desktop");

  bool getStringByKey(const std::string& key, std::string* out) override;
  bool getStringByKey2(const std::string& key, const std::string& arg, std::string* out) override;
  bool isConnectingToInternet() override;
  void sendMsg(int what) override;

  // Made once (32 hex digits) and kept in "device_id" of the data directory and in
  // "device_id.bak" beside the save's backup; either one restores the other. A new id is made
  // only when both are gone or malformed; "DeviceIdLost" then names the id file if a save was
  // there (a save made under the old id cannot be opened any more).
  std::string deviceId();
  static bool isWebUrl(const std::string& url);  // http:// or https:// with a host, no blanks

  // How a checked URL is opened; SDL_OpenURL by default. Tests swap it so that no browser starts.
  std::function<bool(const std::string&)> urlOpener;
  // Where the bridge's own notices go (stderr by default).
  std::function<void(const std::string&)> log;

 private:
  std::string dataDir_;
  std::string channel_;
  std::string deviceId_;
  std::string lostIdFile_;
};
