// The generated art: every name the manifest or the game code uses is there, the sheets are
// sound, the fish tables point at real pictures, and the generator makes the same bytes twice.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/PvrCcz.h"

namespace fs = std::filesystem;

namespace {

// The built resources. The generator's own program is found from this folder's parent, see the
// last test.
const fs::path kRes = SEABRISK_RESOURCES_DIR;
// The source tree, read for the names the game code uses and for the generator's font
// configuration.
const fs::path kSrc = SEABRISK_SOURCE_DIR;

// A file that cannot be opened reads as an empty string, which the size readers below turn into
// false.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Manifest {
  std::set<std::string> files;                              // plain lines
  std::map<std::string, std::vector<std::string>> frames;   // sheet plist -> frames
};

// An unindented line is a file and becomes the current sheet; indented lines after it are that
// sheet's frames. "a.plist" followed by " x.png" gives the file "a.plist" and the frame list
// {"x.png"} under it. A file with no indented lines gets no entry in frames.
Manifest readArtManifest(const fs::path& p) {
  Manifest m;
  std::ifstream in(p);
  std::string line, sheet;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == ' ') {
      m.frames[sheet].push_back(line.substr(line.find_first_not_of(' ')));
    } else {
      sheet = line;
      m.files.insert(line);
    }
  }
  return m;
}

// Reads a manifest that is a flat list: indentation carries no meaning here and is dropped, as are
// trailing spaces and carriage returns.
std::set<std::string> plainNames(const fs::path& p) {
  std::set<std::string> out;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out.insert(line.substr(line.find_first_not_of(' ')));
  }
  return out;
}

// Frame names of a sprite sheet plist; empty when it has no "frames" dictionary.
std::vector<std::string> sheetFrames(const fs::path& plist, pugi::xml_document& doc) {
  std::vector<std::string> out;
  // Loads into the caller's document because pugixml nodes are only handles into it: the caller
  // can go on reading the same sheet, as long as the document lives.
  if (!doc.load_file(plist.c_str())) return out;
  pugi::xml_node top = doc.child("plist").child("dict");
  for (pugi::xml_node k = top.child("key"); k; k = k.next_sibling("key")) {
    if (std::string(k.text().get()) != "frames") continue;
    // In a plist dictionary the value is the element right after its key, so this is the inner
    // dictionary, and its keys are the frame names.
    pugi::xml_node d = k.next_sibling();
    for (pugi::xml_node f = d.child("key"); f; f = f.next_sibling("key")) out.push_back(f.text().get());
  }
  return out;
}

// Gives an empty node when the key is absent. pugixml answers calls on an empty node with empty
// results, so lookups can be chained and a missing entry shows up as "" at the end.
pugi::xml_node dictValue(pugi::xml_node dict, const std::string& key) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    if (key == k.text().get()) return k.next_sibling();
  return {};
}

// Every frame of every sprite sheet in the output, by name.
std::set<std::string> allFrames(const std::vector<fs::path>& plists) {
  std::set<std::string> out;
  for (auto& p : plists) {
    pugi::xml_document doc;
    for (auto& f : sheetFrames(p, doc)) out.insert(f);
  }
  return out;
}

bool parseSize(const std::string& s, int* w, int* h) { return sscanf(s.c_str(), "{%d,%d}", w, h) == 2; }

// Width and height from a PNG's header.
bool pngSize(const fs::path& p, int* w, int* h) {
  std::string b = readAll(p);
  // 24 bytes are the 8-byte signature, the header chunk's length and type, then width and height
  // of 4 bytes each, so the reads at 16 and 20 stay inside the string.
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return false;
  // Big-endian, as PNG stores its numbers: the bytes 0, 0, 4, 0 make 1024. The cast to uint8_t
  // comes first because a plain char may be negative.
  auto be = [&](size_t o) {
    return (unsigned(uint8_t(b[o])) << 24) | (unsigned(uint8_t(b[o + 1])) << 16) |
           (unsigned(uint8_t(b[o + 2])) << 8) | unsigned(uint8_t(b[o + 3]));
  };
  *w = int(be(16));
  *h = int(be(20));
  return true;
}

// Width and height from a baseline or progressive JPEG's frame header.
bool jpegSize(const fs::path& p, int* w, int* h) {
  std::string b = readAll(p);
  // Skips the two-byte start marker; segments follow one another from here.
  size_t i = 2;
  while (i + 9 < b.size()) {
    if (uint8_t(b[i]) != 0xFF) return false;
    uint8_t m = uint8_t(b[i + 1]);
    size_t len = (size_t(uint8_t(b[i + 2])) << 8) | uint8_t(b[i + 3]);
    // A frame header: after marker and length comes one byte of precision, then height at i + 5
    // and width at i + 7. The loop's bound keeps i + 8 in range.
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      *h = (uint8_t(b[i + 5]) << 8) | uint8_t(b[i + 6]);
      *w = (uint8_t(b[i + 7]) << 8) | uint8_t(b[i + 8]);
      return true;
    }
    // The stored length counts its own two bytes but not the marker: a segment at 2 with length 16
    // is followed by one at 20.
    i += 2 + len;
  }
  return false;
}

// Section number to key to value. Keys ahead of the first section land under -1, a repeated key
// keeps its last value, and only the first "=" splits a line, so a value may contain more.
std::map<int, std::map<std::string, std::string>> readConf(const fs::path& p) {
  std::map<int, std::map<std::string, std::string>> out;
  std::ifstream in(p);
  std::string line;
  int section = -1;
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // atoi stops at the bracket: "[3]" gives 3.
      section = atoi(line.c_str() + 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq != std::string::npos) out[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return out;
}

class ArtOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests do not go on with an
    // empty manifest.
    ASSERT_TRUE(fs::exists(kRes / "manifest" / "art.txt")) << "build the content target first";
    manifest = readArtManifest(kRes / "manifest" / "art.txt");
    // only what the manifest lists: a stale file from an older build is not the game's
    for (auto& f : manifest.files)
      if (fs::path(f).extension() == ".plist") plists.push_back(kRes / f);
  }
  Manifest manifest;
  std::vector<fs::path> plists;
};

TEST_F(ArtOutput, EveryManifestNameHasItsFileOrFrame) {
  // Without a lower bound, an empty manifest would let both loops below pass without checking
  // anything.
  ASSERT_GT(manifest.files.size(), 100u);
  for (auto& f : manifest.files) EXPECT_TRUE(fs::exists(kRes / f)) << f;
  for (auto& [sheet, frames] : manifest.frames) {
    pugi::xml_document doc;
    auto have = sheetFrames(kRes / sheet, doc);
    std::set<std::string> set(have.begin(), have.end());
    for (auto& f : frames) EXPECT_TRUE(set.count(f)) << sheet << " lacks " << f;
  }
}

TEST_F(ArtOutput, SheetsFitTheirTexturesAndStayWithin2048) {
  int sheets = 0;
  for (auto& path : plists) {
    pugi::xml_document doc;
    // Plists without frames, such as those that hold only animations, have no texture to check.
    if (sheetFrames(path, doc).empty()) continue;
    ++sheets;
    SCOPED_TRACE(path.filename().string());
    pugi::xml_node top = doc.child("plist").child("dict");
    pugi::xml_node meta = dictValue(top, "metadata");
    std::string tex = dictValue(meta, "textureFileName").text().get();
    int W = 0, H = 0;
    ASSERT_TRUE(parseSize(dictValue(meta, "size").text().get(), &W, &H));
    EXPECT_LE(W, 2048);
    EXPECT_LE(H, 2048);
    ASSERT_TRUE(fs::exists(kRes / tex)) << tex;
    int tw = 0, th = 0;
    // The suffix is 8 characters long; the length test also keeps the subtraction from wrapping.
    // Such a texture is decoded to learn its size, while a PNG needs only its header.
    if (tex.size() > 8 && tex.compare(tex.size() - 8, 8, ".pvr.ccz") == 0) {
      engine::pvrccz::Image img;
      std::string err;
      ASSERT_TRUE(engine::pvrccz::readFile((kRes / tex).string(), img, &err)) << err;
      tw = img.width;
      th = img.height;
    } else {
      ASSERT_TRUE(pngSize(kRes / tex, &tw, &th));
    }
    // The rectangles below are checked against the size in the metadata, so that size must be the
    // texture's real one.
    EXPECT_EQ(tw, W);
    EXPECT_EQ(th, H);
    pugi::xml_node frames = dictValue(top, "frames");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
      pugi::xml_node d = k.next_sibling();
      int x, y, w, h;
      // "{{2,4},{60,40}}" gives x 2, y 4, width 60 and height 40. All four must parse, or the
      // variables would be read unset.
      ASSERT_EQ(sscanf(dictValue(d, "frame").text().get(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4) << k.text().get();
      EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= W && y + h <= H) << k.text().get();
      // A plist boolean is an empty element named true or false, so the element's name is
      // compared, not its text.
      EXPECT_STREQ(dictValue(d, "rotated").name(), "false");
      int sw, sh;
      ASSERT_TRUE(parseSize(dictValue(d, "sourceSize").text().get(), &sw, &sh));
      // Equal sizes mean the frame was packed with no transparent border trimmed off.
      EXPECT_EQ(sw, w);
      EXPECT_EQ(sh, h);
    }
  }
  EXPECT_GT(sheets, 20);
}

TEST_F(ArtOutput, AnimationsNameOnlyFramesThatExist) {
  // Gathered over all sheets first, because an animation may use frames that another plist
  // defines.
  std::set<std::string> frames = allFrames(plists);
  int anims = 0;
  for (auto& path : plists) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    pugi::xml_node a = dictValue(doc.child("plist").child("dict"), "animations");
    if (!a) continue;
    for (pugi::xml_node k = a.child("key"); k; k = k.next_sibling("key")) {
      ++anims;
      pugi::xml_node d = k.next_sibling();
      EXPECT_GT(dictValue(d, "delay").text().as_double(), 0.0) << path;
      int n = 0;
      // n goes up in the loop's step, so it counts the frames listed, found or not.
      for (pugi::xml_node s = dictValue(d, "frames").child("string"); s; s = s.next_sibling("string"), ++n)
        EXPECT_TRUE(frames.count(s.text().get())) << path.filename() << ": " << s.text().get();
      EXPECT_GE(n, 4) << path;
    }
  }
  EXPECT_GE(anims, 30);
}

// Digit labels cut their strips into fixed cells from "0": a strip of the wrong size shows
// the wrong digits, so each strip must be exactly cells wide and one cell high.
TEST_F(ArtOutput, DigitStripsHaveTheCellSizesTheScreensUse) {
  struct Strip {
    const char* name;
    int w, h, cells;
  };
  const Strip strips[] = {
      {"Paotai_num.png", 13, 20, 10},       {"paolevelfont2.png", 18, 25, 10},
      {"paolevelfont3.png", 16, 22, 10},    {"paolevelfont10000.png", 62, 21, 1},
      {"dropgold_font.png", 22, 28, 10},    {"dropbiggold_font.png", 22, 29, 10},
      {"levelup_num.png", 18, 22, 10},      {"lowgold_num.png", 14, 21, 11},
      {"boss_tip_num.png", 20, 25, 10},     {"UnlockLevelNum.png", 13, 22, 10},
      {"UnlockPearlNum.png", 12, 19, 10},   {"UnlockBeiPaoNum.png", 14, 27, 10},
      {"map_usergoldfont.png", 10, 19, 11}, {"column_label_red_label.png", 11, 18, 10},
      {"column_label_greed_label.png", 11, 18, 10}, {"add_lowgold_num.png", 19, 23, 10},
  };
  for (const auto& s : strips) {
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(kRes / s.name, &w, &h)) << s.name;
    // For Paotai_num.png, 10 cells of 13 make 130 by 20; lowgold_num.png has 11 cells of 14, so
    // 154 by 21.
    EXPECT_EQ(w, s.w * s.cells) << s.name;
    EXPECT_EQ(h, s.h) << s.name;
  }
}

// The fish tables and the art agree: every kind's sheet, texture, animation and first frame.
TEST_F(ArtOutput, FishTablesPointAtRealPictures) {
  std::set<std::string> frames = allFrames(plists);
  int kinds = 0;
  for (int scene = 1; scene <= 10; ++scene) {
    fs::path conf = kRes / ("toll" + std::to_string(scene) + "_fish.conf");
    // Not every scene needs a table; the count of kinds at the end fails the test if none was
    // found at all.
    if (!fs::exists(conf)) continue;
    for (auto& [id, keys] : readConf(conf)) {
      SCOPED_TRACE(conf.filename().string() + " kind " + std::to_string(id));
      ++kinds;
      // A key the table lacks reads as an empty string, and the checks that depend on it are then
      // skipped.
      auto get = [&](const char* k) { return keys.count(k) ? keys.at(k) : std::string(); };
      std::string plist = get("PLIST_NAME"), anim = get("ANIM_NAME"), prefix = get("FRAME_PREFIX");
      // Cuts at the first dot, so "fish_1.plist" gives "fish_1"; a name with no dot stays whole.
      std::string base = plist.substr(0, plist.find('.'));
      if (!base.empty()) {
        EXPECT_TRUE(fs::exists(kRes / (base + ".plist")));
        EXPECT_TRUE(fs::exists(kRes / (base + ".png")));
      }
      if (!anim.empty()) {
        EXPECT_TRUE(fs::exists(kRes / (anim + ".plist")));
      }
      // The prefix may be a comma-separated list; only its first entry is checked.
      std::string pic = prefix.substr(0, prefix.find(','));
      if (pic.empty()) continue;
      // A numeric prefix such as "12" must have "12_01.png", both of its fish plists and at least
      // 8 frames. Any other prefix may instead be one still picture, its name plus ".png". The
      // underscore in the frame count keeps "1" from counting the frames of "12".
      bool numeric = pic.find_first_not_of("0123456789") == std::string::npos;
      std::string first = pic + "_01.png";
      EXPECT_TRUE(frames.count(first) || (!numeric && frames.count(pic + ".png"))) << first;
      if (numeric) {
        EXPECT_TRUE(fs::exists(kRes / ("fish_normal_" + pic + ".plist")));
        EXPECT_TRUE(fs::exists(kRes / ("fish_frame_" + pic + ".plist")));
        EXPECT_GE(std::count_if(frames.begin(), frames.end(),
                                [&](const std::string& f) { return f.rfind(pic + "_", 0) == 0; }),
                  8);
      }
    }
  }
  EXPECT_GT(kinds, 0) << "no fish tables in " << kRes;
}

TEST_F(ArtOutput, BackgroundsAreStoredTurned) {
  int n = 0;
  for (int k = 1; k <= 30; ++k) {
    fs::path p = kRes / ("bg_" + std::to_string(k) + "_frame.jpg");
    int w = 0, h = 0;
    ASSERT_TRUE(jpegSize(p, &w, &h)) << p;
    // Taller than wide on purpose: the picture is stored on its side and covers the 800 by 480
    // screen once turned by a quarter.
    EXPECT_EQ(w, 480) << p;
    EXPECT_EQ(h, 800) << p;
    ++n;
  }
  // every background the scene table names has its picture
  auto toll = readConf(kRes / "toll.conf");
  for (auto& [sec, keys] : toll) {
    if (!keys.count("TOLL_GATE_BACKGROUND")) continue;
    // A comma-separated list of picture numbers: "4,5" asks for bg_4_frame.jpg and bg_5_frame.jpg.
    // Entries that are zero or not a number are passed over.
    std::stringstream ss(keys.at("TOLL_GATE_BACKGROUND"));
    std::string piece;
    while (std::getline(ss, piece, ','))
      if (atoi(piece.c_str()) > 0) {
        EXPECT_TRUE(fs::exists(kRes / ("bg_" + std::to_string(atoi(piece.c_str())) + "_frame.jpg"))) << piece;
      }
  }
  EXPECT_EQ(n, 30);
}

// Every picture, sheet, plist or sound that the game code names is in a manifest.
TEST_F(ArtOutput, GameCodeNamesOnlyListedAssets) {
  // Files, sheet frames, sounds and tables go into one set, since a name in the code does not tell
  // which kind it is.
  std::set<std::string> known = manifest.files;
  for (auto& [sheet, frames] : manifest.frames) known.insert(frames.begin(), frames.end());
  for (const char* other : {"sounds.txt", "tables.txt"}) {
    auto more = plainNames(kRes / "manifest" / other);
    known.insert(more.begin(), more.end());
  }
  // written by the game at run time, not shipped
  const std::set<std::string> runtime = {"cundang.plist"};
  // Matches a whole quoted literal that ends in an asset suffix and holds no space, backslash or
  // inner quote; group 1 is the name without its quotes. The raw string needs its own delimiter
  // because the pattern itself contains a parenthesis followed by a quote.
  const std::regex literal(R"re("([^"\\\s]+\.(png|jpg|plist|pvr\.ccz|mp3|ogg|wav))")re");
  int scanned = 0;
  // the game code, and the layout files that name pictures for it
  std::vector<fs::path> sources;
  for (const char* dir : {"Classes", "Resources"}) {
    if (!fs::exists(kSrc / dir)) continue;
    for (auto& e : fs::recursive_directory_iterator(kSrc / dir)) {
      auto ext = e.path().extension();
      if (ext == ".cpp" || ext == ".h" || ext == ".ccbi") sources.push_back(e.path());
    }
  }
  for (auto& path : sources) {
    fs::directory_entry e(path);
    std::string text = readAll(e.path());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      std::string name = (*it)[1];
      if (name[0] == '.' || runtime.count(name)) continue;  // a bare suffix or a save file
      ++scanned;
      if (name.find('%') == std::string::npos) {
        EXPECT_TRUE(known.count(name)) << e.path().filename() << " names " << name;
        continue;
      }
      // a printf pattern: at least one listed name must fit it
      std::string rx;
      // Turns the pattern into a regular expression: "fish_%02d.png" becomes "fish_[0-9]+\.png".
      // The width is not enforced, and other characters special to a regular expression are
      // escaped so that they match only themselves.
      for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%') {
          size_t j = i + 1;
          while (j < name.size() && (isdigit(static_cast<unsigned char>(name[j])) || name[j] == 'l')) ++j;
          rx += "[0-9]+";
          // j stands on the conversion letter, and the loop's own step then moves past it.
          i = j;
        } else if (std::string(".()[]{}+*?^$|\\").find(name[i]) != std::string::npos) {
          rx += '\\';
          rx += name[i];
        } else {
          rx += name[i];
        }
      }
      std::regex re(rx);
      bool any = false;
      for (auto& k : known)
        if (std::regex_match(k, re)) {
          any = true;
          break;
        }
      EXPECT_TRUE(any) << e.path().filename() << " names the pattern " << name;
    }
  }
  // Goes into the test report only; no minimum is required.
  RecordProperty("literals", scanned);
}

// Running the generator again gives the very bytes the build wrote.
TEST(ArtGenerator, MakesTheSameBytesAsTheBuild) {
  fs::path gen = kRes.parent_path() / "tools" / "artgen" / "artgen";
  ASSERT_TRUE(fs::exists(gen)) << gen;
  // The process id keeps test runs at the same time apart; clearing the folder first removes what
  // an earlier run with the same id may have left, which would otherwise be compared too.
  fs::path tmp = fs::temp_directory_path() / ("artgen_test_" + std::to_string(getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  // Fontconfig is pointed at the source tree's file, so the machine's own font settings do not
  // decide how text is drawn. The quotes allow spaces in the paths.
  std::string cmd = "FONTCONFIG_FILE='" + (kSrc / "tools" / "fonts.conf").string() + "' '" + gen.string() +
                    "' '" + tmp.string() + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Manifest m = readArtManifest(kRes / "manifest" / "art.txt");
  size_t compared = 0;
  for (auto& e : fs::directory_iterator(tmp)) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(m.files.count(name)) << name << " is made but not in the manifest";
    ASSERT_TRUE(fs::exists(kRes / name)) << name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not two whole
    // binary files.
    EXPECT_TRUE(readAll(e.path()) == readAll(kRes / name)) << name << " differs between runs";
    ++compared;
  }
  // Each name made was checked against the manifest above, so equal counts also prove that no
  // listed file was left out.
  EXPECT_EQ(compared, m.files.size());
  fs::remove_all(tmp);
}

}  // namespace
