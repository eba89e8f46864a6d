/*
 * Saves the daily missions as JSON text and reads them back, treating the text as possibly
 * damaged. Writing names each entry by its map key, while reading files it under its own
 * missionType. Each number passes through member(), which forces it into a range the game can
 * count in.
 */
#include "core/MissionEntity.h"

#include "engine/base/Value.h"
#include "engine/json/Json.h"

bool MissionEntity::operator==(const MissionEntity& o) const {
  return missionType == o.missionType && stageId == o.stageId && isLocked == o.isLocked &&
         hasGetGold == o.hasGetGold && fishPreIndex == o.fishPreIndex && fishType == o.fishType &&
         fishCount == o.fishCount && rewardGold == o.rewardGold &&
         missionProgress == o.missionProgress;
}

std::string MissionEntity::mapToJson(const std::map<int, MissionEntity>& missions) {
  engine::ValueMap inner;
  for (const auto& kv : missions) {
    const MissionEntity& m = kv.second;
    engine::ValueMap o;
    o["missionType"] = m.missionType;
    o["stageId"] = m.stageId;
    o["fishPreIndex"] = m.fishPreIndex;
    o["fishCount"] = m.fishCount;
    o["rewardGold"] = m.rewardGold;
    o["missionProgress"] = m.missionProgress;
    o["isLocked"] = m.isLocked;
    o["hasGetGold"] = m.hasGetGold;
    o["fishType"] = m.fishType;
    inner["mission_" + std::to_string(kv.first)] = engine::Value(std::move(o));
  }
  engine::ValueMap root;
  root["missionMap"] = engine::Value(std::move(inner));
  return engine::json::writeCompact(engine::Value(std::move(root)));
}

namespace {
// Members are counts, ids and amounts: none is negative, and a count far beyond what a day of
// play reaches still leaves room to count on without overflow.
constexpr int kMaxMember = 1000000000;

// Digits only: the reader keeps a number beyond 64 signed bits as its decimal text.
bool hugeNumberText(const std::string& s) {
  // The largest signed 64-bit value has 19 digits, so shorter text cannot be such a number.
  return s.size() >= 19 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Returns def when the member is absent or of an unusable type, otherwise a whole number from 0 to
// hi. Fractions are cut, so 2.7 becomes 2.
int member(const engine::ValueMap& o, const char* name, int def, int hi = kMaxMember) {
  auto it = o.find(name);
  if (it == o.end()) return def;
  const engine::Value& v = it->second;
  double d;
  switch (v.getType()) {
    case engine::Value::Type::INTEGER: d = static_cast<double>(v.asInt64()); break;
    case engine::Value::Type::DOUBLE: d = v.asDouble(); break;
    case engine::Value::Type::STRING:
      if (!hugeNumberText(v.asString())) return def;
      // A number too big for 64 bits is certainly above hi, so it is capped like any other large
      // one.
      return hi;
    default: return def;
  }
  // Written as a negated test because NaN fails every comparison; "d < 0" would let it through to
  // the cast.
  if (!(d >= 0)) return 0;  // negative (or not a number)
  // Capping before the cast matters: converting a double outside int's range is undefined.
  if (d >= hi) return hi;
  return static_cast<int>(d);
}
}  // namespace

std::map<int, MissionEntity> MissionEntity::mapFromJson(const std::string& text) {
  std::map<int, MissionEntity> out;
  engine::Value root;
  // Each level is checked to be an object before asValueMap() is called on it.
  if (!engine::json::parse(text, root) || !engine::json::isObject(root)) return out;
  const engine::Value& map = engine::valueAt(root.asValueMap(), "missionMap");
  if (!engine::json::isObject(map)) return out;
  for (int i = 0; i <= 2; ++i) {
    const engine::Value& entry = engine::valueAt(map.asValueMap(), "mission_" + std::to_string(i));
    // A missing or malformed entry costs only that mission; the others are still read.
    if (!engine::json::isObject(entry)) continue;
    const engine::ValueMap& o = entry.asValueMap();
    MissionEntity m;
    m.missionType = member(o, "missionType", 0);
    if (m.missionType > 2) continue;  // the board has three missions, types 0 to 2
    m.stageId = member(o, "stageId", 0);
    m.fishPreIndex = member(o, "fishPreIndex", 0);
    m.fishCount = member(o, "fishCount", 0);
    m.rewardGold = member(o, "rewardGold", 0);
    m.missionProgress = member(o, "missionProgress", 0);
    // With the cap at 1 the flag is 0 or 1, so a stored 7 reads as locked.
    m.isLocked = member(o, "isLocked", 1, 1);
    m.hasGetGold = member(o, "hasGetGold", 0, 1);
    m.fishType = member(o, "fishType", 0);
    // If two entries carry the same type, the later one replaces the earlier.
    out[m.missionType] = m;
  }
  return out;
}
