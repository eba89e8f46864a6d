/*
 * Reads "task.conf" for two separate uses: the task list of one scene and the boss kinds of all
 * scenes. Both load the file into a local CfgReader and take the section names as scene numbers.
 * The task list goes to the caller, while the boss lists stay in lists_ for later IsBoss calls.
 */
#include "data/FishTaskReader.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"

namespace {

std::string taskFile() { return engine::FileUtils::getInstance()->fullPathForFilename("task.conf"); }

}  // namespace

bool FishTaskReader::read(std::vector<FishTaskInfo>& list, int sceneNumber) {
  return readFile(taskFile(), list, sceneNumber);
}

bool FishTaskReader::readFile(const std::string& fullPath, std::vector<FishTaskInfo>& list,
                              int sceneNumber) {
  CfgReader cfg;
  bool ok = cfg.Read(fullPath);
  list.clear();
  for (const auto& section : cfg.sections)
    if (CfgToInt(section.first) == sceneNumber) FishTaskReadFunc(&list, section.first, section.second);
  return ok;
}

// With "open" set to "2,6" the loop looks up time2, rate2 and fish2, then time6, rate6 and fish6.
// A missing key leaves the FishTaskInfo default, so a task without a rate gets 100.
void FishTaskReadFunc(std::vector<FishTaskInfo>* list, const std::string&, const CfgPairs& pairs) {
  auto open = pairs.find("open");
  if (open == pairs.end()) return;
  for (int task : CfgToIntList(open->second)) {
    FishTaskInfo info;
    info.taskType = task;
    std::string n = std::to_string(task);
    auto it = pairs.find("time" + n);
    if (it != pairs.end()) info.time = CfgToInt(it->second);
    it = pairs.find("rate" + n);
    if (it != pairs.end()) info.rate = CfgToInt(it->second);
    it = pairs.find("fish" + n);
    if (it != pairs.end()) info.fishList = CfgToIntList(it->second);
    list->push_back(info);
  }
}

bool BossReader::Init() { return InitFile(taskFile()); }

// The old lists go even when the read fails; after that no kind counts as a boss.
bool BossReader::InitFile(const std::string& fullPath) {
  CfgReader cfg;
  bool ok = cfg.Read(fullPath);
  lists_.clear();
  for (const auto& section : cfg.sections) {
    std::vector<int> bosses;
    for (const auto& kv : section.second) {  // key order: fish11, fish12, fish13, fish6
      // These are the task numbers of isBossTask, so a change to one set must be made in the
      // other.
      if (kv.first != "fish6" && kv.first != "fish11" && kv.first != "fish12" &&
          kv.first != "fish13")
        continue;
      for (int kind : CfgToIntList(kv.second)) bosses.push_back(kind);
    }
    // A scene without bosses gets no entry, so GetBossList gives null for it, not an empty list.
    if (!bosses.empty()) lists_[CfgToInt(section.first)] = bosses;
  }
  return ok;
}

bool BossReader::IsBoss(int sceneNumber, int kind) const {
  const std::vector<int>* l = GetBossList(sceneNumber);
  return l && std::find(l->begin(), l->end(), kind) != l->end();
}

const std::vector<int>* BossReader::GetBossList(int sceneNumber) const {
  auto it = lists_.find(sceneNumber);
  return it == lists_.end() ? nullptr : &it->second;
}
