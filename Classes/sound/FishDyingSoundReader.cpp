/*
 * Loads the "Music" section of the table into a map from picture number to sound name, which
 * soundFor then searches; until read has run, the map is empty and every lookup gives null.
 */
#include "sound/FishDyingSoundReader.h"

#include <memory>

#include "engine/platform/FileUtils.h"

FishDyingSoundReader* FishDyingSoundReader::getInstance() {
  static std::unique_ptr<FishDyingSoundReader> instance(new FishDyingSoundReader());
  return instance.get();
}

void FishDyingSoundFunc(FishDyingSoundReader* reader, const std::string& name, const CfgPairs& pairs) {
  reader->parseSection(name, pairs);
}

void FishDyingSoundReader::read() {
  const std::string path = engine::FileUtils::getInstance()->fullPathForFilename("music.conf");
  CfgReader cfg;
  cfg.Read(path);
  // Needed before a reload: parseSection keeps entries already present, so old names would
  // otherwise win over new ones.
  clear();
  for (const auto& section : cfg.sections) FishDyingSoundFunc(this, section.first, section.second);
}

void FishDyingSoundReader::parseSection(const std::string& name, const CfgPairs& pairs) {
  if (name != "Music") return;
  for (const auto& kv : pairs) {
    int art = CfgToInt(kv.first);
    // A key that converts to -1 is skipped, so -1 cannot serve as a picture number.
    if (art == -1) continue;
    sounds.emplace(art, kv.second);  // the first entry of a number stays
  }
}

void FishDyingSoundReader::clear() { sounds.clear(); }

// The pointer leads into the map itself and is no longer valid after clear or read.
const std::string* FishDyingSoundReader::soundFor(int artNumber) const {
  auto it = sounds.find(artNumber);
  return it == sounds.end() ? nullptr : &it->second;
}
