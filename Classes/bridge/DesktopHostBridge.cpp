/*
 * Answers the game's keyed requests on a desktop: version, device id, channel, clipboard, links
 * and network state. getStringByKey reports facts and getStringByKey2 carries out actions; in
 * both, the returned bool tells whether the key is known. The id is settled by the first request
 * for it or for the lost-id notice, read from two files that repair each other, then held in
 * memory. Notices go through the replaceable log function.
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
// A second copy beside the save's backup: the save is bound to the id, so losing the one file
// would cost the player every save.
const char* const kDeviceIdCopy = "device_id.bak";
const char* const kSaveNames[] = {"cundang.plist", "cundang.plist.bak"};

// The only form this host makes: 32 lowercase hex digits.
bool wellFormedId(const std::string& id) {
  // Uppercase digits fail too, so an id file edited to "ABCD..." counts as damaged.
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string readId(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::string text(std::istreambuf_iterator<char>(in), {});
  // Anything over 256 bytes cannot be an id file; the empty text returned fails wellFormedId, just
  // as a missing file does.
  if (text.size() > 256) return "";
  // Trimming drops the newline that deviceId() writes after the id; with it the length would be 33
  // and the check would fail.
  return TrimString(text);
}

std::string makeId() {
  std::random_device rd;  // not the game's seeded source: ids must differ between machines
  static const char hex[] = "0123456789abcdef";
  std::string id;
  // Each digit takes the low 4 bits of one draw, so 32 digits carry 128 bits.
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
  // File names are appended directly to this path, so it must end in a slash; an empty path stays
  // empty and means the current directory.
  if (!dataDir_.empty() && dataDir_.back() != '/') dataDir_ += '/';
  urlOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  log = [](const std::string& line) { std::fprintf(stderr, "[host] %s\n", line.c_str()); };
}

std::string DesktopHostBridge::deviceId() {
  // Later calls end here without touching the files, so the id cannot change during a run even if
  // storing it failed.
  if (!deviceId_.empty()) return deviceId_;
  auto* fu = engine::FileUtils::getInstance();
  const std::string path = dataDir_ + kDeviceIdFile, copy = dataDir_ + kDeviceIdCopy;
  const std::string stored = readId(path), kept = readId(copy);
  auto store = [&](const std::string& id, const std::string& to) {
    fu->createDirectory(dataDir_);
    if (!fu->writeStringToFile(id + "\n", to)) log("could not store the device id in " + to);
  };
  if (wellFormedId(stored)) {
    // The main file wins when both are well formed but differ.
    if (kept != stored) store(stored, copy);
    return deviceId_ = stored;
  }
  if (wellFormedId(kept)) {
    log("the device id file " + path + " was missing or damaged; restored it from " + copy);
    store(kept, path);
    return deviceId_ = kept;
  }
  // Both gone. A new id cannot open a save made under the old one: say so when one exists.
  for (const char* name : kSaveNames)
    if (fu->isFileExist(dataDir_ + name)) lostIdFile_ = path;
  // Set only in the run that makes the new id: the next launch finds a well-formed file and
  // reports nothing lost.
  if (!lostIdFile_.empty())
    log("the device id files " + path + " and " + copy + " are missing or damaged while a save exists; a new id is made");
  const std::string id = makeId();
  store(id, path);
  store(id, copy);
  return deviceId_ = id;
}

bool DesktopHostBridge::isWebUrl(const std::string& url) {
  std::string lower;
  for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t hostAt;
  // On text shorter than the prefix, compare() looks at what is there and reports a difference, so
  // short input is simply refused.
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
  else if (key == "DeviceIdLost") {
    // lostIdFile_ is filled only while the id is being settled, so that has to happen before it is
    // read.
    deviceId();
    *out = lostIdFile_;
  }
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
      // True because the key is known; the refusal shows only in the log.
      return true;
    }
    if (!urlOpener || !urlOpener(arg)) log("could not open " + arg);
  } else {
    return false;
  }
  return true;
}

// Online means that some non-loopback interface is up and running with an IPv4 or IPv6 address; no
// server is contacted.
bool DesktopHostBridge::isConnectingToInternet() {
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool online = false;
  for (struct ifaddrs* a = list; a && !online; a = a->ifa_next) {
    // An interface can be listed without an address, so the null test must come before sa_family
    // is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    int family = a->ifa_addr->sa_family;
    online = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return online;
}

void DesktopHostBridge::sendMsg(int what) {
  // 3 is what PlatformSupport::closeGonggao() sends; other numbers are ignored.
  if (what == 3) log("notice view closed");
}
