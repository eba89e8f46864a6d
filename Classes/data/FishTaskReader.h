// "task.conf": the task fish of each sea scene, and the boss kinds that the ordinary
// spawner pools must leave out.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/CfgReader.h"

struct FishTaskInfo {
  int taskType = 0;
  int time = 0;   // seconds between two chances; 0: never
  int rate = 100;  // percent per chance
  std::vector<int> fishList;
};

class FishTaskReader {
 public:
  // Empties the list, then appends one task per entry of the scene's "open", in order.
  // False when the file cannot be read.
  static bool read(std::vector<FishTaskInfo>& list, int sceneNumber);
  static bool readFile(const std::string& fullPath, std::vector<FishTaskInfo>& list,
                       int sceneNumber);
};

void FishTaskReadFunc(std::vector<FishTaskInfo>* list, const std::string& name,
                      const CfgPairs& pairs);

// The boss kinds of "task.conf", held by the reader that asks (FishReader keeps one).
class BossReader {
 public:
  // Task numbers whose "fish%d" lists name bosses.
  static bool isBossTask(int taskNumber) {
    return taskNumber == 6 || taskNumber == 11 || taskNumber == 12 || taskNumber == 13;
  }
  bool Init();  // "task.conf" along the search paths
  bool InitFile(const std::string& fullPath);
  bool IsBoss(int sceneNumber, int kind) const;
  const std::vector<int>* GetBossList(int sceneNumber) const;

 private:
  std::map<int, std::vector<int>> lists_;  // scene number (from 1) -> boss kinds
};
