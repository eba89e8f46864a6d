#include "bridge/HostCallbacks.h"

std::function<void(bool)>& HostCallbacks::hud() {
  static std::function<void(bool)> handler;
  return handler;
}

void HostCallbacks::setHudHandler(std::function<void(bool)> handler) { hud() = std::move(handler); }

void HostCallbacks::isShowHud(bool show) {
  if (hud()) hud()(show);  // before the indicator exists there is nothing to show
}
