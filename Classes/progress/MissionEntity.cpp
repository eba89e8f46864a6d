/*
 * Compares missions and turns the mission map into save text and back. mapToJson names each entry
 * by its map key, while mapFromJson looks up three fixed names and files each entry under its
 * missionType, so a map survives the round trip only when its keys are 0 to 2 and equal the types.
 * Numbers read back all pass through member, which bounds them.
 */
#include "progress/MissionEntity.h"

#include <json/json.h>

#include <memory>

// A field added to the struct must be added here and in both JSON functions, or changes to it go
// unnoticed and it is lost on saving.
bool MissionEntity::operator==(const MissionEntity& o) const {
  return missionType == o.missionType && stageId == o.stageId && isLocked == o.isLocked &&
         hasGetGold == o.hasGetGold && fishPreIndex == o.fishPreIndex && fishType == o.fishType &&
         fishCount == o.fishCount && rewardGold == o.rewardGold &&
         missionProgress == o.missionProgress;
}

std::string MissionEntity::mapToJson(const std::map<int, MissionEntity>& missions) {
  Json::Value inner(Json::objectValue);
  for (const auto& kv : missions) {
    const MissionEntity& m = kv.second;
    Json::Value o(Json::objectValue);
    o["missionType"] = m.missionType;
    o["stageId"] = m.stageId;
    o["fishPreIndex"] = m.fishPreIndex;
    o["fishCount"] = m.fishCount;
    o["rewardGold"] = m.rewardGold;
    o["missionProgress"] = m.missionProgress;
    o["isLocked"] = m.isLocked;
    o["hasGetGold"] = m.hasGetGold;
    o["fishType"] = m.fishType;
    inner["mission_" + std::to_string(kv.first)] = o;
  }
  Json::Value root(Json::objectValue);
  root["missionMap"] = inner;
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  return Json::writeString(w, root);
}

namespace {
// Members are counts, ids and amounts: none is negative, and a count far beyond what a day of
// play reaches still leaves room to count on without overflow.
constexpr int kMaxMember = 1000000000;

// A missing or non-numeric member gives def. Otherwise the value is cut to the range 0 to hi and
// truncated: 2.7 gives 2, -5 gives 0 and 3000000000 gives 1000000000.
int member(const Json::Value& o, const char* name, int def, int hi = kMaxMember) {
  const Json::Value& v = o[name];
  double d;
  if (v.isInt64()) d = static_cast<double>(v.asInt64());
  else if (v.isUInt64()) d = static_cast<double>(v.asUInt64());
  else if (v.isDouble()) d = v.asDouble();
  else return def;
  if (!(d >= 0)) return 0;  // negative (or not a number)
  // This bound must come before the cast, because converting a double too large for an int is
  // undefined.
  if (d >= hi) return hi;
  return static_cast<int>(d);
}
}  // namespace

std::map<int, MissionEntity> MissionEntity::mapFromJson(const std::string& text) {
  std::map<int, MissionEntity> out;
  Json::CharReaderBuilder b;
  b["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  Json::Value root;
  std::string errs;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errs) || !root.isObject())
    return out;
  const Json::Value& map = root["missionMap"];
  if (!map.isObject()) return out;
  for (int i = 0; i <= 2; ++i) {
    std::string key = "mission_" + std::to_string(i);
    if (!map.isMember(key)) continue;
    const Json::Value& o = map[key];
    if (!o.isObject()) continue;
    MissionEntity m;
    m.missionType = member(o, "missionType", 0);
    if (m.missionType > 2) continue;  // the board has three missions, types 0 to 2
    m.stageId = member(o, "stageId", 0);
    m.fishPreIndex = member(o, "fishPreIndex", 0);
    m.fishCount = member(o, "fishCount", 0);
    m.rewardGold = member(o, "rewardGold", 0);
    m.missionProgress = member(o, "missionProgress", 0);
    // The upper bound of 1 keeps this a flag, so a stored 7 reads as 1.
    m.isLocked = member(o, "isLocked", 1, 1);
    m.hasGetGold = member(o, "hasGetGold", 0, 1);
    m.fishType = member(o, "fishType", 0);
    // If two entries carry the same type, the later one wins: "mission_0" and "mission_1" both of
    // type 1 leave only the second.
    out[m.missionType] = m;
  }
  return out;
}
