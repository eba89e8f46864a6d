// Every shell test writes its user defaults, save file and logs into a fresh folder.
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
    engine::FileUtils::getInstance()->setWritablePath(dir_.string() + "/");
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
