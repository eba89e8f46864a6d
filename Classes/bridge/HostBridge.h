// What the game asks of the program that hosts it. A phone build answers through JNI;
// the desktop program installs DesktopHostBridge. With no bridge installed every call
// answers "nothing": no text, false.
#pragma once
#include <string>

class HostBridge {
 public:
  virtual ~HostBridge() = default;

  // Keyed text calls. False when the host has no such call (the text is then untouched).
  virtual bool getStringByKey(const std::string& key, std::string* out) = 0;
  virtual bool getStringByKey2(const std::string& key, const std::string& arg, std::string* out) = 0;
  virtual bool isConnectingToInternet() = 0;
  virtual void sendMsg(int what) = 0;

  static HostBridge* current();
  static void setCurrent(HostBridge* bridge);  // not owned; null removes it
};
