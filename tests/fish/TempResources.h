// A temporary resource folder on the engine's real search paths, removed afterwards.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"

// Makes an empty folder, unique to the process and instance, the engine's sole search path, and on
// destruction puts the earlier paths back and deletes the folder. Overlapping instances must end
// in reverse order, since each restores the paths it found.
class TempResources {
 public:
  TempResources() {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("seabrisk_data_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    auto* fu = engine::FileUtils::getInstance();
    savedPaths_ = fu->getSearchPaths();
    fu->setSearchPaths({dir_.string() + "/"});
  }
  ~TempResources() {
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    // With the error code passed in, a filesystem error during removal does not throw out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> savedPaths_;
};
