/*
 * Loads the skill, level, relief and login reward tables and answers lookups in them. readFile
 * parses the file, empties the old tables and hands each section to parseSection, which picks the
 * table by section name and ignores unknown names. Numbered rows are stored one below the number
 * in the file, and the find helper subtracts the same one, so callers use the file's own numbers.
 */
#include "data/BaoZouReader.h"

#include "engine/platform/FileUtils.h"

namespace {

// Columns missing at the end of a short row read as 0.
int at(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }

// Keys visit in byte order, so when "01" and "1" meet, "01" is the one kept.
template <class R, class F>
void fillNumbered(std::map<int, R>& table, const CfgPairs& pairs, F make) {
  // The line "3 = 50,200" is stored under 2; emplace leaves an existing entry alone, which is why
  // the first key visited wins.
  for (const auto& kv : pairs) table.emplace(CfgToInt(kv.first) - 1, make(CfgToIntList(kv.second)));
}

template <class R>
const R* find(const std::map<int, R>& table, int numberFrom1) {
  auto it = table.find(numberFrom1 - 1);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

BaoZouReader* BaoZouReader::getInstance() {
  static BaoZouReader instance;
  return &instance;
}

void ReadBaoZouFunc(BaoZouReader* reader, const std::string& name, const CfgPairs& pairs) {
  reader->parseSection(name, pairs);
}

bool BaoZouReader::read() {
  return readFile(engine::FileUtils::getInstance()->fullPathForFilename("fish_baozou.conf"));
}

bool BaoZouReader::readFile(const std::string& fullPath) {
  CfgReader cfg;
  bool ok = cfg.Read(fullPath);
  // Cleared even when reading failed, so a failed reload leaves empty tables rather than the
  // previous ones.
  upGrades.clear();
  basicLivings.clear();
  loginRewards.clear();
  skills.clear();
  aidlimitGold = aidTime = aidGold = 0;
  for (const auto& section : cfg.sections) ReadBaoZouFunc(this, section.first, section.second);
  return ok;
}

void BaoZouReader::parseSection(const std::string& name, const CfgPairs& pairs) {
  if (name == "UpGrade") {
    fillNumbered(upGrades, pairs, [](const std::vector<int>& v) { return UpGrade{at(v, 0), at(v, 1), at(v, 2)}; });
  } else if (name == "BasicLiving") {
    fillNumbered(basicLivings, pairs, [](const std::vector<int>& v) { return BasicLiving{at(v, 0), at(v, 1)}; });
  } else if (name == "LoginReward") {
    fillNumbered(loginRewards, pairs,
                 [](const std::vector<int>& v) { return LoginReward{at(v, 0), at(v, 1), at(v, 2)}; });
  } else if (name == "Skill") {
    fillNumbered(skills, pairs, [](const std::vector<int>& v) { return Skill{at(v, 0), at(v, 1)}; });
  } else if (name == "ReliefGold") {
    // Keys absent from the section keep the 0 that readFile set beforehand.
    for (const auto& kv : pairs) {
      if (kv.first == "aidlimit_gold") aidlimitGold = CfgToInt(kv.second);
      else if (kv.first == "aid_time") aidTime = CfgToInt(kv.second);
      else if (kv.first == "aid_gold") aidGold = CfgToInt(kv.second);
    }
  }
}

const UpGrade* BaoZouReader::getUpGrade(int level) const { return find(upGrades, level); }
const BasicLiving* BaoZouReader::getBasicLiving(int reliefLevel) const { return find(basicLivings, reliefLevel); }
const LoginReward* BaoZouReader::getLoginReward(int day) const {
  // The row whose day column matches, first in key order: the keys only number the rows.
  for (const auto& kv : loginRewards)
    if (kv.second.day == day) return &kv.second;
  // A day without a row has no reward entry, so callers must check for null.
  return nullptr;
}
const Skill* BaoZouReader::getSkill(int skillNumber) const { return find(skills, skillNumber); }
