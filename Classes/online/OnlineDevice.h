// The device facts the server requests carry: the device id, the app's version name and
// whether the device is online. The game takes them from the host bridge; tests install
// their own values.
#pragma once
#include <string>

class OnlineDevice {
 public:
  virtual ~OnlineDevice() = default;
  virtual std::string deviceId() = 0;
  virtual std::string versionName() = 0;
  virtual bool isOnline() = 0;

  static OnlineDevice* get();           // the installed facts, else the host's
  static void install(OnlineDevice* d);  // not owned; null goes back to the host's
};

// Fixed values, for tests and tools.
class FixedOnlineDevice : public OnlineDevice {
 public:
  FixedOnlineDevice(std::string id, std::string version, bool online = true)
      : id_(std::move(id)), version_(std::move(version)), online_(online) {}
  std::string deviceId() override { return id_; }
  std::string versionName() override { return version_; }
  bool isOnline() override { return online_; }
  void setDeviceId(const std::string& id) { id_ = id; }

 private:
  std::string id_;
  std::string version_;
  bool online_;
};
