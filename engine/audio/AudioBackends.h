// The sound drivers a run may open, by name: SDL_mixer's device ("sdl") and the silent
// driver ("null"). A host chooses a row by name; the engine opens "sdl" unless
// SEABRISK_AUDIO=null, and falls back to "null" when the device does not open.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioBackendRow {
  const char* name;
  std::unique_ptr<AudioBackend> (*open)();  // null when the driver cannot open
};
const std::vector<AudioBackendRow>& audioBackends();
// The named row's driver; null for a name no row has or a driver that did not open.
std::unique_ptr<AudioBackend> openAudioBackend(const std::string& name);

}  // namespace engine
