// The scene table "toll.conf": per sea scene its backgrounds and how long an unlock lasts.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/CfgReader.h"

struct SceneInfo {
  int conTime = 0;
  std::vector<int> backgrounds;  // counted from 0 (the file counts from 1)
  int lockAgain = 0;             // seconds an unlock lasts; 0 or less: for ever
};

class Scene_Reader {
 public:
  static Scene_Reader* getInstance();

  bool read();  // "toll.conf" along the search paths; starts afresh every call
  bool readFile(const std::string& fullPath);
  void parseSection(const std::string& name, const CfgPairs& pairs);
  void parseBackGrounds(const std::string& text, std::vector<int>& list);

  // Null when the scene (counted from 0, i.e. sceneId - 1) has no row.
  const SceneInfo* getSceneInfo(int index) const;

  std::map<int, SceneInfo> sceneInfos;  // scene index (from 0) -> row
};

void ReadSceneFunc(Scene_Reader* reader, const std::string& name, const CfgPairs& pairs);
