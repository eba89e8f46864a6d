// The sound rows by name: "null" opens the silent driver, a name no row has opens nothing, and
// the engine runs muted on "null" when SEABRISK_AUDIO asks for silence.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "engine/audio/AudioBackends.h"
#include "engine/audio/AudioEngine.h"

namespace engine {
namespace {

TEST(AudioBackends, RowsOpenByNameAndAnUnknownNameOpensNothing) {
  struct Case {
    const char* name;
    const char* opens;  // the driver's own name, or null for nothing
  };
  const Case cases[] = {{"null", "null"}, {"", nullptr}, {"sdl_mixer", nullptr}, {"NULL", nullptr}};
  for (const Case& c : cases) {
    auto b = openAudioBackend(c.name);
    if (c.opens) {
      ASSERT_TRUE(b) << c.name;
      EXPECT_STREQ(b->name(), c.opens);
    } else {
      EXPECT_FALSE(b) << c.name;
    }
  }
  bool sdl = false;
  for (const AudioBackendRow& row : audioBackends()) sdl |= std::strcmp(row.name, "sdl") == 0;
  EXPECT_TRUE(sdl);
}

TEST(AudioBackends, SilenceAskedForRunsMutedOnTheNullRow) {
  setenv("SEABRISK_AUDIO", "null", 1);
  AudioEngine::end();
  AudioEngine* audio = AudioEngine::getInstance();
  EXPECT_STREQ(audio->getBackend()->name(), "null");
  EXPECT_TRUE(audio->isMuted());
  AudioEngine::end();
  unsetenv("SEABRISK_AUDIO");
}

}  // namespace
}  // namespace engine
