// A player record in a temporary folder, clean play flags, and a plain sea of fish records.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "fish/Fish.h"
#include "fish/SeaTotals.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "play/Bullet.h"
#include "shooting/CatchSea.h"

// Backs shooting tests with a sea held in plain maps and a player reset before each test. Tests
// fill the sea through add(), the CatchSea overrides read it back, and red marks, kills and the
// pearl label land in public members for the test to check. A kill takes the fish out of the live
// map only; its record, position and size stay. The fixture works in its own writable folder with
// its own user hooks, and undoes both at the end.
class PlainSea : public CatchSea {
 public:
  Fish& add(int id, int value, engine::Vec2 pos, int task = -1, engine::Size size = {100, 60}) {
    auto f = std::make_unique<Fish>();
    f->id = id;
    f->value = value;
    f->fishTaskType = task;
    pos_[id] = pos;
    size_[id] = size;
    Fish& ref = *f;
    fish_[id] = f.get();
    // Ownership stays here until the sea goes, so the returned reference is still valid after
    // killFish() erases the id.
    own_.push_back(std::move(f));
    return ref;
  }
  const std::map<unsigned int, Fish*>& liveFish() const override { return fish_; }
  engine::Vec2 position(const Fish& f) const override { return pos_.at(f.id); }
  engine::Size contentSize(const Fish& f) const override { return size_.at(f.id); }
  float rotation(const Fish&) const override { return 0; }
  engine::Rect boundingBox(const Fish& f) const override {
    engine::Vec2 p = pos_.at(f.id);
    engine::Size s = size_.at(f.id);
    // The position is the centre: a 100 by 60 fish at (200, 100) gets the box (150, 70, 100, 60).
    return engine::Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
  }
  void setColorRed(Fish& f) override { red.push_back(f.id); }
  void setPearlLabel(Fish&, int v) override { pearlLabel = v; }
  void killFish(int id, Bullet&) override {
    killed.push_back(id);
    fish_.erase(id);  // as the fish layer does
  }
  // Summed afresh from the records on each ask, so tests may change a record after adding it.
  const SeaTotals* totals() const override {
    if (!offerTotals) return nullptr;
    totals_.clear();
    for (const auto& kv : fish_) totals_.add(*kv.second);
    return &totals_;
  }
  std::vector<int> killed, red;
  int pearlLabel = -1;
  bool offerTotals = false;  // the decision reads totals() instead of walking

 private:
  std::map<unsigned int, Fish*> fish_;
  std::map<int, engine::Vec2> pos_;
  std::map<int, engine::Size> size_;
  std::vector<std::unique_ptr<Fish>> own_;
  mutable SeaTotals totals_;
};

class ShootingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/seabrisk-shoot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    userHooks_.deviceId = [] { return std::string("shooting-test"); };
    userHooks_.periodicSave = nullptr;
    user()->resetToStartValues();
    GameStatus::getInstance()->clean();
  }
  void TearDown() override {
    GameStatus::getInstance()->clean();
    // Detached while userHooks_, a member of this fixture, still exists.
    User::setHooks(nullptr);
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    std::filesystem::remove_all(dir_);
  }
  static User* user() { return User::sharedUser(); }
  // Reaches the target by a difference: holding 500 and asking for 200 adds -300.
  static void setGold(long long g) { user()->addGold(g - user()->getGold(), true); }
  static void setPearl(long long p) { user()->addPearl(p - user()->getPearl()); }

  std::string dir_, oldWritable_;
  UserHooks userHooks_;
};
