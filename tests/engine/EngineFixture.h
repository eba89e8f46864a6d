// A fresh engine per test: the director reset, a manual clock at 25 frames a second, a
// running scene, and a temporary writable directory.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

namespace enginetest {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "seabrisk-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = engine::Director::getInstance();
    director->reset();
    director->setClock(&clock);
    director->setAnimationInterval(0.04);
    engine::FileUtils::getInstance()->setWritablePath(tmp.path());
    engine::UserDefault::purgeForTests();
    scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop();  // enters the scene; this first frame has dt 0
  }
  void TearDown() override {
    director->reset();
    engine::NotificationCenter::getInstance()->removeEverything();
    engine::UserDefault::purgeForTests();
    engine::FileUtils::getInstance()->setWritablePath("");
  }
  void frames(int n) { director->runFrames(clock, n); }

  TempDir tmp;
  engine::ManualClock clock;
  engine::Director* director = nullptr;
  engine::Scene* scene = nullptr;  // owned by the director
};

}  // namespace enginetest
