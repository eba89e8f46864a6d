// What every fuzz target shares: a private writable folder, the player record pointed at a
// fixed device, and the per-input clean-up of autoreleased objects.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "progress/User.h"

namespace fuzz {

// The device of the committed save fixture, so that its save reads whole here.
inline const char* kDevice = "0ce8f74eea9eaa053321c92b7e2b5bdf";

// Once per process: a temporary writable folder and quiet hooks.
inline void setUpOnce() {
  static bool done = [] {
    char tmpl[] = "/tmp/seabrisk-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    engine::FileUtils::getInstance()->setWritablePath(dir ? dir : "/tmp/seabrisk-fuzz");
    UserHooks& h = User::hooks();
    h.deviceId = [] { return std::string(kDevice); };
    h.ladderRungs = [] { return std::vector<int>{0, 1, 2, 3}; };
    h.sceneRelock = [](int, int& relock) {
      relock = 3600;
      return true;
    };
    h.nowSeconds = [] { return 1767225600LL; };
    h.messageBox = [](const std::string&, const std::string&) {};
    h.periodicSave = nullptr;
    return true;
  }();
  (void)done;
}

inline std::string bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Releases what one input made.
inline void drain() { engine::AutoreleasePool::current().drain(); }

}  // namespace fuzz
