#include "online/OnlineDevice.h"

#include "bridge/PlatformSupport.h"

namespace {
// The host's answers; a host without a version name reports the build's own.
class HostDevice : public OnlineDevice {
 public:
  std::string deviceId() override { return PlatformSupport::getUniId(); }
  std::string versionName() override {
    std::string v = PlatformSupport::getAppVersionName();
#ifdef SEABRISK_VERSION_NAME
    if (v.empty()) v = SEABRISK_VERSION_NAME;
#endif
    return v;
  }
  bool isOnline() override { return PlatformSupport::checkInternetConnection(); }
};

OnlineDevice* g_installed = nullptr;
}  // namespace

OnlineDevice* OnlineDevice::get() {
  static HostDevice host;
  return g_installed ? g_installed : &host;
}

void OnlineDevice::install(OnlineDevice* d) { g_installed = d; }
