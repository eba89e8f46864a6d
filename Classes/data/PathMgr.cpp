#include "data/PathMgr.h"

#include <algorithm>

#include <fstream>
#include <iterator>

#include "data/CfgReader.h"
#include "engine/platform/FileUtils.h"
#include "core/MathUtils.h"

namespace {

const char* const kTrackListFiles[PathMgr::kTrackLists] = {"path/tracksmall.dat", "path/trackbig.dat",
                                                           "path/tracktask.dat"};

// Lines of bytes, BOM skipped, split at LF. Lines of any length are kept whole.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t pos = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    if (nl == std::string::npos) nl = bytes.size();
    lines.push_back(bytes.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

// The bytes of a resource file; `found` tells a missing file from an empty one.
std::string readBytes(const std::string& name, bool* found = nullptr) {
  std::ifstream in(engine::FileUtils::getInstance()->fullPathForFilename(name), std::ios::binary);
  if (found) *found = static_cast<bool>(in);
  if (!in) return std::string();
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> parenList(const std::string& line) {
  return SplitString(GetSubString(line, "(", ")"), ',', false, true);
}

float scaleX(float x) { return x * PathMgr::kScreenWidth / PathMgr::kAuthorWidth; }
float scaleY(float y) { return y * PathMgr::kScreenHeight / PathMgr::kAuthorHeight; }

template <class M>
typename M::mapped_type pickEvenly(const M& m) {
  auto it = m.begin();
  std::advance(it, MathUtils::randomInt(0, static_cast<int>(m.size()) - 1));
  return it->second;
}

}  // namespace

PathMgr* GetPathMgr() {
  static PathMgr instance;
  return &instance;
}

std::vector<PathMgr::Entry> PathMgr::readList(const std::string& listName) {
  return parseList(readBytes(listName));
}

std::vector<PathMgr::Entry> PathMgr::parseList(const std::string& bytes) {
  std::vector<Entry> out;
  for (const std::string& raw : splitLines(bytes)) {
    std::string entry = TrimString(raw);
    size_t slash = entry.rfind('/');
    if (slash == std::string::npos) continue;
    // Line-ups are keyed number * 10 + 1 or 2: a number beyond kMaxFileNumber names no file
    // the game ships and would not fit.
    int number = CfgToInt(entry.substr(slash + 1));
    if (number < -kMaxFileNumber || number > kMaxFileNumber) continue;
    out.push_back(Entry{number, "path/" + entry});
  }
  return out;
}

void PathMgr::Init() {
  InitAllTracks();
  InitAllScripts();
  InitLineUp();
  InitRandSwatch();
}

void PathMgr::InitAllTracks() {
  tracks.clear();
  for (auto& m : pathsByKind) m.clear();
  for (auto& m : pathBags) m.clear();  // a reload must not hand out tracks that are gone
  for (int list = 0; list < kTrackLists; ++list)
    for (const Entry& e : readList(kTrackListFiles[list])) readTrack(e, list);
  // Each kind's bag has its room before play: refilling one then reuses it.
  for (int list = 0; list < kTrackLists; ++list)
    for (const auto& kv : pathsByKind[list]) pathBags[list][kv.first].reserve(kv.second.size());
}

size_t PathMgr::LongestTrack() const {
  size_t n = 0;
  for (const auto& kv : tracks) n = std::max(n, kv.second.size());
  return n;
}

void PathMgr::readTrack(const Entry& e, int list) { parseTrack(readBytes(e.file), e.number, list); }

void PathMgr::parseTrack(const std::string& bytes, int number, int list) {
  if (list < 0 || list >= kTrackLists) return;
  if (number < -kMaxFileNumber || number > kMaxFileNumber) return;
  std::vector<std::string> lines = splitLines(bytes);
  if (lines.empty()) return;
  for (const std::string& kind : SplitString(lines[0], ',', false, true))
    pathsByKind[list][CfgToInt(kind)].push_back(number);
  std::vector<Move_Point> points;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> p = parenList(lines[i]);
    if (p.size() < 4) continue;
    Move_Point mp;
    mp.point = engine::Vec2(scaleX(CfgToFloat(p[0])), scaleY(CfgToFloat(p[1])));
    mp.angle = CfgToFloat(p[2]);
    points.push_back(mp);
  }
  if (!points.empty()) tracks[number] = points;
}

void PathMgr::InitAllScripts() {
  groups.clear();
  for (const Entry& e : readList("path/script.dat")) readGroup(e);
}

void PathMgr::readGroup(const Entry& e) { parseGroup(readBytes(e.file), e.number); }

void PathMgr::parseGroup(const std::string& bytes, int number) {
  if (number < -kMaxFileNumber || number > kMaxFileNumber) return;
  std::vector<std::string> lines = splitLines(bytes);
  std::vector<GroupNodeInfo> nodes;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> p = parenList(lines[i]);
    if (p.size() < 6) continue;
    GroupNodeInfo n;
    n.kindLow = CfgToInt(p[0]);
    n.kindHigh = CfgToInt(p[1]);
    n.startTick = CfgToInt(p[2]);
    n.trackId = CfgToInt(p[3]);
    n.offsetX = CfgToInt(p[4]);
    n.offsetY = CfgToInt(p[5]);
    nodes.push_back(n);
  }
  if (!nodes.empty()) groups[number] = nodes;
}

void PathMgr::InitLineUp() {
  lineUps.clear();
  for (const Entry& e : readList("path/LineUp.dat")) readLineUp(e);
}

void PathMgr::readLineUp(const Entry& e) {
  bool found = false;
  std::string bytes = readBytes(e.file, &found);
  if (found) parseLineUp(bytes, e.number);  // a missing file adds nothing
}

void PathMgr::parseLineUp(const std::string& bytes, int number) {
  if (number < -kMaxFileNumber || number > kMaxFileNumber) return;
  std::vector<std::string> lines = splitLines(bytes);
  std::vector<LineUpNode> nodes;
  for (const std::string& line : lines) {
    if (!GetSubString(line, "{", "}").empty()) {
      if (!nodes.empty()) lineUps[number * 10 + 1] = nodes;
      nodes.clear();
      continue;
    }
    std::vector<std::string> p = parenList(line);
    if (p.size() < 2) continue;
    LineUpNode n;
    n.groupId = CfgToInt(p[0]);
    n.delayTick = CfgToInt(p[1]);
    nodes.push_back(n);
  }
  lineUps[number * 10 + 2] = nodes;
}

void PathMgr::InitRandSwatch() {
  randSwatches.clear();
  for (const Entry& e : readList("path/randSwatch.dat")) readSwatch(e);
}

void PathMgr::readSwatch(const Entry& e) {
  bool found = false;
  std::string bytes = readBytes(e.file, &found);
  if (found) parseSwatch(bytes, e.number);  // a missing file adds nothing
}

void PathMgr::parseSwatch(const std::string& bytes, int number) {
  if (number < -kMaxFileNumber || number > kMaxFileNumber) return;
  std::vector<std::string> lines = splitLines(bytes);
  std::vector<RandSwatchNode> nodes;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> p = parenList(lines[i]);
    if (p.size() < 6) continue;
    RandSwatchNode n;
    n.rate = CfgToInt(p[0]);
    n.reserved = CfgToInt(p[1]);
    n.groupId = CfgToInt(p[2]);
    n.trackFilter = CfgToInt(p[3]);
    if (n.groupId != 0) nodes.push_back(n);
  }
  randSwatches[number] = nodes;
}

std::vector<Move_Point> PathMgr::GetTrack(int trackId) const {
  auto it = tracks.find(trackId);
  return it == tracks.end() ? std::vector<Move_Point>() : it->second;
}

const std::vector<Move_Point>* PathMgr::FindTrack(int trackId) const {
  auto it = tracks.find(trackId);
  return it == tracks.end() ? nullptr : &it->second;
}

int PathMgr::GetTrackIdByFishType(int kind, int list) {
  if (list < 0 || list >= kTrackLists) return -1;
  auto all = pathsByKind[list].find(kind);
  if (all == pathsByKind[list].end() || all->second.empty()) return -1;
  std::vector<int>& bag = pathBags[list][kind];
  if (bag.empty()) bag = all->second;
  int i = MathUtils::randomInt(0, static_cast<int>(bag.size()) - 1);
  int track = bag[i];
  bag.erase(bag.begin() + i);
  return track;
}

std::vector<GroupNodeInfo> PathMgr::GetGroup(int groupId, int trackFilter) const {
  std::vector<GroupNodeInfo> out;
  GetGroup(groupId, trackFilter, out);
  return out;
}

void PathMgr::GetGroup(int groupId, int trackFilter, std::vector<GroupNodeInfo>& out) const {
  out.clear();
  auto it = groups.find(groupId);
  if (it == groups.end()) return;
  for (const GroupNodeInfo& n : it->second)
    if (trackFilter == -1 || n.trackId == trackFilter) out.push_back(n);
}

std::vector<LineUpNode> PathMgr::GetRandomLineUp() const {
  if (lineUps.empty()) return {};
  return pickEvenly(lineUps);
}

RandSwatchNode PathMgr::GetRandSwatchNode(int sceneNumber) const {
  auto it = randSwatches.find(sceneNumber);
  if (it == randSwatches.end() || it->second.empty()) {
    RandSwatchNode none;
    none.groupId = -1;
    return none;
  }
  const auto& nodes = it->second;
  return nodes[MathUtils::randomInt(0, static_cast<int>(nodes.size()) - 1)];
}
