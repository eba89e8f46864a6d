/*
 * Loads the unlock conditions for cannons and scenes and looks them up by number. readFile
 * replaces both tables and passes each section to parseSection, which handles two section names
 * and ignores the rest. Cannons keep the number from the file, but scenes are stored one lower, so
 * the two getters count differently.
 */
#include "data/Lock_Reader.h"

#include "engine/platform/FileUtils.h"

namespace {

int at(const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

Lock_Reader* Lock_Reader::getInstance() {
  static Lock_Reader instance;
  return &instance;
}

void ReadLockFunc(Lock_Reader* reader, const std::string& name, const CfgPairs& pairs) {
  reader->parseSection(name, pairs);
}

bool Lock_Reader::read() {
  return readFile(engine::FileUtils::getInstance()->fullPathForFilename("lock.conf"));
}

bool Lock_Reader::readFile(const std::string& fullPath) {
  CfgReader cfg;
  bool ok = cfg.Read(fullPath);
  // Both tables are emptied even if the file could not be read.
  cannonInfos.clear();
  sceneInfos.clear();
  for (const auto& section : cfg.sections) ReadLockFunc(this, section.first, section.second);
  return ok;
}

void Lock_Reader::parseSection(const std::string& name, const CfgPairs& pairs) {
  if (name == "CANNON") {
    for (const auto& kv : pairs) {
      std::vector<int> v = CfgToIntList(kv.second);
      // The row is created on first use; a later key with the same number overwrites all three
      // fields, with 0 for missing columns.
      LockCannonInfo& info = cannonInfos[CfgToInt(kv.first)];
      info.beishu = at(v, 0);
      info.needLevel = at(v, 1);
      info.pearl = at(v, 2);
    }
  } else if (name == "SCENE") {
    for (const auto& kv : pairs) {
      std::vector<int> v = CfgToIntList(kv.second);
      // "3 = 20,500" is stored under index 2 with pearl 20 and minBeishu 500.
      LockSceneInfo& info = sceneInfos[CfgToInt(kv.first) - 1];
      info.pearl = at(v, 0);
      info.minBeishu = at(v, 1);
    }
  }
}

const LockCannonInfo* Lock_Reader::getCannonInfo(int rung) const {
  auto it = cannonInfos.find(rung);
  return it == cannonInfos.end() ? nullptr : &it->second;
}

const LockSceneInfo* Lock_Reader::getSceneInfo(int sceneIndex) const {
  // Takes the index from 0, so no 1 is subtracted here.
  auto it = sceneInfos.find(sceneIndex);
  return it == sceneInfos.end() ? nullptr : &it->second;
}
