// "fish_baozou.conf": skills, the level table, relief gold and the login rewards.
#pragma once
#include <map>
#include <string>

#include "data/CfgReader.h"

struct UpGrade {
  int exp = 0;  // experience total above which the level is left; 0 marks the last level
  int gold = 0;
  int pearl = 0;
};

struct BasicLiving {
  int level = 0;  // not used by the game
  int gold = 0;
};

struct LoginReward {
  int day = 0;
  int gold = 0;
  int extra = 0;  // not used by the game
};

struct Skill {
  int duration = 0;  // seconds
  int price = 0;     // pearls
};

class BaoZouReader {
 public:
  // Skill numbers as the file writes them (stored one less).
  enum SkillId { kLockFish = 1, kAutoFire, kFastFire, kLockScreen, kBaozou, kWanpao };

  static BaoZouReader* getInstance();

  bool read();  // empties every table first
  bool readFile(const std::string& fullPath);
  void parseSection(const std::string& name, const CfgPairs& pairs);

  // Lookups by the number counted from 1 as the file writes it; null when absent.
  const UpGrade* getUpGrade(int level) const;
  const BasicLiving* getBasicLiving(int reliefLevel) const;
  const LoginReward* getLoginReward(int day) const;  // the first row whose day column is day
  const Skill* getSkill(int skillNumber) const;

  // Keyed by number minus 1.
  std::map<int, UpGrade> upGrades;
  std::map<int, BasicLiving> basicLivings;
  std::map<int, LoginReward> loginRewards;
  std::map<int, Skill> skills;
  int aidlimitGold = 0;
  int aidTime = 0;
  int aidGold = 0;
};

void ReadBaoZouFunc(BaoZouReader* reader, const std::string& name, const CfgPairs& pairs);
