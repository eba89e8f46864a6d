// Which death sound each fish picture number plays, from the table file "music.conf".
#pragma once
#include <map>
#include <string>

#include "data/CfgReader.h"

class FishDyingSoundReader {
 public:
  static FishDyingSoundReader* getInstance();

  void read();  // "music.conf" along the resource search paths
  void parseSection(const std::string& name, const CfgPairs& pairs);
  void clear();

  // The base name (no extension) of a picture number's death sound; null when it has none.
  const std::string* soundFor(int artNumber) const;

  std::map<int, std::string> sounds;  // artNumber -> base name

 private:
  FishDyingSoundReader() = default;
};

void FishDyingSoundFunc(FishDyingSoundReader* reader, const std::string& name, const CfgPairs& pairs);
