/*
 * Passes browser requests to the installed bridge and drops the result; without a bridge nothing
 * happens.
 */
#include "bridge/MyCCDevice.h"

#include "bridge/HostBridge.h"

MyCCDevice* MyCCDevice::sharedDevice() {
  static MyCCDevice device;
  return &device;
}

void MyCCDevice::OpenUrlByBrowserView(const std::string& url) {
  std::string ignored;
  if (HostBridge* b = HostBridge::current()) b->getStringByKey2("openurlbybrowserview", url, &ignored);
}
