// The device-side calls of the host bridge that are not plain facts.
#pragma once
#include <string>

class MyCCDevice {
 public:
  static MyCCDevice* sharedDevice();
  // Asks the host to open the page in a browser (the host accepts http and https only).
  void OpenUrlByBrowserView(const std::string& url);
};
