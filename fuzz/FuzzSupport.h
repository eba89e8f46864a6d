// What every fuzz target shares: a private writable folder, the player record pointed at a
// fixed device, and the per-input clean-up of autoreleased objects.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
    static std::string folder;
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "seabrisk-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data())) folder = tmpl;
    engine::FileUtils::getInstance()->setWritablePath(folder.empty() ? "/tmp/seabrisk-fuzz" : folder);
    // The folder goes with the process (libFuzzer and the replays end through exit()).
    if (!folder.empty()) std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
      });
    static UserHooks h = User::defaultHooks();  // the fuzzing process's device
    User::setHooks(&h);
    h.deviceId = [] { return std::string(kDevice); };
    h.ladderRungs = [] { return std::vector<int>{0, 1, 2, 3}; };
    h.sceneRelock = [](int, int& relock) {
      relock = 3600;
      return true;
    };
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
