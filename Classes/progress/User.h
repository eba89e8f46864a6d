// The player record: balances, experience and level, the cannon range, the task gold pools and
// warehouses, the daily missions and the unlock maps. One process-wide instance; it reads the
// save file when made and writes it every 3 seconds from then on (docs/SAVE_FORMAT.md).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "core/MissionEntity.h"

// What the record needs from the rest of the game beyond the engine's clock and message box, in
// one object that a test or a tool installs (User::setHooks) to point the record at a device of
// its own. The defaults ask the game's real parts.
struct UserHooks {
  std::function<std::string()> deviceId;          // the identity the save file is bound to
  // The device id file when the host lost the id while a save was there and made a new one
  // (the save is then another device's), else empty.
  std::function<std::string()> lostDeviceIdFile;
  std::function<std::vector<int>()> ladderRungs;  // rungs of the multiplier ladder, ascending
  // The scene table's relock time for a scene id; false when the table has no row for it.
  std::function<bool(int sceneId, int& relockSeconds)> sceneRelock;
  // Starts (true) or stops (false) the 3-second save of the record.
  std::function<void(class User* user, bool start)> periodicSave;
  // A steady clock in seconds, for when a save must have landed (none: the system's).
  std::function<double()> realSeconds;
};

// When a save handed to the writer must be on disk: a second after it was handed over, counted
// in play time (a run killed without shutdown loses at most a second of its play, however fast
// its clock steps) or in real time (for a host that runs play faster than time and always quits
// in order: frames then wait only for a writer that is slow in real time). A player's clock
// runs in real time, where the two are the same.
enum class SaveLanding { PlayTime, RealTime };
struct PendingLanding;

class User : public engine::Ref {
 public:
  static User* sharedUser();
  // The record when something has made it, else null (never reads the save).
  static User* existingUser();
  // The installed hooks, else the game's parts.
  static const UserHooks& hooks();
  static UserHooks defaultHooks();
  // Not owned; null puts the game's parts back. Install before the record is made.
  static void setHooks(const UserHooks* hooks);
  // The engine clock's time of day in whole seconds: what unlocks are stamped with.
  static long long nowSeconds();
  static constexpr float kSaveInterval = 3.0f;
  static constexpr int kSceneCount = 30;

  // A record with the start values (the ladder's rungs included); no file is read.
  User();
  ~User() override;

  virtual float getPersonalGoldWarehouseGlobal() const { return personalGoldWarehouseGlobal_; }
  virtual void setPersonalGoldWarehouseGlobal(float v);  // held within +-kMaxPool
  virtual int getFreeBaozouCount() const { return freeBaozouCount_; }
  virtual void setFreeBaozouCount(int count);  // also writes the save file at once
  // For a transaction that saves its whole change once.
  void setFreeBaozouCountUnsaved(int count) { freeBaozouCount_ = count; }
  virtual float getPersonalPearlWarehouseGlobal() const { return personalPearlWarehouseGlobal_; }
  virtual int getMinCannonLevel() const { return minCannonLevel_; }
  virtual void setMinCannonLevel(int v) { minCannonLevel_ = v; }
  virtual int getCurrentCannonLevel() const { return currentCannonLevel_; }
  virtual void setCurrentCannonLevel(int v) { currentCannonLevel_ = v; }
  virtual int getLevel() const { return level_; }
  virtual void setLevel(int v) { level_ = v; }
  virtual int getMaxCannonLevel() const { return maxCannonLevel_; }
  virtual void setMaxCannonLevel(int v) { maxCannonLevel_ = v; }
  virtual int getFireCount() const { return fireCount_; }
  virtual void setFireCount(int v) { fireCount_ = v; }

  long long getGold() const { return unmask(gold_); }
  long long getPearl() const { return unmask(pearl_); }
  long long getExp() const { return unmask(exp_); }
  // The bounds of what a save may hold; a value read beyond them is taken at the bound, so
  // that the record's arithmetic cannot overflow.
  static constexpr long long kMaxBalance = 1000000000000000LL;  // gold, pearls, experience
  static constexpr int kMaxLevel = 100000;
  static constexpr int kMaxFreeBaozou = 1000000;
  static constexpr float kMaxPool = 1.0e15f;  // task gold pools and warehouses, either sign
  static constexpr long long kMaxGoldCredit = 10000000;
  static constexpr long long kMaxGoldSpend = 1000000;
  void addGold(long long amount, bool uncounted = false);
  void reduceGold(long long amount);
  void addPearl(long long amount, bool uncounted = false);
  void reducePearl(long long amount);
  void addExp(long long amount);

  void addPersonalPearlWarehouseGlobal(float x);
  void clearPersonalPearlWarehouseGlobal();

  // Task type to pool index, or -1 when the type has no pool.
  static int poolOfTaskType(int type);
  bool isNormalTaskFish(int type) const { return poolOfTaskType(type) >= 0; }
  float getTaskGoldByTaskType(int type) const;
  void addTaskGoldByTaskType(int type, float x);
  void reduceTaskGoldByTaskType(int type, float x);
  void addTaskGoldByIndex(int index, float x);

  std::map<int, MissionEntity>& getMisssionMap() { return missionMap; }
  void updateMisionPro(int missionType, bool counting);
  void updateMissonSceneLockState(int sceneId, int locked);
  int getUnFinishMissionCount() const;
  std::vector<int> getMissionSceneIds() const;

  bool isSceneLocked(int sceneId, long long now) const;
  std::vector<int> getLockSceneIds() const;
  std::vector<int> getUnlockSceneIds() const;

  // False when the file could not be written; the player is told once (folder and reason)
  // and the next save point tries again.
  bool saveFileToDisk();
  // The 3-second save: the record's values are copied here, and the writer thread seals,
  // serialises and writes them (SaveWriter). A failure is told on a later frame, as
  // saveFileToDisk tells it. Returns the writer's ticket, or 0 when the save was written at once.
  uint64_t saveInBackground();
  // The save of a purchase or a claim: handed to the writer now (the frame does not wait for
  // the disk) and on disk within kSaveLandsWithin, like the 3-second save; with no director,
  // written here.
  void saveAtOnce();
  static constexpr double kSaveLandsWithin = 1.0;    // seconds
  static constexpr double kRealTimeWriteGap = 0.25;  // seconds between writes, real-time landing
  static void setSaveLanding(SaveLanding landing);
  static SaveLanding saveLanding();

  // Every value the file holds, in plain form: what a save copies on the frame.
  struct SaveValues {
    std::string identity;
    long long gold = 0, exp = 0, pearl = 0;
    float goldWarehouse = 0, pearlWarehouse = 0, pools[3] = {0, 0, 0};
    int level = 0, maxCannonLevel = 0, freeBaozouCount = 0;
    std::map<int, MissionEntity> missions;
    std::string missionDate;
    std::vector<std::pair<int, int>> scenes, cannons;  // in key order
  };
  SaveValues saveValues() const;
  // The file's dictionary of those values, every value sealed; any thread.
  static engine::ValueMap sealSaveValues(const SaveValues& v);
  // The file's dictionary, every value sealed (what saveFileToDisk writes).
  engine::ValueMap buildSaveDictionary() const { return sealSaveValues(saveValues()); }
  // True when values were taken from a save: the file, else its backup. A file that cannot be
  // read whole is moved aside first and the player is told once (docs/SAVE_FORMAT.md).
  bool loadFileFromDisk();
  static std::string saveFilePath();
  // One save's text read into the record, as the loader reads each file (no files are moved, no
  // one is told); what it was tells whether the values were taken.
  enum class SaveText { Unreadable, Refused, Damaged, Whole };
  SaveText readSaveText(const std::string& text);
  // The dialog texts of the save's failures.
  static const char* const kRefusedMessage;
  // %s: the id file; %s: the name the old save was kept as; %s: its folder.
  static const char* const kLostDeviceIdMessage;
  static const char* const kRestoredMessage;
  static const char* const kDamagedMessage;     // %s: the name the damaged file was kept as
  static const char* const kWriteFailedMessage;  // %s: the folder, %s: the reason

  // The record's start values (what a fresh install and a refused file give).
  void resetToStartValues();

 private:
  long long mask(long long v) const;
  long long unmask(long long m) const;

  uint64_t maskKey_;
  // Held masked: a memory scanner looking for the balance shown on screen finds nothing.
  long long gold_;
  long long exp_;
  long long pearl_;

 public:
  float taskGoldPools[3];
  std::map<int, MissionEntity> missionMap;

 private:
  float personalGoldWarehouseGlobal_;
  int freeBaozouCount_;
  float personalPearlWarehouseGlobal_;
  int minCannonLevel_;
  int currentCannonLevel_;
  int level_;
  int maxCannonLevel_;
  int fireCount_;

 public:
  bool dailyRewardChecked;
  std::map<int, int> sceneMap;   // scene id -> stamp: < 0 open for good, 0 locked, > 0 unlock time
  std::map<int, int> cannonMap;  // ladder rung -> 1 unlocked, 0 locked
  std::string missionDate;       // "%02d_%02d" month and day the missions were made

 private:
  void defaultSceneMap();
  void defaultCannonMap();
  // Takes every saved value from the dictionary; returns how many present values failed.
  int applySaveDictionary(const engine::ValueMap& m);
  // What a finished write means for the record: the backup rule, and the player told once.
  bool noteSaveResult(bool ok, const std::string& why, const std::string& folder);

  // The save on disk is one this record read whole or wrote, so it may become the backup.
  bool diskSaveGood_ = false;
  // A damaged save could not be moved aside; no save replaces it until it is.
  std::string damagedInPlace_;
  bool writeFailureShown_ = false;
  // Gone with the record: a background write that ends later has no one to tell.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  std::shared_ptr<PendingLanding> atOnceLanding_;  // the deadline of saveAtOnce's saves
};
