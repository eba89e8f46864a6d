#include "engine/audio/AudioBackends.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"

namespace engine {

const std::vector<AudioBackendRow>& audioBackends() {
  static const std::vector<AudioBackendRow> rows = {
      {"sdl", []() -> std::unique_ptr<AudioBackend> { return SdlMixerBackend::open(); }},
      // A run's silent driver keeps nothing: hours without a device neither grow nor allocate.
      {"null",
       []() -> std::unique_ptr<AudioBackend> {
         return std::make_unique<NullAudioBackend>(NullAudioBackend::Memory::KeepNothing);
       }},
  };
  return rows;
}

std::unique_ptr<AudioBackend> openAudioBackend(const std::string& name) {
  for (const AudioBackendRow& row : audioBackends())
    if (name == row.name) return row.open();
  return nullptr;
}

}  // namespace engine
