/*
 * Turns the game's plain calls into keyed requests to whichever HostBridge is installed. The
 * bridge is looked up on every call, so it may be installed, replaced or removed at any time
 * between calls.
 */
#include "bridge/PlatformSupport.h"

#include "bridge/HostBridge.h"

namespace {

std::string byKey(const char* key) {
  std::string out;
  HostBridge* b = HostBridge::current();
  // A fresh empty string is returned on refusal, so text a bridge wrote before answering false
  // never reaches the game.
  if (!b || !b->getStringByKey(key, &out)) return std::string();
  return out;
}

void byKey2(const char* key, const std::string& arg) {
  std::string ignored;
  if (HostBridge* b = HostBridge::current()) b->getStringByKey2(key, arg, &ignored);
}

}  // namespace

std::string PlatformSupport::getAppVersionName() { return byKey("VersionName"); }
std::string PlatformSupport::getUniId() { return byKey("PNP"); }
std::string PlatformSupport::getLostDeviceIdFile() { return byKey("DeviceIdLost"); }
std::string PlatformSupport::getSkyChannel() { return byKey("skychannel"); }

bool PlatformSupport::checkInternetConnection() {
  HostBridge* b = HostBridge::current();
  // Without a bridge the game counts as offline.
  return b && b->isConnectingToInternet();
}

void PlatformSupport::closeGonggao() {
  if (HostBridge* b = HostBridge::current()) b->sendMsg(3);
}

void PlatformSupport::clipBoardCopy(const std::string& text) { byKey2("ClipBoardCopy", text); }
void PlatformSupport::phoneCallNumber(const std::string& number) { byKey2("PhoneCallNumber", number); }
