// Every shell test writes its user defaults, save file and logs into a fresh folder, and reads
// the built game's resources (the screens' layouts and art).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"

namespace {

class ShellEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("seabrisk_shell_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setWritablePath(dir_.string() + "/");
    fu->setResourceRoot(std::string(SEABRISK_RESOURCES_DIR) + "/..");
    fu->setSearchPaths({"Resources"});
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace
