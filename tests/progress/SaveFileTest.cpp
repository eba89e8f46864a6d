// The sealed save file: round trip, layout, failure rules and the device binding.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "progress/EncryptBuf.h"
#include "progress/SaveFormat.h"
#include "progress/User.h"

namespace fs = std::filesystem;

namespace {

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/seabrisk-save-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    saved_ = User::hooks();
    User::hooks().deviceId = [this] { return device_; };
    User::hooks().ladderRungs = [] { return std::vector<int>{0, 1, 2}; };
    User::hooks().messageBox = [this](const std::string& m, const std::string& t) {
      messages_.push_back(m);
      titles_.push_back(t);
    };
    User::hooks().periodicSave = nullptr;
  }
  void TearDown() override {
    User::hooks() = saved_;
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    fs::remove_all(dir_);
  }
  std::string path() const { return User::saveFilePath(); }
  engine::ValueMap readFile() const { return engine::readPlistFile(path()); }
  void writeFile(const engine::ValueMap& m) {
    ASSERT_TRUE(engine::writePlistFile(engine::Value(m), path()));
  }

  std::string dir_, oldWritable_;
  std::string device_ = "device-A";
  UserHooks saved_;
  std::vector<std::string> messages_, titles_;
};

void fillRecord(User& u) {
  u.addGold(123456789012LL - u.getGold(), true);
  u.addExp(987654321);
  u.addPearl(4321, false);
  u.setPersonalGoldWarehouseGlobal(-12.5f);
  u.addPersonalPearlWarehouseGlobal(41.25f);
  u.setLevel(17);
  u.setMaxCannonLevel(250);
  u.taskGoldPools[0] = 1.5f;
  u.taskGoldPools[1] = -2.25f;
  u.taskGoldPools[2] = 3000.0f;
  u.setFreeBaozouCount(4);
  MissionEntity m;
  m.missionType = 1;
  m.stageId = 3;
  m.fishCount = 12;
  m.rewardGold = 900;
  m.missionProgress = 5;
  u.missionMap[1] = m;
  u.missionDate = "07_14";
  u.sceneMap[3] = 1767225600;
  u.sceneMap[5] = -1;
  u.cannonMap[1] = 1;
}

void expectSameRecord(const User& a, const User& b) {
  EXPECT_EQ(a.getGold(), b.getGold());
  EXPECT_EQ(a.getExp(), b.getExp());
  EXPECT_EQ(a.getPearl(), b.getPearl());
  EXPECT_FLOAT_EQ(a.getPersonalGoldWarehouseGlobal(), b.getPersonalGoldWarehouseGlobal());
  EXPECT_FLOAT_EQ(a.getPersonalPearlWarehouseGlobal(), b.getPersonalPearlWarehouseGlobal());
  EXPECT_EQ(a.getLevel(), b.getLevel());
  EXPECT_EQ(a.getMaxCannonLevel(), b.getMaxCannonLevel());
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a.taskGoldPools[i], b.taskGoldPools[i]);
  EXPECT_EQ(a.getFreeBaozouCount(), b.getFreeBaozouCount());
  EXPECT_EQ(a.missionMap, b.missionMap);
  EXPECT_EQ(a.missionDate, b.missionDate);
  EXPECT_EQ(a.sceneMap, b.sceneMap);
  EXPECT_EQ(a.cannonMap, b.cannonMap);
}

TEST_F(SaveFile, RoundTripKeepsEverySavedField) {
  User a;
  fillRecord(a);
  a.setMinCannonLevel(20);
  a.setFireCount(77);
  a.dailyRewardChecked = true;
  a.saveFileToDisk();

  User b;
  ASSERT_TRUE(b.loadFileFromDisk());
  expectSameRecord(a, b);
  EXPECT_TRUE(messages_.empty());
  // Unsaved fields start afresh.
  EXPECT_EQ(b.getMinCannonLevel(), 0);
  EXPECT_EQ(b.getFireCount(), 0);
  EXPECT_FALSE(b.dailyRewardChecked);
  // No temporary file is left beside the save.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SaveFile, LayoutHasEveryKeySealed) {
  User u;
  fillRecord(u);
  u.saveFileToDisk();
  engine::ValueMap m = readFile();
  struct Key {
    const char* name;
    size_t sealedLen;
  } keys[] = {{"gold", 40},
              {"exp", 40},
              {"pearl", 40},
              {"personalGoldWarehouseGlobal", 36},
              {"personalPearlWarehouseGlobal", 36},
              {"level", 36},
              {"maxcannonlevel", 36},
              {"taskGoldPool0", 36},
              {"taskGoldPool1", 36},
              {"taskGoldPool2", 36},
              {"freebaozoucount", 36},
              {"mission_date", 36}};  // "07_14": 5 bytes, 26 sealed
  for (const auto& k : keys) {
    ASSERT_EQ(engine::valueAt(m, k.name).getType(), engine::Value::Type::STRING) << k.name;
    EXPECT_EQ(engine::valueAt(m, k.name).asString().size(), k.sealedLen) << k.name;
  }
  EXPECT_EQ(EncryptBuf::Decrypt(engine::valueAt(m, "exe32").asString()),
            "device-A" + std::string(SaveFormat::kIdentitySuffix));
  EXPECT_EQ(MissionEntity::mapFromJson(EncryptBuf::Decrypt(engine::valueAt(m, "mission").asString())),
            u.missionMap);
  const auto& scenes = engine::valueAt(m, "sceneMapDic").asValueMap();
  EXPECT_EQ(scenes.size(), 30u);
  int stamp = 0;
  EXPECT_EQ(EncryptBuf::Decrypt<int>(engine::valueAt(scenes, "3").asString(), stamp), 1767225600);
  const auto& cannons = engine::valueAt(m, "cannonMapDic").asValueMap();
  EXPECT_EQ(cannons.size(), 3u);
}

TEST_F(SaveFile, NoFileOrUnreadableFileKeepsStartValuesSilently) {
  User u;
  EXPECT_FALSE(u.loadFileFromDisk());
  for (const char* content : {"", "not a plist", "<?xml version=\"1.0\"?><plist><dict><key>gold"}) {
    {
      FILE* f = std::fopen(path().c_str(), "wb");
      std::fputs(content, f);
      std::fclose(f);
    }
    User v;
    EXPECT_FALSE(v.loadFileFromDisk()) << content;
    EXPECT_EQ(v.getGold(), 200);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SaveFile, ForeignOrDamagedIdentityIsRefused) {
  User a;
  fillRecord(a);
  a.saveFileToDisk();
  engine::ValueMap good = readFile();

  struct Case {
    const char* what;
    std::function<void(engine::ValueMap&)> change;
  } cases[] = {
      {"another device", [](engine::ValueMap& m) {
         m["exe32"] = engine::Value(EncryptBuf::Encrypt("device-B" + std::string(SaveFormat::kIdentitySuffix)));
       }},
      {"missing identity", [](engine::ValueMap& m) { m.erase("exe32"); }},
      {"identity without the suffix", [](engine::ValueMap& m) {
         m["exe32"] = engine::Value(EncryptBuf::Encrypt(std::string("device-A")));
       }},
      {"damaged identity seal", [](engine::ValueMap& m) {
         std::string raw;
         EncryptBuf::base64Decode(m["exe32"].asString(), raw);
         raw[3] ^= 1;
         m["exe32"] = engine::Value(EncryptBuf::base64Encode(raw));
       }},
  };
  for (const auto& c : cases) {
    engine::ValueMap m = good;
    c.change(m);
    writeFile(m);
    messages_.clear();
    titles_.clear();
    User u;
    EXPECT_FALSE(u.loadFileFromDisk()) << c.what;
    ASSERT_EQ(messages_.size(), 1u) << c.what;
    EXPECT_EQ(messages_[0], "存档不合法!");
    EXPECT_EQ(titles_[0], "");
    EXPECT_EQ(u.getGold(), 200) << c.what;
    EXPECT_EQ(u.getPearl(), 50) << c.what;
    EXPECT_EQ(u.getLevel(), 1) << c.what;
  }

  // The same file read on the device that wrote it loads.
  writeFile(good);
  User back;
  EXPECT_TRUE(back.loadFileFromDisk());
  EXPECT_EQ(back.getGold(), a.getGold());
}

TEST_F(SaveFile, MissingKeysTakeDefaultsAndFailedValuesReadZero) {
  User a;
  fillRecord(a);
  a.saveFileToDisk();
  engine::ValueMap m = readFile();
  for (const char* k : {"gold", "pearl", "level", "personalGoldWarehouseGlobal", "taskGoldPool1",
                        "freebaozoucount", "mission", "mission_date", "sceneMapDic", "cannonMapDic"})
    m.erase(k);
  std::string raw;
  EncryptBuf::base64Decode(m["exp"].asString(), raw);
  raw[0] ^= 0x40;  // digest byte
  m["exp"] = engine::Value(EncryptBuf::base64Encode(raw));
  m["maxcannonlevel"] = engine::Value("@@not base64@@");
  m["taskGoldPool2"] = engine::Value(EncryptBuf::EncryptNumber<long long>(5));  // wrong width
  writeFile(m);

  User b;
  b.missionMap[0] = MissionEntity();
  b.missionDate = "01_01";
  ASSERT_TRUE(b.loadFileFromDisk());
  EXPECT_EQ(b.getGold(), 200);
  EXPECT_EQ(b.getPearl(), 50);
  EXPECT_EQ(b.getLevel(), 1);
  EXPECT_FLOAT_EQ(b.getPersonalGoldWarehouseGlobal(), -1000.0f);
  EXPECT_FLOAT_EQ(b.taskGoldPools[1], 100.0f);
  EXPECT_EQ(b.getFreeBaozouCount(), 1);
  EXPECT_EQ(b.getExp(), 0) << "a failed value reads 0, not its default";
  EXPECT_EQ(b.getMaxCannonLevel(), 0);
  EXPECT_FLOAT_EQ(b.taskGoldPools[2], 0.0f);
  EXPECT_FLOAT_EQ(b.taskGoldPools[0], 1.5f);
  EXPECT_FLOAT_EQ(b.getPersonalPearlWarehouseGlobal(), a.getPersonalPearlWarehouseGlobal());
  // Absent mission keys leave missions and date as they were.
  EXPECT_EQ(b.missionMap.size(), 1u);
  EXPECT_EQ(b.missionDate, "01_01");
  EXPECT_EQ(b.sceneMap.size(), 30u);
  EXPECT_EQ(b.sceneMap[0], -1);
  EXPECT_EQ(b.cannonMap, (std::map<int, int>{{0, 1}, {1, 0}, {2, 0}}));
}

TEST_F(SaveFile, FailedMissionsReadAsNoneAndAnotherDay) {
  User a;
  fillRecord(a);
  a.saveFileToDisk();
  engine::ValueMap m = readFile();
  for (const char* k : {"mission", "mission_date"}) {
    std::string raw;
    EncryptBuf::base64Decode(m[k].asString(), raw);
    raw[raw.size() - 1] ^= 0x10;
    m[k] = engine::Value(EncryptBuf::base64Encode(raw));
  }
  writeFile(m);
  User b;
  b.missionMap[2] = MissionEntity();
  ASSERT_TRUE(b.loadFileFromDisk());
  EXPECT_TRUE(b.missionMap.empty());
  EXPECT_TRUE(b.missionDate.empty());
}

TEST_F(SaveFile, PartialSceneMapLeavesOtherScenesOutOfBothLists) {
  User a;
  a.saveFileToDisk();
  engine::ValueMap m = readFile();
  engine::ValueMap scenes;
  scenes["0"] = engine::Value(EncryptBuf::EncryptNumber(-1));
  scenes["1"] = engine::Value(EncryptBuf::EncryptNumber(0));
  scenes["12"] = engine::Value(EncryptBuf::EncryptNumber<long long>(3));  // not 4 bytes: stamp 0
  m["sceneMapDic"] = engine::Value(scenes);
  writeFile(m);
  User b;
  ASSERT_TRUE(b.loadFileFromDisk());
  EXPECT_EQ(b.sceneMap, (std::map<int, int>{{0, -1}, {1, 0}, {12, 0}}));
  EXPECT_EQ(b.getUnlockSceneIds(), std::vector<int>{0});
  EXPECT_EQ(b.getLockSceneIds(), (std::vector<int>{1, 12}));
}

TEST_F(SaveFile, FreeRampageCountIsSavedAtOnce) {
  User a;
  ASSERT_FALSE(fs::exists(path()));
  a.setFreeBaozouCount(3);
  ASSERT_TRUE(fs::exists(path()));
  User b;
  ASSERT_TRUE(b.loadFileFromDisk());
  EXPECT_EQ(b.getFreeBaozouCount(), 3);
}

// A child writes the save in a loop and is killed at a random moment after its first save.
// Each save holds one consistent generation (gold G, exp 2G, pearl G + 7, with G unique to the
// round); after every kill the file must load on this device with one whole generation of this
// round, never a refusal.
TEST_F(SaveFile, KilledWhileSavingLeavesAWholeFile) {
  std::mt19937 rng(12345);
  const int kKills = 300;
  for (int round = 0; round < kKills; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const long long base = (round + 1) * 1000000LL;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      User u;
      for (long long k = 1;; ++k) {
        long long gold = base + k;
        u.addGold(gold - u.getGold(), true);
        u.addExp(2 * gold - u.getExp());
        u.addPearl(gold + 7 - u.getPearl(), false);
        u.saveFileToDisk();
        if (k == 1) {
          char c = 1;
          if (write(ready[1], &c, 1) != 1) _exit(1);
        }
      }
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child made no first save";
    close(ready[0]);
    usleep(rng() % 4000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    User back;
    ASSERT_TRUE(back.loadFileFromDisk()) << "round " << round;
    long long g = back.getGold();
    EXPECT_GT(g, base) << "round " << round;
    EXPECT_LT(g, base + 1000000) << "round " << round;
    EXPECT_EQ(back.getExp(), 2 * g) << "round " << round;
    EXPECT_EQ(back.getPearl(), g + 7) << "round " << round;
    ASSERT_TRUE(messages_.empty()) << "refused in round " << round;
  }
}

}  // namespace

// The real device identity of the desktop host and the real message box: a file carried to
// another device is refused there and the player starts over.
#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/platform/MessageBox.h"

namespace {

TEST(SaveFileDevices, CopiedToAnotherDeviceIsRefused) {
  UserHooks saved = User::hooks();
  User::hooks().periodicSave = nullptr;
  User::hooks().ladderRungs = [] { return std::vector<int>{0, 1}; };
  std::string oldWritable = engine::FileUtils::getInstance()->getWritablePath();
  char ta[] = "/tmp/seabrisk-devA-XXXXXX", tb[] = "/tmp/seabrisk-devB-XXXXXX";
  std::string a = std::string(mkdtemp(ta)) + "/", b = std::string(mkdtemp(tb)) + "/";
  DesktopHostBridge deviceA(a), deviceB(b);
  ASSERT_NE(deviceA.deviceId(), deviceB.deviceId());

  HostBridge::setCurrent(&deviceA);
  engine::FileUtils::getInstance()->setWritablePath(a);
  {
    User u;
    u.addGold(99999, false);
    u.saveFileToDisk();
    User same;
    EXPECT_TRUE(same.loadFileFromDisk());
    EXPECT_EQ(same.getGold(), 100199);
  }
  fs::copy_file(a + "cundang.plist", b + "cundang.plist");

  HostBridge::setCurrent(&deviceB);
  engine::FileUtils::getInstance()->setWritablePath(b);
  engine::MessageBox::clearRecorded();
  User other;
  EXPECT_FALSE(other.loadFileFromDisk());
  ASSERT_EQ(engine::MessageBox::recorded().size(), 1u);
  EXPECT_EQ(engine::MessageBox::recorded()[0].message, "存档不合法!");
  EXPECT_EQ(engine::MessageBox::recorded()[0].title, "");
  EXPECT_EQ(other.getGold(), 200);
  EXPECT_EQ(other.getPearl(), 50);
  // The next save binds the file to this device.
  other.saveFileToDisk();
  User again;
  EXPECT_TRUE(again.loadFileFromDisk());

  HostBridge::setCurrent(nullptr);
  engine::FileUtils::getInstance()->setWritablePath(oldWritable);
  User::hooks() = saved;
  fs::remove_all(a);
  fs::remove_all(b);
}

}  // namespace
