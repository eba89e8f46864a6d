// The sealed save file: round trip, layout, failure rules and the device binding.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <random>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "progress/EncryptBuf.h"
#include "progress/SaveFormat.h"
#include "progress/SaveStore.h"
#include "progress/Told.h"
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
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    userHooks_.deviceId = [this] { return device_; };
    userHooks_.ladderRungs = [] { return std::vector<int>{0, 1, 2}; };
    engine::MessageBox::clearRecorded();
    userHooks_.periodicSave = nullptr;
  }
  void TearDown() override {
    User::setHooks(nullptr);
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    fs::remove_all(dir_);
  }
  std::string path() const { return User::saveFilePath(); }
  engine::ValueMap readFile() const { return engine::readPlistFile(path()); }
  void writeFile(const engine::ValueMap& m) {
    ASSERT_TRUE(engine::writePlistFile(engine::Value(m), path()));
  }
  void dropBackup() { fs::remove(path() + ".bak"); }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void spit(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string dir_, oldWritable_;
  std::string device_ = "device-A";
  UserHooks userHooks_;
  Told messages_{false}, titles_{true};  // through the engine's message box
};

// Fills a record with values that differ from the start values, so a field lost on the way cannot
// pass by falling back to its default.
void fillRecord(User& u) {
  // addGold takes a difference, so the current amount is subtracted to land on an exact total. The
  // total does not fit in 32 bits, which would expose a narrowed field.
  u.addGold(123456789012LL - u.getGold(), true);
  u.addExp(987654321);
  u.addPearl(4321, false);
  u.setPersonalGoldWarehouseGlobal(-12.5f);
  // This adds to the start value instead of setting it, so comparisons use the other record and
  // not 41.25.
  u.addPersonalPearlWarehouseGlobal(41.25f);
  u.setLevel(17);
  u.setMaxCannonLevel(250);
  u.taskGoldPools[0] = 1.5f;
  u.taskGoldPools[1] = -2.25f;
  u.taskGoldPools[2] = 3000.0f;
  // This setter saves at once, so a file holding the half-filled record exists from here on. The
  // caller's own save then turns that file into the backup.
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

// Compares the fields that are written to disk. Fields that start afresh on loading, such as the
// fire count, are left to the round trip test.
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
  // No temporary file is left beside the save and its backup.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The backup exists after one explicit save because fillRecord already caused an earlier one
  // through setFreeBaozouCount.
  EXPECT_EQ(names, (std::vector<std::string>{"cundang.plist", "cundang.plist.bak"}));
}

TEST_F(SaveFile, LayoutHasEveryKeySealed) {
  User u;
  fillRecord(u);
  u.saveFileToDisk();
  engine::ValueMap m = readFile();
  // Base64 writes four characters for every started group of three bytes: the 26 sealed bytes of
  // the date make nine groups and 36 characters. The three wide numbers need one more group, hence
  // 40.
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
  // The identity is the device id followed by a fixed suffix, sealed like the other values.
  // Loading compares it with the current device.
  EXPECT_EQ(EncryptBuf::Decrypt(engine::valueAt(m, "exe32").asString()),
            "device-A" + std::string(SaveFormat::kIdentitySuffix));
  EXPECT_EQ(MissionEntity::mapFromJson(EncryptBuf::Decrypt(engine::valueAt(m, "mission").asString())),
            u.missionMap);
  const auto& scenes = engine::valueAt(m, "sceneMapDic").asValueMap();
  // The record set two scenes, yet all thirty are written, so the file does not depend on which
  // ones were touched.
  EXPECT_EQ(scenes.size(), 30u);
  int stamp = 0;
  EXPECT_EQ(EncryptBuf::Decrypt<int>(engine::valueAt(scenes, "3").asString(), stamp), 1767225600);
  const auto& cannons = engine::valueAt(m, "cannonMapDic").asValueMap();
  EXPECT_EQ(cannons.size(), 3u);
}

TEST_F(SaveFile, NoFileKeepsStartValuesSilently) {
  User u;
  EXPECT_FALSE(u.loadFileFromDisk());
  EXPECT_EQ(u.getGold(), 200);
  EXPECT_TRUE(messages_.empty());
}

// Without a backup to fall back on, an unreadable file gives the start values; the file itself
// is kept aside byte for byte and the player is told where, once.
TEST_F(SaveFile, UnreadableFileIsKeptAsideAndReported) {
  // Covers a file without content, one that is not a property list and one cut off inside a tag.
  for (const char* content : {"", "not a plist", "<?xml version=\"1.0\"?><plist><dict><key>gold"}) {
    {
      FILE* f = std::fopen(path().c_str(), "wb");
      std::fputs(content, f);
      std::fclose(f);
    }
    messages_.clear();
    User v;
    EXPECT_FALSE(v.loadFileFromDisk()) << content;
    EXPECT_EQ(v.getGold(), 200);
    EXPECT_FALSE(fs::exists(path())) << content;
    std::vector<std::string> kept = SaveStore(dir_).damagedCopies(path());
    ASSERT_FALSE(kept.empty()) << content;
    // The list runs from oldest to newest, so the last entry is the copy made by this pass;
    // earlier passes left theirs in the same folder.
    EXPECT_EQ(slurp(kept.back()), content);
    ASSERT_EQ(messages_.size(), 1u) << content;
    EXPECT_NE(messages_[0].find(fs::path(kept.back()).filename().string()), std::string::npos)
        << messages_[0];
  }
}

TEST_F(SaveFile, ForeignOrDamagedIdentityIsRefusedWithoutABackup) {
  User a;
  fillRecord(a);
  a.saveFileToDisk();
  // The intact map is read once, and each case changes its own copy, so the damage does not add
  // up.
  engine::ValueMap good = readFile();
  dropBackup();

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
         // The byte is flipped in the decoded data and encoded again, so the text stays valid
         // base64 and the seal itself has to catch the change.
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
    // A refused file must leave nothing behind: gold 200, pearl 50 and level 1 are the start
    // values, not a mixture with the file's values.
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

// Separates two cases. A key that is absent gives the field its default, while a key whose value
// fails to open gives 0. Neither makes the load fail as long as the identity is good.
TEST_F(SaveFile, MissingKeysTakeDefaultsAndFailedValuesReadZeroWithoutABackup) {
  User a;
  fillRecord(a);
  a.saveFileToDisk();
  dropBackup();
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
  // Set before loading so that "left as it was" can be told from "cleared"; with empty fields both
  // outcomes would look alike.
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
  // Without a stored map the first rung is owned and the other two are not.
  EXPECT_EQ(b.cannonMap, (std::map<int, int>{{0, 1}, {1, 0}, {2, 0}}));
}

TEST_F(SaveFile, FailedMissionsReadAsNoneAndAnotherDayWithoutABackup) {
  User a;
  fillRecord(a);
  a.saveFileToDisk();
  dropBackup();
  engine::ValueMap m = readFile();
  for (const char* k : {"mission", "mission_date"}) {
    std::string raw;
    EncryptBuf::base64Decode(m[k].asString(), raw);
    // Damages the far end of the sealed bytes, whereas the previous test hits the digest at the
    // front.
    raw[raw.size() - 1] ^= 0x10;
    m[k] = engine::Value(EncryptBuf::base64Encode(raw));
  }
  writeFile(m);
  User b;
  // Planted so that the load has something to clear: a mission value that fails empties the map,
  // while an absent one would leave this entry.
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
  // Just the three stored scenes appear; the others are not filled in. A stamp of -1 counts as
  // unlocked, and 0 as locked, so scene 12 with its unreadable stamp lands in the locked list.
  EXPECT_EQ(b.sceneMap, (std::map<int, int>{{0, -1}, {1, 0}, {12, 0}}));
  EXPECT_EQ(b.getUnlockSceneIds(), std::vector<int>{0});
  EXPECT_EQ(b.getLockSceneIds(), (std::vector<int>{1, 12}));
}

TEST_F(SaveFile, FreeRampageCountIsSavedAtOnce) {
  User a;
  ASSERT_FALSE(fs::exists(path()));
  // No explicit save follows, so the file checked next can come from the setter alone.
  a.setFreeBaozouCount(3);
  ASSERT_TRUE(fs::exists(path()));
  User b;
  ASSERT_TRUE(b.loadFileFromDisk());
  EXPECT_EQ(b.getFreeBaozouCount(), 3);
}

// Two generations on disk: the backup holds the older one (gold 1000), the file the newer one
// (gold 2000). Whatever damage the newer file takes, the older one loads, the damaged file is
// kept aside byte for byte, the player is told once, and the next save neither touches the kept
// copy nor becomes its own backup before it is whole.
class DamagedSave : public SaveFile {
 protected:
  // The first save holds gold 1000. The second finds that file in place, moves it to the backup
  // and writes gold 2000, so the amount loaded later tells which generation was read.
  void writeTwoGenerations() {
    User u;
    u.addGold(1000 - u.getGold(), true);
    u.missionDate = "03_04";
    ASSERT_TRUE(u.saveFileToDisk());
    u.addGold(1000, true);
    ASSERT_TRUE(u.saveFileToDisk());  // the 1000 file is now the backup
    ASSERT_TRUE(fs::exists(path() + ".bak"));
  }
  // Takes the bytes by value, so the caller's copy stays intact. Flipping a single bit guarantees
  // that the byte really differs.
  std::string flipped(std::string bytes, size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
  }
};

TEST_F(DamagedSave, TheBackupLoadsAndTheDamagedFileIsKept) {
  writeTwoGenerations();
  const std::string newer = slurp(path());
  engine::ValueMap m = readFile();
  // Swaps one sealed value in a copy of the newer save and returns the text of a complete property
  // list. Such a file still parses, and just that value is bad.
  auto withValue = [&](const char* key, const std::string& sealed) {
    engine::ValueMap c = m;
    c[key] = engine::Value(sealed);
    return engine::writePlistToString(engine::Value(c));
  };
  std::string goldRaw;
  EncryptBuf::base64Decode(m["gold"].asString(), goldRaw);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in half", newer.substr(0, newer.size() / 2)},
      {"cut before the last tag", newer.substr(0, newer.size() - 9)},
      {"not a property list", "garbage"},
      {"a flipped digest byte of the gold", withValue("gold", EncryptBuf::base64Encode(flipped(goldRaw, 2)))},
      {"another device's identity", withValue("exe32", EncryptBuf::Encrypt("elsewhere" + std::string(SaveFormat::kIdentitySuffix)))},
  };
  for (const Case& c : cases) {
    // Both generations are laid out again because the previous case ended with two saves of its
    // own. Its damaged copies remain, so their number grows until the limit is reached.
    writeTwoGenerations();
    spit(path(), c.bytes);
    size_t keptBefore = SaveStore(dir_).damagedCopies(path()).size();
    messages_.clear();
    User u;
    EXPECT_TRUE(u.loadFileFromDisk()) << c.what;
    EXPECT_EQ(u.getGold(), 1000) << c.what;
    EXPECT_EQ(u.missionDate, "03_04") << c.what;
    ASSERT_EQ(messages_.size(), 1u) << c.what;
    EXPECT_EQ(messages_[0], User::kRestoredMessage) << c.what;
    std::vector<std::string> kept = SaveStore(dir_).damagedCopies(path());
    ASSERT_EQ(kept.size(), std::min<size_t>(keptBefore + 1, SaveStore::kKeepDamaged)) << c.what;
    EXPECT_EQ(slurp(kept.back()), c.bytes) << c.what;

    // The first save writes the file and leaves the backup be; the second makes it the backup.
    const std::string backupBefore = slurp(path() + ".bak");
    u.addGold(5, true);
    ASSERT_TRUE(u.saveFileToDisk());
    // Loading moved the damaged file aside, so the first save finds no file to turn into a backup
    // and the older generation stays protected.
    EXPECT_EQ(slurp(path() + ".bak"), backupBefore) << c.what;
    const std::string firstSave = slurp(path());
    ASSERT_TRUE(u.saveFileToDisk());
    EXPECT_EQ(slurp(path() + ".bak"), firstSave) << c.what;
    EXPECT_EQ(slurp(kept.back()), c.bytes) << c.what;
  }
  // Six damaged files have passed through, so this holds as long as kKeepDamaged is at most six.
  EXPECT_EQ(SaveStore(dir_).damagedCopies(path()).size(), size_t(SaveStore::kKeepDamaged));
}

// A save cut short at any length never costs more than the last save.
TEST_F(DamagedSave, EveryTruncationFallsBackToTheBackup) {
  writeTwoGenerations();
  const std::string newer = slurp(path());
  const std::string older = slurp(path() + ".bak");
  // Steps of three bytes keep the run short while still cutting inside tags, keys and sealed
  // values.
  for (size_t len = 0; len < newer.size(); len += 3) {
    spit(path(), newer.substr(0, len));
    // Both files are written afresh for each length, so no pass depends on what the load before it
    // moved or kept.
    spit(path() + ".bak", older);
    messages_.clear();
    User u;
    ASSERT_TRUE(u.loadFileFromDisk()) << "cut at " << len;
    ASSERT_EQ(u.getGold(), 1000) << "cut at " << len;
    ASSERT_EQ(messages_.size(), 1u) << "cut at " << len;
  }
}

// Both files damaged: what the newer one still holds is read (failed values 0), both are kept.
TEST_F(DamagedSave, BothDamagedReadsWhatTheNewerHolds) {
  writeTwoGenerations();
  engine::ValueMap m = readFile();
  // The file still parses and names this device, but the pearl value cannot be opened. Since the
  // backup is unusable too, the newer file is read with pearl 0 and its gold of 2000.
  m["pearl"] = engine::Value("@@");
  writeFile(m);
  spit(path() + ".bak", "truncated");
  messages_.clear();
  User u;
  EXPECT_TRUE(u.loadFileFromDisk());
  EXPECT_EQ(u.getGold(), 2000);
  EXPECT_EQ(u.getPearl(), 0);
  // Two files are damaged but one message is shown, and it names the kept copy of the save.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("cundang.plist.damaged-"), std::string::npos) << messages_[0];
  EXPECT_EQ(SaveStore(dir_).damagedCopies(path()).size(), 1u);
  EXPECT_EQ(SaveStore(dir_).damagedCopies(path() + ".bak").size(), 1u);
  EXPECT_FALSE(fs::exists(path()));
  EXPECT_FALSE(fs::exists(path() + ".bak"));
}

// A backup that parses but holds a failed value is not whole: it is not taken as a restore.
// Its values are read (the failed one 0), it is kept aside, and the player hears that the save
// was damaged, not that the backup brought it back.
TEST_F(DamagedSave, ABackupWithAFailedValueIsNotTakenAsWhole) {
  writeTwoGenerations();
  spit(path(), "garbage");
  engine::ValueMap older = engine::readPlistFile(path() + ".bak");
  older["pearl"] = engine::Value("@@");
  ASSERT_TRUE(engine::writePlistFile(engine::Value(older), path() + ".bak"));
  messages_.clear();
  User u;
  EXPECT_TRUE(u.loadFileFromDisk());
  EXPECT_EQ(u.getGold(), 1000);
  EXPECT_EQ(u.getPearl(), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0], User::kRestoredMessage);
  EXPECT_NE(messages_[0].find("cundang.plist.damaged-"), std::string::npos) << messages_[0];
  EXPECT_EQ(SaveStore(dir_).damagedCopies(path() + ".bak").size(), 1u) << "the damaged backup is kept aside";
}

TEST_F(DamagedSave, OnlyTheNewestFewCopiesAreKept) {
  SaveStore store(dir_);
  std::vector<std::string> made;
  // Three files more than the limit are moved aside, so the contents 0, 1 and 2 must be gone and
  // the oldest copy left is "damaged 3".
  for (int i = 0; i < SaveStore::kKeepDamaged + 3; ++i) {
    spit(path(), "damaged " + std::to_string(i));
    // moveAside returns the path of the copy, and an empty path when it could not be made.
    made.push_back(store.moveAside(path()));
    ASSERT_FALSE(made.back().empty());
  }
  std::vector<std::string> kept = store.damagedCopies(path());
  ASSERT_EQ(kept.size(), size_t(SaveStore::kKeepDamaged));
  for (int i = 0; i < SaveStore::kKeepDamaged; ++i)
    EXPECT_EQ(slurp(kept[i]), "damaged " + std::to_string(3 + i));
}

// A folder the save cannot be written to: the game goes on, the player hears of it once with
// the folder and the reason, and the next save point writes as soon as the folder can take it.
TEST_F(SaveFile, UnwritableFolderIsReportedOnceAndRetried) {
  const std::string blocked = dir_ + "/blocked";
  // A plain file in place of the folder makes each path below it fail with "Not a directory".
  // Unlike removed permissions, this also works when the tests run as root.
  spit(blocked, "a file where the save folder should be");
  engine::FileUtils::getInstance()->setWritablePath(blocked);
  User u;
  u.addGold(77, true);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(u.saveFileToDisk());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(blocked), std::string::npos) << messages_[0];
  EXPECT_NE(messages_[0].find("Not a directory"), std::string::npos) << messages_[0];

  fs::remove(blocked);
  // The test removes the obstacle but creates no folder, so the save has to make it. The record
  // still holds the 77 gold from the failed attempts, which gives 277.
  EXPECT_TRUE(u.saveFileToDisk());
  User back;
  ASSERT_TRUE(back.loadFileFromDisk());
  EXPECT_EQ(back.getGold(), 277);
  EXPECT_EQ(messages_.size(), 1u);

  // A later failure is told again, once.
  fs::remove_all(blocked);
  spit(blocked, "blocked again");
  EXPECT_FALSE(u.saveFileToDisk());
  EXPECT_FALSE(u.saveFileToDisk());
  EXPECT_EQ(messages_.size(), 2u);
}

// A child writes the save in a loop and is killed at a random moment after its first save.
// Each save holds one consistent generation (gold G, exp 2G, pearl G + 7, with G unique to the
// round); after every kill the file and its backup must each load on this device with one whole
// generation of this round, never a refusal. SEABRISK_SAVE_KILLS sets the number of kills
// (scripts/save-kill-test runs 1000).
TEST_F(SaveFile, KilledWhileSavingLeavesAWholeFile) {
  // The fixed seed repeats the same delays from run to run, although the scheduler still shifts
  // the exact moment of each kill.
  std::mt19937 rng(12345);
  const char* env = std::getenv("SEABRISK_SAVE_KILLS");
  // Text that is not a number reads as 0 and is raised to 1, so the loop runs at least once.
  const int kKills = env ? std::max(1, std::atoi(env)) : 150;
  std::printf("killing the writer %d times (seed 12345)\n", kKills);
  int backupsChecked = 0;
  for (int round = 0; round < kKills; ++round) {
    // The child sends one byte through this pipe after its first save, so the kill cannot come
    // before this round has written a file.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Each round has a range of its own: round 0 starts above 1000000 and round 1 above 2000000.
    // The gold therefore shows which round wrote a file, provided a child makes fewer than a
    // million saves.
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
          // _exit ends the child without running destructors or the test framework, which would
          // otherwise remove the folder the parent still uses.
          if (write(ready[1], &c, 1) != 1) _exit(1);
        }
      }
    }
    // The parent closes its copy of the writing end, so the read below returns 0 if the child dies
    // early instead of waiting forever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child made no first save";
    close(ready[0]);
    // Waits between 0 and 3999 microseconds, so the kill lands at varying points of the save loop.
    usleep(rng() % 4000);
    kill(pid, SIGKILL);
    int status = 0;
    // Collecting the child makes sure it has ended, so nothing is still writing when the files are
    // examined.
    waitpid(pid, &status, 0);

    // The backup holds a whole generation of this round or, when the child died before its
    // second save, of an earlier one.
    if (fs::exists(path() + ".bak")) {
      engine::ValueMap bak = engine::readPlistFile(path() + ".bak");
      ASSERT_FALSE(bak.empty()) << "round " << round;
      // Decrypt stores the value in its second argument as well as returning it; the bounds below
      // use the stored one.
      long long bg = 0;
      EncryptBuf::Decrypt<long long>(engine::valueAt(bak, "gold").asString(), bg);
      EXPECT_GT(bg, 1000000) << "round " << round;
      EXPECT_LT(bg, base + 1000000) << "round " << round;
      long long be = 0;
      EXPECT_EQ(EncryptBuf::Decrypt<long long>(engine::valueAt(bak, "exp").asString(), be), 2 * bg);
      ++backupsChecked;
    }
    User back;
    ASSERT_TRUE(back.loadFileFromDisk()) << "round " << round;
    long long g = back.getGold();
    EXPECT_GT(g, base) << "round " << round;
    EXPECT_LT(g, base + 1000000) << "round " << round;
    // Gold, exp and pearl are tied by fixed relations, so values mixed from two saves would break
    // one of these checks.
    EXPECT_EQ(back.getExp(), 2 * g) << "round " << round;
    EXPECT_EQ(back.getPearl(), g + 7) << "round " << round;
    ASSERT_TRUE(messages_.empty()) << "refused in round " << round;
  }
  std::printf("%d kills, every file whole; %d backups whole\n", kKills, backupsChecked);
}

}  // namespace

// The real device identity of the desktop host and the real message box: a file carried to
// another device is refused there and the player starts over.
#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/platform/MessageBox.h"

namespace {

TEST(SaveFileDevices, CopiedToAnotherDeviceIsRefused) {
  UserHooks userHooks = User::defaultHooks();
  User::setHooks(&userHooks);
  userHooks.periodicSave = nullptr;
  userHooks.ladderRungs = [] { return std::vector<int>{0, 1}; };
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
  User::setHooks(nullptr);
  fs::remove_all(a);
  fs::remove_all(b);
}

}  // namespace
