/*
 * Serves the game's host requests on a desktop. Text questions go through getStringByKey and
 * actions through getStringByKey2; both return false for a key they don't know. An action that
 * fails is reported through the log callback while the call still returns true, so true means the
 * key was recognised, not that the action worked. The device id is made on first demand, stored in
 * the data directory and cached in the object.
 */
#include "bridge/DesktopHostBridge.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "data/CfgReader.h"
#include "engine/platform/FileUtils.h"

#ifndef SEABRISK_VERSION_NAME
#define SEABRISK_VERSION_NAME "0.0.0"
#endif

namespace {

const char* const kDeviceIdFile = "device_id";

// Accepts 1 to 64 printable ASCII characters without blanks; a stored id that fails this makes
// deviceId create and write a new one.
bool plausibleId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (unsigned char c : id)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

std::string makeId() {
  std::random_device rd;  // not the game's seeded source: ids must differ between machines
  static const char hex[] = "0123456789abcdef";
  std::string id;
  // Each round keeps four random bits, so 32 rounds give 128 bits; a draw ending in binary 1011 is
  // 11 and adds 'b'.
  for (int i = 0; i < 32; ++i) id += hex[rd() & 15];
  return id;
}

// Keeps a dialled number readable in the log and free of control characters.
std::string printableNumber(const std::string& number) {
  std::string out;
  for (char c : number)
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '#' || c == '*') out += c;
  return out;
}

}  // namespace

DesktopHostBridge::DesktopHostBridge(const std::string& dataDir, const std::string& channel)
    : dataDir_(dataDir), channel_(channel) {
  // Paths are built by plain concatenation, so the slash must be there; an empty directory stays
  // empty, or the id file would land in the root.
  if (!dataDir_.empty() && dataDir_.back() != '/') dataDir_ += '/';
  urlOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  log = [](const std::string& line) { std::fprintf(stderr, "[host] %s\n", line.c_str()); };
}

std::string DesktopHostBridge::deviceId() {
  if (!deviceId_.empty()) return deviceId_;
  std::string path = dataDir_ + kDeviceIdFile;
  std::ifstream in(path, std::ios::binary);
  // The file is written with a trailing newline, which plausibleId would reject untrimmed; a file
  // that can't be opened reads as empty and leads to a new id.
  std::string stored = in ? TrimString(std::string(std::istreambuf_iterator<char>(in), {})) : "";
  if (plausibleId(stored)) return deviceId_ = stored;
  std::string id = makeId();
  auto* fu = engine::FileUtils::getInstance();
  fu->createDirectory(dataDir_);
  // A failed write is not fatal: the id is still cached below and stays the same for the life of
  // this object.
  if (!fu->writeStringToFile(id + "\n", path)) log("could not store the device id in " + path);
  return deviceId_ = id;
}

bool DesktopHostBridge::isWebUrl(const std::string& url) {
  std::string lower;
  for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t hostAt;
  if (lower.compare(0, 7, "http://") == 0) hostAt = 7;
  else if (lower.compare(0, 8, "https://") == 0) hostAt = 8;
  else return false;
  if (url.size() == hostAt || url[hostAt] == '/') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool DesktopHostBridge::getStringByKey(const std::string& key, std::string* out) {
  if (key == "VersionName") *out = SEABRISK_VERSION_NAME;
  else if (key == "PNP") *out = deviceId();
  else if (key == "skychannel") *out = channel_;
  else return false;
  return true;
}

bool DesktopHostBridge::getStringByKey2(const std::string& key, const std::string& arg, std::string* out) {
  out->clear();
  if (key == "ClipBoardCopy") {
    if (SDL_SetClipboardText(arg.c_str()) != 0) log(std::string("clipboard unavailable: ") + SDL_GetError());
  } else if (key == "PhoneCallNumber") {
    log("phone call to " + printableNumber(arg));
  } else if (key == "openurlbybrowserview") {
    if (!isWebUrl(arg)) {
      log("refused to open a link that is not http or https");
      // True, because the key was handled even though the link was turned down.
      return true;
    }
    if (!urlOpener || !urlOpener(arg)) log("could not open " + arg);
  } else {
    return false;
  }
  return true;
}

bool DesktopHostBridge::isConnectingToInternet() {
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool online = false;
  // Stopping at the first match keeps the result; a later entry of another address family would
  // set online back to false.
  for (struct ifaddrs* a = list; a && !online; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so the pointer is checked before
    // sa_family is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    int family = a->ifa_addr->sa_family;
    online = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return online;
}

void DesktopHostBridge::sendMsg(int what) {
  // 3 is what PlatformSupport::closeGonggao sends; other numbers are ignored.
  if (what == 3) log("notice view closed");
}
