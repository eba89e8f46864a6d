// Linked into every test program: the tests never see the real user's configuration or data
// (a server named in ~/.config/seabrisk/settings.conf would change where they send requests),
// their configuration names a server port that nothing listens on (a server someone runs on the
// default port must not answer them; tests that want one start their own and override), and
// the engine's random source starts from a fixed seed that is printed, so a statistical bound
// that fails can be replayed with SEABRISK_TEST_SEED=N.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Random.h"

namespace {

const uint32_t kDefaultSeed = 20261225;

// Before main: every later read of the environment (settings, the writable folder) sees these.
// A fresh-process child of a test inherits its parent's folder.
struct PrivateFolders {
  PrivateFolders() {
    if (std::getenv("SEABRISK_TEST_ROOT")) return;
    char tmpl[] = "/tmp/seabrisk-test-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    std::filesystem::create_directories(root + "/config/seabrisk");
    std::filesystem::create_directories(root + "/data");
    std::ofstream(root + "/config/seabrisk/settings.conf")
        << "[Server]\nSERVER_URL = http://127.0.0.1:1/\nRESOURCE_URL = http://127.0.0.1:1/img/\n";
    setenv("SEABRISK_TEST_ROOT", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    owner = getpid();
  }
  ~PrivateFolders() {
    if (root.empty() || getpid() != owner) return;  // a forked child leaves the folder be
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
  pid_t owner = 0;
};
PrivateFolders g_folders;

class SeededEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    uint32_t seed = kDefaultSeed;
    if (const char* s = std::getenv("SEABRISK_TEST_SEED")) seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    engine::Random::seed(seed);
    std::printf("test seed %u (SEABRISK_TEST_SEED=%u replays it); config and data in %s\n", seed, seed,
                std::getenv("SEABRISK_TEST_ROOT") ? std::getenv("SEABRISK_TEST_ROOT") : "(unset)");
  }
};

const auto* const g_seeded = ::testing::AddGlobalTestEnvironment(new SeededEnvironment);

}  // namespace
