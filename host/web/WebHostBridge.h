// The page's answers to the host bridge: what a browser tab can do. Links open in a new tab,
// copies go to the clipboard where the browser allows it, the device id is kept with the save
// (in the page's lasting storage); a phone call has no meaning here and is only noted.
#pragma once
#include <functional>
#include <string>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"

class WebHostBridge : public HostBridge {
 public:
  // dataDir: the writable folder (the one kept in IndexedDB); the device id file lives there.
  explicit WebHostBridge(const std::string& dataDir);

  bool getStringByKey(const std::string& key, std::string* out) override;
  bool getStringByKey2(const std::string& key, const std::string& arg, std::string* out) override;
  bool isConnectingToInternet() override;
  void sendMsg(int what) override;

  std::string deviceId() { return files_.deviceId(); }

  // How a checked link is opened and a copy is made; the browser's by default.
  std::function<bool(const std::string&)> urlOpener;
  std::function<bool(const std::string&)> clipboardWriter;
  std::function<void(const std::string&)> log;

 private:
  DesktopHostBridge files_;  // the version, the channel and the device id file are the same
};
