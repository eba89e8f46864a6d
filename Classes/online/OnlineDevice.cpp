#include "online/OnlineDevice.h"

namespace {
// Until the host bridge is in, the build's own version and no device id.
class BuildDevice : public OnlineDevice {
 public:
  std::string deviceId() override { return std::string(); }
  std::string versionName() override {
#ifdef SEABRISK_VERSION_NAME
    return SEABRISK_VERSION_NAME;
#else
    return "0.0.0";
#endif
  }
  bool isOnline() override { return true; }
};

OnlineDevice* g_installed = nullptr;
}  // namespace

OnlineDevice* OnlineDevice::get() {
  static BuildDevice host;
  return g_installed ? g_installed : &host;
}

void OnlineDevice::install(OnlineDevice* d) { g_installed = d; }
