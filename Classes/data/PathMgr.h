// Tracks, groups, line-ups and random swatches from the files under "path/", and the
// per-kind track bags that hand out every track once before any repeats.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

struct Move_Point {
  float angle = 0.f;  // heading in degrees
  engine::Vec2 point;
};

struct GroupNodeInfo {
  int kindLow = 0;
  int kindHigh = 0;
  int startTick = 0;  // 20 ms ticks
  int trackId = 0;
  int offsetX = 0;  // authoring units (1100 x 660 field)
  int offsetY = 0;
};

struct LineUpNode {
  int groupId = 0;
  int delayTick = 0;
};

struct RandSwatchNode {
  int rate = 0;  // used only when exactly 100
  int reserved = 0;
  int groupId = 0;
  int trackFilter = 0;
};

class PathMgr {
 public:
  // Authoring field the files are written for; positions scale to the 800 x 480 design.
  static constexpr float kAuthorWidth = 1100.f;
  static constexpr float kAuthorHeight = 660.f;
  static constexpr float kScreenWidth = 800.f;
  static constexpr float kScreenHeight = 480.f;
  static const int kTrackLists = 3;  // 0 small, 1 big, 2 task fish
  // File numbers of the lists lie within plus or minus this; other entries are skipped.
  static const int kMaxFileNumber = 100000000;

  void Init();
  void InitAllTracks();
  size_t LongestTrack() const;  // in points
  void InitAllScripts();
  void InitLineUp();
  void InitRandSwatch();

  std::vector<Move_Point> GetTrack(int trackId) const;
  // The stored track without a copy; null when there is none.
  const std::vector<Move_Point>* FindTrack(int trackId) const;
  int GetTrackIdByFishType(int kind, int list);
  std::vector<GroupNodeInfo> GetGroup(int groupId, int trackFilter) const;
  void GetGroup(int groupId, int trackFilter, std::vector<GroupNodeInfo>& out) const;  // out's memory reused
  std::vector<LineUpNode> GetRandomLineUp() const;
  RandSwatchNode GetRandSwatchNode(int sceneNumber) const;

  std::map<int, std::vector<Move_Point>> tracks;
  std::map<int, std::vector<int>> pathsByKind[kTrackLists];
  std::map<int, std::vector<int>> pathBags[kTrackLists];
  std::map<int, std::vector<GroupNodeInfo>> groups;
  std::map<int, std::vector<LineUpNode>> lineUps;
  std::map<int, std::vector<RandSwatchNode>> randSwatches;

  // The grammar of each file over bytes already read (the readers above use these; so do the
  // fuzz targets). The number is the file's number from its list; keep it within
  // kMaxFileNumber.
  struct Entry {
    int number;
    std::string file;  // resource name, "path/" + entry
  };
  static std::vector<Entry> parseList(const std::string& bytes);
  void parseTrack(const std::string& bytes, int number, int list);
  void parseGroup(const std::string& bytes, int number);
  void parseLineUp(const std::string& bytes, int number);
  void parseSwatch(const std::string& bytes, int number);

 private:
  static std::vector<Entry> readList(const std::string& listName);
  void readTrack(const Entry& e, int list);
  void readGroup(const Entry& e);
  void readLineUp(const Entry& e);
  void readSwatch(const Entry& e);
};

PathMgr* GetPathMgr();
