/*
 * Fills the scene table by handing every section of the configuration file to parseSection, which
 * turns scene and background numbers counted from 1 into indexes from 0.
 */
#include "data/Scene_Reader.h"

#include "engine/platform/FileUtils.h"

Scene_Reader* Scene_Reader::getInstance() {
  static Scene_Reader instance;
  return &instance;
}

void ReadSceneFunc(Scene_Reader* reader, const std::string& name, const CfgPairs& pairs) {
  reader->parseSection(name, pairs);
}

bool Scene_Reader::read() {
  return readFile(engine::FileUtils::getInstance()->fullPathForFilename("toll.conf"));
}

bool Scene_Reader::readFile(const std::string& fullPath) {
  CfgReader cfg;
  bool ok = cfg.Read(fullPath);
  // The old rows go even when the read failed, so a false result does not mean the previous table
  // is still there.
  sceneInfos.clear();
  for (const auto& section : cfg.sections) ReadSceneFunc(this, section.first, section.second);
  return ok;
}

// Section "3" fills row 2. Unknown keys are ignored, yet they still create the row.
void Scene_Reader::parseSection(const std::string& name, const CfgPairs& pairs) {
  int index = CfgToInt(name) - 1;
  for (const auto& kv : pairs) {
    SceneInfo& info = sceneInfos[index];  // a section with pairs makes the row
    if (kv.first == "TOLL_GATE_BACKGROUND")
      parseBackGrounds(kv.second, info.backgrounds);
    else if (kv.first == "TOLL_GATE_CON_TIME")
      info.conTime = CfgToInt(kv.second);
    else if (kv.first == "TOLL_LOCK_AGAIN")
      info.lockAgain = CfgToInt(kv.second);
  }
}

// Appends to the list: "1,4" adds 0 and 3 after whatever is already there.
void Scene_Reader::parseBackGrounds(const std::string& text, std::vector<int>& list) {
  for (const std::string& piece : SplitString(text, ',', false, true))
    list.push_back(CfgToInt(piece) - 1);
}

const SceneInfo* Scene_Reader::getSceneInfo(int index) const {
  auto it = sceneInfos.find(index);
  return it == sceneInfos.end() ? nullptr : &it->second;
}
