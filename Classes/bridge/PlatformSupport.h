// The game's calls into its host: device facts and a few device actions. Texts come back
// empty when the host has no answer.
#pragma once
#include <string>

class PlatformSupport {
 public:
  static std::string getAppVersionName();
  static std::string getUniId();  // the same on every call on one device
  // The id file when the host had to make a new id while a save was there, else empty.
  static std::string getLostDeviceIdFile();
  static std::string getSkyChannel();
  static bool checkInternetConnection();
  static void closeGonggao();
  static void clipBoardCopy(const std::string& text);
  static void phoneCallNumber(const std::string& number);
};
