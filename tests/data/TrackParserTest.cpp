// The track, group and swatch readers parse in place; what they give must be, to the bit, what
// the earlier line-by-line reader (kept here as the reference: each line copied, split into
// trimmed strings, every number through CfgToFloat / CfgToInt) gave, on every file the game
// ships and on the awkward lines a hand-edited file may hold.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/CfgReader.h"
#include "data/PathMgr.h"
#include "engine/platform/FileUtils.h"

// Field by field, where std::vector's comparison finds them.
bool operator==(const GroupNodeInfo& a, const GroupNodeInfo& b) {
  // A field added to GroupNodeInfo has to be added here as well, or a difference in it would pass
  // the group comparisons unseen.
  return a.kindLow == b.kindLow && a.kindHigh == b.kindHigh && a.startTick == b.startTick && a.trackId == b.trackId &&
         a.offsetX == b.offsetX && a.offsetY == b.offsetY;
}
bool operator==(const RandSwatchNode& a, const RandSwatchNode& b) {
  return a.rate == b.rate && a.reserved == b.reserved && a.groupId == b.groupId && a.trackFilter == b.trackFilter;
}

namespace {

namespace reference {

// Line ends are cut at the newline alone, so a carriage return stays at the end of its line. A
// closing newline adds no further empty line: "\n" gives one empty line, while an empty file or a
// lone byte order mark gives none.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  // compare clamps its range to the string, so a file shorter than three bytes simply fails to
  // match and is read from its start.
  size_t pos = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    if (nl == std::string::npos) nl = bytes.size();
    lines.push_back(bytes.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

// All three reference parsers take their fields from here, so they differ only in how many fields
// they ask for and how they convert them.
std::vector<std::string> parenList(const std::string& line) {
  return SplitString(GetSubString(line, "(", ")"), ',', false, true);
}

// The product is taken before the quotient. Folding the two constants into one ratio could round
// the last bit differently, and sameTracks compares bits.
float scaleX(float x) { return x * PathMgr::kScreenWidth / PathMgr::kAuthorWidth; }
float scaleY(float y) { return y * PathMgr::kScreenHeight / PathMgr::kAuthorHeight; }

// The first line lists the track's kinds and the later ones its points. With list 1,
// "1,2\n(1,2,3,4)" files the number under kinds 1 and 2 of list 1 and stores one point. The kinds
// are entered before the points are read, so a track without a usable point still appears in
// pathsByKind; a kind written twice gets the number twice.
void parseTrack(PathMgr& m, const std::string& bytes, int number, int list) {
  std::vector<std::string> lines = splitLines(bytes);
  if (lines.empty()) return;
  for (const std::string& kind : SplitString(lines[0], ',', false, true))
    m.pathsByKind[list][CfgToInt(kind)].push_back(number);
  std::vector<Move_Point> points;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> p = parenList(lines[i]);
    // Four fields are required although only three are used: (550,330,45) is skipped, and the
    // fourth field may hold anything, such as the x in the awkward lines.
    if (p.size() < 4) continue;
    Move_Point mp;
    mp.point = engine::Vec2(scaleX(CfgToFloat(p[0])), scaleY(CfgToFloat(p[1])));
    mp.angle = CfgToFloat(p[2]);
    points.push_back(mp);
  }
  // A track without points gets no entry at all, rather than an empty one; sameTracks counts the
  // entries, so the two are not the same result.
  if (!points.empty()) m.tracks[number] = points;
}

void parseGroup(PathMgr& m, const std::string& bytes, int number) {
  std::vector<std::string> lines = splitLines(bytes);
  std::vector<GroupNodeInfo> nodes;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> p = parenList(lines[i]);
    // Fields past the sixth are ignored: (1,2,3,4,5) is dropped, while ( 7 , 8 ,9,10, -11 , 12 ,
    // 13) becomes a node without its 13.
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
  if (!nodes.empty()) m.groups[number] = nodes;
}

void parseSwatch(PathMgr& m, const std::string& bytes, int number) {
  std::vector<std::string> lines = splitLines(bytes);
  std::vector<RandSwatchNode> nodes;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> p = parenList(lines[i]);
    // Six fields are required here too, though only the first four are read.
    if (p.size() < 6) continue;
    RandSwatchNode n;
    n.rate = CfgToInt(p[0]);
    n.reserved = CfgToInt(p[1]);
    n.groupId = CfgToInt(p[2]);
    n.trackFilter = CfgToInt(p[3]);
    // Group 0 marks a line to leave out: (100,0,0,4,0,0) is dropped, (100,0,8,-1,0,0) is kept for
    // group 8.
    if (n.groupId != 0) nodes.push_back(n);
  }
  // Unlike tracks and groups, a swatch is stored even when it has no nodes, so an empty file still
  // leaves its number in the map with an empty list.
  m.randSwatches[number] = nodes;
}

}  // namespace reference

// Binary mode hands carriage returns and the byte order mark to the parsers unchanged. A file that
// cannot be opened reads as an empty string, without an error.
std::string readFile(const std::string& name) {
  std::ifstream in(engine::FileUtils::getInstance()->fullPathForFilename(name), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Bit for bit: a float that rounds differently by one unit is a different track.
::testing::AssertionResult sameTracks(const PathMgr& got, const PathMgr& want) {
  // With equal sizes, finding each wanted number in got is enough to show that both hold the same
  // numbers.
  if (got.tracks.size() != want.tracks.size())
    return ::testing::AssertionFailure() << got.tracks.size() << " tracks, want " << want.tracks.size();
  for (const auto& kv : want.tracks) {
    auto it = got.tracks.find(kv.first);
    if (it == got.tracks.end()) return ::testing::AssertionFailure() << "track " << kv.first << " missing";
    if (it->second.size() != kv.second.size())
      return ::testing::AssertionFailure() << "track " << kv.first << ": " << it->second.size() << " points, want "
                                           << kv.second.size();
    for (size_t i = 0; i < kv.second.size(); ++i) {
      const Move_Point &a = it->second[i], &b = kv.second[i];
      // memcmp tells -0.0 from 0.0 and accepts two NaNs with the same bits; the == operator would
      // do the opposite in both cases. The fields are compared one at a time so that padding or
      // other members cannot matter.
      if (std::memcmp(&a.angle, &b.angle, sizeof(float)) || std::memcmp(&a.point.x, &b.point.x, sizeof(float)) ||
          std::memcmp(&a.point.y, &b.point.y, sizeof(float)))
        return ::testing::AssertionFailure() << "track " << kv.first << " point " << i << ": (" << a.point.x << ", "
                                             << a.point.y << ", " << a.angle << ") want (" << b.point.x << ", "
                                             << b.point.y << ", " << b.angle << ")";
    }
  }
  for (int l = 0; l < PathMgr::kTrackLists; ++l)
    if (got.pathsByKind[l] != want.pathsByKind[l]) return ::testing::AssertionFailure() << "kinds of list " << l;
  return ::testing::AssertionSuccess();
}

TEST(TrackParser, EveryShippedFileParsesAsTheLineByLineReaderDid) {
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  // FileUtils is shared by the whole test program, so its search paths are put back at the end.
  // The checks in between are EXPECTs, which do not return early, so a failed one still reaches
  // that line.
  const std::vector<std::string> saved = fu->getSearchPaths();
  fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
  PathMgr got, want;
  // A file's position is its list index. The comparison with Init below looks at pathsByKind list
  // by list, so this order has to be the one Init uses.
  const char* lists[PathMgr::kTrackLists] = {"path/tracksmall.dat", "path/trackbig.dat", "path/tracktask.dat"};
  size_t points = 0;
  for (int l = 0; l < PathMgr::kTrackLists; ++l)
    for (const PathMgr::Entry& e : PathMgr::parseList(readFile(lists[l]))) {
      const std::string bytes = readFile(e.file);
      got.parseTrack(bytes, e.number, l);
      reference::parseTrack(want, bytes, e.number, l);
    }
  for (const PathMgr::Entry& e : PathMgr::parseList(readFile("path/script.dat"))) {
    const std::string bytes = readFile(e.file);
    got.parseGroup(bytes, e.number);
    reference::parseGroup(want, bytes, e.number);
  }
  for (const PathMgr::Entry& e : PathMgr::parseList(readFile("path/randSwatch.dat"))) {
    const std::string bytes = readFile(e.file);
    got.parseSwatch(bytes, e.number);
    reference::parseSwatch(want, bytes, e.number);
  }
  for (const auto& kv : want.tracks) points += kv.second.size();
  // Two empty managers would compare equal, so these floors make sure that the files were found
  // and really gave tracks, points and groups.
  EXPECT_GT(want.tracks.size(), 50u) << "the shipped tracks";
  EXPECT_GT(points, 10000u);
  EXPECT_GT(want.groups.size(), 50u) << "the shipped groups";
  EXPECT_TRUE(sameTracks(got, want));
  EXPECT_TRUE(got.groups == want.groups);
  EXPECT_TRUE(got.randSwatches == want.randSwatches);

  // Init reads the same files through the same parsers.
  PathMgr init;
  init.Init();
  EXPECT_TRUE(sameTracks(init, want));
  EXPECT_TRUE(init.groups == want.groups);
  fu->setSearchPaths(saved);
}

// Nothing here states an expected value: the reference decides what each odd line means, and every
// file goes through all three parsers, whichever kind it resembles.
TEST(TrackParser, AwkwardLinesParseAsTheLineByLineReaderDid) {
  const char* files[] = {
      "",
      "\xEF\xBB\xBF",
      "\n",
      "1,2\n(1,2,3,4)",
      "\xEF\xBB\xBF" "5, 6\r\n(1100, 660, 90, 0)\r\n(550,330,45)\r\n  (0, 0, 180, 1, 99) trailing\r\nno parens\n",
      "3\n(,1,,2,3,4)\n( , 1 ,\t2 , 3 ,)\n(1,2,3,4\n1,2,3,4)\n)(1,2,3,4)\n((1,2,3,4))\n(1,2,3,4)(9,9,9,9)\n",
      "4\n(-110.0,50.0,355.7,0)\n(-0.0,-0,0.,0)\n(.5,-.25,+3,0)\n(1e3,2E-2,0x10,0)\n(007.50,000,10.,x)\n",
      "4\n(1e400,-1e400,nan,0)\n(inf,-inf,infinity,0)\n(12345678901234567890.5,0.1234567890123456789012345,3,0)\n",
      "4\n(abc,1.5abc,--1,0)\n(1 2,3\t4,- 5,0)\n(999999.99,1000000.5,-1000001,0)\n(0.1,0.2,0.30000000000000004,0)\n",
      // Near a float's halfway point: a double one unit off rounds to the other float.
      "4\n(-47.8199291229248,-57.8016185760498,92.0334129333496,0)\n",
      // Just above a float's halfway point: read as a double first, it rounds to the even float.
      "4\n(1.0000000596046447753907,-1.0000000596046447753907,0.50000002980232238769532,0)\n",
      "4\n(1.17549435e-38,1.4e-45,3.4028235e38,0)\n(0.000000000000000000000000000000000000000000001,1,2,3)\n",
      "a, 7 ,b,,9\n(1,2,3,4)\n",
  };
  int number = 0;
  for (const char* f : files) {
    PathMgr got, want;
    // The number is raised in this call only; the calls after it reuse the value, so both managers
    // store the file under the same key.
    got.parseTrack(f, ++number, 1);
    reference::parseTrack(want, f, number, 1);
    EXPECT_TRUE(sameTracks(got, want)) << "file " << number << ": " << f;
    got.parseGroup(f, number);
    reference::parseGroup(want, f, number);
    EXPECT_TRUE(got.groups == want.groups) << "file " << number << " as a group";
    got.parseSwatch(f, number);
    reference::parseSwatch(want, f, number);
    EXPECT_TRUE(got.randSwatches == want.randSwatches) << "file " << number << " as a swatch";
  }
  // Groups and swatches with their six numbers, and lines one short.
  const char* groupFiles[] = {
      "header\n(1,2,3,4,5,6)\n(1,2,3,4,5)\n( 7 , 8 ,9,10, -11 , 12 , 13)\n(100,0,8,-1,0,0)\n(100,0,0,4,0,0)\n",
      "header\r\n(2147483648,-2147483649,99999999999,1,2,3)\r\n(+4,-5, 6x,0x7,8 9,)\r\n",
  };
  // The first file gives four group nodes but three swatch nodes: (1,2,3,4,5) is too short for
  // either, and (100,0,0,4,0,0) is a valid group line whose third field, 0, makes the swatch
  // reader drop it.
  for (const char* f : groupFiles) {
    PathMgr got, want;
    got.parseGroup(f, ++number);
    reference::parseGroup(want, f, number);
    // Keeps the next check from passing merely because both sides read nothing.
    EXPECT_FALSE(want.groups.empty());
    EXPECT_TRUE(got.groups == want.groups) << f;
    got.parseSwatch(f, number);
    reference::parseSwatch(want, f, number);
    EXPECT_TRUE(got.randSwatches == want.randSwatches) << f;
  }
}

}  // namespace
