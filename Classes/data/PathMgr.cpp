/*
 * Loads the movement data of the fish and answers the lookups and random draws on it. Init runs
 * four loaders of one shape: a list file is parsed into entries, each entry's file is read whole,
 * and a parse function fills the map for that data under the file's number. Rows are taken from
 * the text between parentheses, and rows with too few values are skipped. Drawing a track by fish
 * kind changes the bags in pathBags; the other lookups leave the loaded data as it is.
 */
#include "data/PathMgr.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include "data/CfgReader.h"
#include "engine/platform/FileUtils.h"
#include "core/MathUtils.h"

namespace {

const char* const kTrackListFiles[PathMgr::kTrackLists] = {"path/tracksmall.dat", "path/trackbig.dat",
                                                           "path/tracktask.dat"};

// Lines of bytes, BOM skipped, split at LF, each handed to `f` in place. Lines of any length
// are kept whole.
template <class F>
void eachLine(const std::string& bytes, F f) {
  // A BOM left in place would stick to the first line, which in a track file holds the kind
  // numbers, and the first kind would read as 0.
  size_t pos = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const std::string_view all(bytes);
  while (pos < all.size()) {
    size_t nl = all.find('\n', pos);
    if (nl == std::string_view::npos) nl = all.size();
    // The view points into `bytes` and keeps a CR before the LF, so `f` must copy what it wants to
    // hold and trim for itself. A final LF yields no extra empty line, but empty lines in between
    // are handed over.
    f(all.substr(pos, nl - pos));
    pos = nl + 1;
  }
}

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  eachLine(bytes, [&](std::string_view l) { lines.emplace_back(l); });
  return lines;
}

// The bytes of a resource file; `found` tells a missing file from an empty one.
std::string readBytes(const std::string& name, bool* found = nullptr) {
  std::ifstream in(engine::FileUtils::getInstance()->fullPathForFilename(name), std::ios::binary);
  if (found) *found = static_cast<bool>(in);
  if (!in) return std::string();
  std::string bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0 && in) {
    bytes.resize(static_cast<size_t>(size));
    in.read(&bytes[0], size);
    // Drops the zero bytes that the resize added beyond what was really read.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in) return bytes;
    in.clear();  // shorter than it said (a file that shrank): what was read, then the rest
  }
  bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return bytes;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }  // as TrimString

// The non-empty trimmed pieces between the line's first "(" and the first ")" after it, split
// at commas: what SplitString(GetSubString(line, "(", ")"), ',', false, true) gives, without a
// copy. The first `max` land in `out`; the count is of all of them.
size_t parenPieces(std::string_view line, std::string_view* out, size_t max) {
  // Dropped pieces move the later ones forward: "(1, ,3,4)" counts as 3 with "3" in second place.
  // The count may exceed `max`, so callers must not index `out` by it, but they can require more
  // values than they store.
  const size_t open = line.find('(');
  if (open == std::string_view::npos) return 0;
  const size_t close = line.find(')', open + 1);
  if (close == std::string_view::npos) return 0;
  const std::string_view inside = line.substr(open + 1, close - open - 1);
  size_t n = 0, start = 0;
  while (start < inside.size()) {
    size_t sep = inside.find(',', start);
    size_t end = sep == std::string_view::npos ? inside.size() : sep;
    size_t b = start;
    while (b < end && isBlank(inside[b])) ++b;
    while (end > b && isBlank(inside[end - 1])) --end;
    if (end > b) {
      if (n < max) out[n] = inside.substr(b, end - b);
      ++n;
    }
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return n;
}

std::vector<std::string> parenList(const std::string& line) {
  return SplitString(GetSubString(line, "(", ")"), ',', false, true);
}

// The table's own conversions, through one reused buffer (a piece is short: no heap).
std::string& scratch(std::string_view piece) {
  // One buffer per thread: the next call overwrites the text, so convert it before calling again.
  thread_local std::string buf;
  buf.assign(piece.data(), piece.size());
  return buf;
}
// A plain decimal of at most 15 digits ("-110.0", "355.7": what every track writes) read the
// way strtod reads it: its digits are an exact double and so is the power of ten, so the one
// division rounds the true value correctly, as strtod does. Anything else goes to CfgToFloat.
float toFloat(std::string_view piece) {
  // "-110.0" collects the digits 1100 with one of them after the point, giving 1100 / 10 = 110,
  // then the sign. The table ends at 1e15 because at most 15 digits pass the check below.
  static const double kTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = piece.data();
  const char* end = p + piece.size();
  const bool negative = p < end && *p == '-';
  p += negative;
  uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool dot = false;
  for (; p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits = digits * 10 + uint64_t(*p - '0');
      ++count;
      fraction += dot;
    } else if (*p == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  // A plus sign, an exponent, a second point or stray text stops the loop early and takes the
  // slower route. So does a longer number, whose `digits` may have wrapped around but is then not
  // used.
  if (p != end || count == 0 || count > 15)
    return CfgToFloat(scratch(piece));
  const double v = double(digits) / kTen[fraction];
  return CfgClampFloat(negative ? -v : v);
}
int toInt(std::string_view piece) { return CfgToInt(scratch(piece)); }

// The authoring point (550, 330), the middle of the field, becomes (400, 240), the middle of the
// screen.
float scaleX(float x) { return x * PathMgr::kScreenWidth / PathMgr::kAuthorWidth; }
float scaleY(float y) { return y * PathMgr::kScreenHeight / PathMgr::kAuthorHeight; }

// Needs a map with at least one entry. The choice is by position, so gaps between the keys make no
// difference.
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
    // Trimming also removes the CR of a CRLF file, which would otherwise end up in the file name.
    std::string entry = TrimString(raw);
    size_t slash = entry.rfind('/');
    if (slash == std::string::npos) continue;
    // Line-ups are keyed number * 10 + 1 or 2: a number beyond kMaxFileNumber names no file
    // the game ships and would not fit.
    int number = CfgToInt(entry.substr(slash + 1));
    // CfgToInt can return up to 1073741823, which times 10 overflows an int; 100000000 * 10 + 2
    // still fits. The parse functions repeat this check because they can be called directly.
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

// The three lists share one `tracks` map, so a number found in two lists keeps the points of the
// later one, while pathsByKind stays separate for each list.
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
  std::vector<Move_Point> points;
  // The first line holds no point, so the number of LFs is enough room for all points even when
  // the last line lacks its LF.
  points.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  bool first = true;
  eachLine(bytes, [&](std::string_view line) {
    if (first) {
      first = false;
      // "3, 5" offers this track to kinds 3 and 5. This happens before any point is read, so an id
      // drawn later may have no stored track, and callers must be ready for a null from FindTrack.
      for (const std::string& kind : SplitString(std::string(line), ',', false, true))
        pathsByKind[list][CfgToInt(kind)].push_back(number);
      return;
    }
    std::string_view p[3];
    // A row needs four values, though only x, y and the angle are kept. Positions are scaled to
    // the screen; the angle is taken as written.
    if (parenPieces(line, p, 3) < 4) return;
    Move_Point mp;
    const float x = toFloat(p[0]);
    mp.point = engine::Vec2(scaleX(x), scaleY(toFloat(p[1])));
    mp.angle = toFloat(p[2]);
    points.push_back(mp);
  });
  if (!points.empty()) tracks[number] = std::move(points);
}

void PathMgr::InitAllScripts() {
  groups.clear();
  for (const Entry& e : readList("path/script.dat")) readGroup(e);
}

void PathMgr::readGroup(const Entry& e) { parseGroup(readBytes(e.file), e.number); }

void PathMgr::parseGroup(const std::string& bytes, int number) {
  if (number < -kMaxFileNumber || number > kMaxFileNumber) return;
  std::vector<GroupNodeInfo> nodes;
  bool first = true;
  eachLine(bytes, [&](std::string_view line) {
    if (first) {
      first = false;
      return;
    }
    std::string_view p[6];
    // All six values are required. The offsets stay in authoring units, unlike the track points,
    // so whoever adds them to a track position has to scale them first.
    if (parenPieces(line, p, 6) < 6) return;
    GroupNodeInfo n;
    n.kindLow = toInt(p[0]);
    n.kindHigh = toInt(p[1]);
    n.startTick = toInt(p[2]);
    n.trackId = toInt(p[3]);
    n.offsetX = toInt(p[4]);
    n.offsetY = toInt(p[5]);
    nodes.push_back(n);
  });
  if (!nodes.empty()) groups[number] = std::move(nodes);
}

void PathMgr::InitLineUp() {
  lineUps.clear();
  for (const Entry& e : readList("path/LineUp.dat")) readLineUp(e);
}

// Without `found`, a missing file would look like an empty one and store an empty line-up that
// GetRandomLineUp could draw.
void PathMgr::readLineUp(const Entry& e) {
  bool found = false;
  std::string bytes = readBytes(e.file, &found);
  if (found) parseLineUp(bytes, e.number);  // a missing file adds nothing
}

// A line with text between braces splits the file in two: for file 7 the nodes before it go under
// key 71 and those after it under 72. Without such a line everything goes under 72. Unlike the
// other row files, no first line is skipped here.
void PathMgr::parseLineUp(const std::string& bytes, int number) {
  if (number < -kMaxFileNumber || number > kMaxFileNumber) return;
  std::vector<std::string> lines = splitLines(bytes);
  std::vector<LineUpNode> nodes;
  for (const std::string& line : lines) {
    if (!GetSubString(line, "{", "}").empty()) {
      // A brace line at the top of the file has no nodes before it and so creates no entry.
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
  // Stored even when empty, so a drawn line-up can have no nodes.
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
  std::vector<RandSwatchNode> nodes;
  bool first = true;
  eachLine(bytes, [&](std::string_view line) {
    if (first) {
      first = false;
      return;
    }
    std::string_view p[4];
    // Six values must be present, though only the first four are used.
    if (parenPieces(line, p, 4) < 6) return;
    RandSwatchNode n;
    n.rate = toInt(p[0]);
    n.reserved = toInt(p[1]);
    n.groupId = toInt(p[2]);
    n.trackFilter = toInt(p[3]);
    // Rows with group 0 are dropped, so they take no share in the draw of GetRandSwatchNode.
    if (n.groupId != 0) nodes.push_back(n);
  });
  randSwatches[number] = std::move(nodes);
}

std::vector<Move_Point> PathMgr::GetTrack(int trackId) const {
  auto it = tracks.find(trackId);
  return it == tracks.end() ? std::vector<Move_Point>() : it->second;
}

// The pointer holds until InitAllTracks clears the map.
const std::vector<Move_Point>* PathMgr::FindTrack(int trackId) const {
  auto it = tracks.find(trackId);
  return it == tracks.end() ? nullptr : &it->second;
}

// Draws without putting back: a kind with tracks 4, 7 and 9 gets each of them once in three calls,
// in random order, and the fourth call refills the bag. The last track of one round can therefore
// come up again as the first of the next. An unknown kind or list gives -1.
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

// A filter of -1 takes all nodes; another value takes only the nodes on that track. `out` is
// emptied first, so an unknown group leaves it empty and not with old nodes.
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

// A scene with no rows is treated like an unknown one, and groupId -1 marks both. The rate plays
// no part in the draw; the caller has to apply it.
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
