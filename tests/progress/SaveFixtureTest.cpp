// The committed save of tests/progress/fixtures/save-v1 (a "cundang.plist" and the desktop
// device id beside it, both written by the game) must keep loading with the values it was made
// with: saves already on players' disks stay readable whatever changes in the sealing code.
//
// To write the fixture again (only when the format itself deliberately changes):
//   SEABRISK_WRITE_SAVE_FIXTURE=tests/progress/fixtures/save-v1 build/tests/test_progress
//     --gtest_filter='SaveFixture.*Write' --gtest_also_run_disabled_tests
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "progress/Told.h"
#include "progress/User.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// SEABRISK_SAVE_FIXTURE names another folder written by DISABLED_Write: a save written by the
// ARM64 build, loaded here by the native one (tests/portable/save-across.sh).
const char* const kCommittedFixtureDir = SEABRISK_SOURCE_DIR "/tests/progress/fixtures/save-v1";
const char* const kFixtureDir = std::getenv("SEABRISK_SAVE_FIXTURE") ? std::getenv("SEABRISK_SAVE_FIXTURE")
                                                                      : kCommittedFixtureDir;

// The record the fixture holds.
struct Known {
  long long gold = 987654321;
  long long exp = 4242424;
  long long pearl = 1234;
  int level = 23;
  int maxCannon = 500;
  float goldWarehouse = -321.5f;
  float pearlWarehouse = 17.25f;
  float pools[3] = {101.5f, 250.0f, 3.75f};
  int freeBaozou = 2;
  std::string missionDate = "12_25";
  std::map<int, int> scenes{{0, -1}, {1, -1}, {2, 1766620800}, {3, 0}, {4, 0}, {5, -1}, {6, 0}};
  std::map<int, int> cannons{{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}};
  std::map<int, MissionEntity> missions() const {
    std::map<int, MissionEntity> m;
    for (int t = 0; t < 3; ++t) {
      MissionEntity e;
      e.missionType = t;
      e.stageId = t + 1;
      e.fishPreIndex = 10 + t;
      e.fishCount = 20 + t;
      e.rewardGold = 1000 * (t + 1);
      e.missionProgress = 5 * t;
      e.isLocked = t == 2 ? 1 : 0;
      e.hasGetGold = t == 1 ? 1 : 0;
      e.fishType = 3 + t;
      m[t] = e;
    }
    return m;
  }
};

class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/seabrisk-fixture-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    userHooks_.periodicSave = nullptr;
    userHooks_.ladderRungs = [] { return std::vector<int>{0, 1, 2, 3, 4}; };
  }
  void TearDown() override {
    HostBridge::setCurrent(nullptr);
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    User::setHooks(nullptr);
    fs::remove_all(dir_);
  }
  // The desktop host on `dir` as the device, its writable folder the same `dir`.
  void useDevice(const std::string& dir) {
    bridge_ = std::make_unique<DesktopHostBridge>(dir);
    HostBridge::setCurrent(bridge_.get());
    engine::FileUtils::getInstance()->setWritablePath(dir);
  }

  std::string dir_, oldWritable_;
  UserHooks userHooks_;
  std::unique_ptr<DesktopHostBridge> bridge_;
};

TEST_F(SaveFixture, CommittedSaveLoadsWithItsValues) {
  for (const char* f : {"cundang.plist", "device_id"})
    fs::copy_file(std::string(kFixtureDir) + "/" + f, dir_ + f);
  useDevice(dir_);
  engine::MessageBox::clearRecorded();

  User u;
  ASSERT_TRUE(u.loadFileFromDisk());
  EXPECT_TRUE(engine::MessageBox::recorded().empty());
  Known k;
  EXPECT_EQ(u.getGold(), k.gold);
  EXPECT_EQ(u.getExp(), k.exp);
  EXPECT_EQ(u.getPearl(), k.pearl);
  EXPECT_EQ(u.getLevel(), k.level);
  EXPECT_EQ(u.getMaxCannonLevel(), k.maxCannon);
  EXPECT_EQ(u.getPersonalGoldWarehouseGlobal(), k.goldWarehouse);
  EXPECT_EQ(u.getPersonalPearlWarehouseGlobal(), k.pearlWarehouse);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(u.taskGoldPools[i], k.pools[i]) << "pool " << i;
  EXPECT_EQ(u.getFreeBaozouCount(), k.freeBaozou);
  EXPECT_EQ(u.missionDate, k.missionDate);
  EXPECT_EQ(u.sceneMap, k.scenes);
  EXPECT_EQ(u.cannonMap, k.cannons);
  EXPECT_EQ(u.missionMap, k.missions());
}

// The fixture is bound to its device id. With the id file lost the copy beside the backup
// brings it back; with both lost the save is another device's, and the player is told in plain
// words which file is gone and where the old save now is.
TEST_F(SaveFixture, ALostDeviceIdFileIsFoundAgainOrToldAbout) {
  struct Case {
    const char* name;
    const char* idFile;  // what device_id holds; null: no file
    bool copy;           // the fixture's id as device_id.bak
    bool loads;
  } cases[] = {
      {"file missing, copy kept", nullptr, true, true},
      {"file emptied, copy kept", "", true, true},
      {"file malformed, copy kept", "zz\n", true, true},
      {"file and copy missing", nullptr, false, false},
      {"file malformed, no copy", "zz\n", false, false},
  };
  const std::string fixtureId = [] {
    std::ifstream in(std::string(kFixtureDir) + "/device_id");
    std::string id;
    std::getline(in, id);
    return id;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    fs::copy_file(std::string(kFixtureDir) + "/cundang.plist", dir_ + "cundang.plist");
    if (c.idFile) std::ofstream(dir_ + "device_id") << c.idFile;
    if (c.copy) std::ofstream(dir_ + "device_id.bak") << fixtureId << "\n";
    useDevice(dir_);
    Told told;  // through the engine's message box
    told.clear();
    User u;
    EXPECT_EQ(u.loadFileFromDisk(), c.loads);
    Known k;
    if (c.loads) {
      EXPECT_EQ(u.getGold(), k.gold);
      EXPECT_EQ(u.getLevel(), k.level);
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    EXPECT_EQ(u.getGold(), 200);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(dir_ + "device_id"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(dir_), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find(User::kRefusedMessage), std::string::npos) << "not the bare refusal: " << told[0];
    // The old save is kept under the name the message gives, byte for byte.
    std::string kept;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("cundang.plist.damaged-", 0) == 0) kept = e.path().filename().string();
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(told[0].find(kept), std::string::npos) << told[0];
    EXPECT_EQ(readAll(dir_ + kept), readAll(std::string(kFixtureDir) + "/cundang.plist"));
  }
}

TEST_F(SaveFixture, DISABLED_Write) {
  const char* out = std::getenv("SEABRISK_WRITE_SAVE_FIXTURE");
  if (!out) GTEST_SKIP() << "set SEABRISK_WRITE_SAVE_FIXTURE to the fixture folder";
  useDevice(dir_);
  Known k;
  User u;
  u.addGold(k.gold - u.getGold(), true);
  u.addExp(k.exp);
  u.addPearl(k.pearl - u.getPearl());
  u.setLevel(k.level);
  u.setMaxCannonLevel(k.maxCannon);
  u.setPersonalGoldWarehouseGlobal(k.goldWarehouse);
  u.clearPersonalPearlWarehouseGlobal();
  u.addPersonalPearlWarehouseGlobal(k.pearlWarehouse - u.getPersonalPearlWarehouseGlobal());
  for (int i = 0; i < 3; ++i) u.taskGoldPools[i] = k.pools[i];
  u.missionDate = k.missionDate;
  u.sceneMap = k.scenes;
  u.cannonMap = k.cannons;
  u.missionMap = k.missions();
  u.setFreeBaozouCount(k.freeBaozou);  // writes the file
  fs::create_directories(out);
  for (const char* f : {"cundang.plist", "device_id"})
    fs::copy_file(dir_ + f, std::string(out) + "/" + f, fs::copy_options::overwrite_existing);
}

}  // namespace
