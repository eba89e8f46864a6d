// What the host calls back into the game. The phone's native methods forward here; only
// the busy indicator does anything, the rest are accepted and ignored.
#pragma once
#include <functional>
#include <string>

class HostCallbacks {
 public:
  // True shows the busy indicator, false hides it. The indicator installs the handler.
  static void isShowHud(bool show);
  static void setHudHandler(std::function<void(bool)> handler);

  static void setNoticeShowState() {}
  static void scheduleDilalog() {}
  static void postNotification(const std::string&) {}
  static void CreateAvatarRet(const std::string&) {}

 private:
  static std::function<void(bool)>& hud();
};
