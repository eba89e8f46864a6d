// Property lists, values, file utilities and user defaults, all on real files.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "EngineFixture.h"
#include "engine/base/Plist.h"
#include "engine/base/Value.h"

using namespace engine;
using enginetest::TempDir;

namespace {
// Writes input straight to disk, making the parent folders first, and then checks how property
// lists, values, file lookup and user defaults read it back. Because this helper goes around the
// file utilities, they get no notice of what it writes, and the tests of remembered paths depend
// on that. The file utilities and the user defaults are shared instances that outlive a test, so
// tests point them at a temporary folder and put them back afterwards. For the defaults the
// writable path is set first and the purge follows, so that the next read comes from the new
// folder.
void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // caller reads it.
  std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(Plist, RoundTripKeepsEveryType) {
  ValueMap inner{{"x", Value(3)}, {"name", Value("鱼")}};
  // Picked to catch losses in the text form: an integer beyond 32 bits, a fraction with no exact
  // binary form, markup characters that need escaping, an empty string that must not vanish, and
  // containers inside containers.
  ValueMap root{{"gold", Value(1234567890123LL)},
                {"ratio", Value(0.1)},
                {"neg", Value(-7)},
                {"on", Value(true)},
                {"off", Value(false)},
                {"text", Value("a < b & \"c\"")},
                {"empty", Value("")},
                {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueMap(inner))})},
                {"dict", Value(inner)}};
  TempDir dir;
  // The sub folder does not exist yet, so the write has to create it.
  std::string path = dir.file("sub/save.plist");
  ASSERT_TRUE(writePlistFile(Value(root), path));
  ValueMap back = readPlistFile(path);
  EXPECT_EQ(back, root);
  // The types are checked apart from equality, since a number that came back as text could still
  // convert to the right value.
  EXPECT_EQ(valueAt(back, "gold").getType(), Value::Type::INTEGER);
  EXPECT_EQ(valueAt(back, "ratio").getType(), Value::Type::DOUBLE);
  EXPECT_DOUBLE_EQ(valueAt(back, "ratio").asDouble(), 0.1);
}

TEST(Plist, ReadsHandWrittenSheetAndArrays) {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{1,2},{3,4}}</string>
  <key>rotated</key><true/></dict></dict>
  <key>n</key><integer>42</integer><key>r</key><real>2.5</real>
  <key>arr</key><array><integer>1</integer><string>x</string><false/></array>
</dict></plist>)";
  ValueMap m = readPlistFromString(xml);
  EXPECT_EQ(valueAt(m, "n").asInt(), 42);
  EXPECT_FLOAT_EQ(valueAt(m, "r").asFloat(), 2.5f);
  ASSERT_EQ(valueAt(m, "arr").asValueVector().size(), 3u);
  EXPECT_FALSE(valueAt(m, "arr").asValueVector()[2].asBool());
  const ValueMap& a = valueAt(valueAt(m, "frames").asValueMap(), "a.png").asValueMap();
  EXPECT_TRUE(valueAt(a, "rotated").asBool());
  // A root array needs the call that returns a Value; the map reader gives an empty map for it.
  Value top = readPlistValueFromString("<plist><array><integer>5</integer></array></plist>");
  ASSERT_EQ(top.getType(), Value::Type::VECTOR);
  EXPECT_EQ(top.asValueVector()[0].asInt(), 5);
}

TEST(Plist, BadInputGivesEmptyResults) {
  // In order: no text, no markup, a cut-off document, a dictionary without the plist root, a root
  // that is not a dictionary, and a key with no value. None may leave a partial map.
  const char* cases[] = {"", "not xml at all", "<plist><dict><key>a</key>", "<dict><key>a</key><integer>1</integer></dict>",
                         "<plist><array/></plist>", "<plist><dict><key>a</key></dict></plist>"};
  for (const char* c : cases) {
    ValueMap m = readPlistFromString(c);
    EXPECT_TRUE(m.empty()) << c;
  }
  EXPECT_TRUE(readPlistFile("/nonexistent/file.plist").empty());
  EXPECT_TRUE(readPlistArrayFile("/nonexistent/file.plist").empty());
  std::string deep;
  // The tags are never closed, so the result must be empty, and the reader has to get through 5000
  // levels without running out of stack.
  for (int i = 0; i < 5000; ++i) deep += "<array>";
  EXPECT_TRUE(readPlistFromString("<plist>" + deep + "</plist>").empty());
}

TEST(Value, LenientConversionsAndSafeAccess) {
  EXPECT_EQ(Value("12").asInt(), 12);
  EXPECT_TRUE(Value(1).asBool());
  // The text decides, not its being non-empty.
  EXPECT_FALSE(Value("false").asBool());
  EXPECT_EQ(Value(2.75).asInt(), 2);
  EXPECT_EQ(Value(7).asString(), "7");
  EXPECT_EQ(Value(0.5f).asString(), "0.5");
  EXPECT_TRUE(Value(3).asValueMap().empty());
  ValueMap m;
  // Looking up a missing key gives a null value and, unlike the map's own brackets, adds no entry,
  // as the next check shows.
  EXPECT_TRUE(valueAt(m, "missing").isNull());
  EXPECT_TRUE(m.empty());
  // self-assignment through a nested element must not free what it copies
  Value v(ValueVector{Value(ValueVector{Value(1)})});
  v = v.asValueVector()[0];
  ASSERT_EQ(v.asValueVector().size(), 1u);
  EXPECT_EQ(v.asValueVector()[0].asInt(), 1);
  Value w(ValueMap{{"k", Value(ValueMap{{"z", Value(9)}})}});
  // The source lives inside the map that the assignment replaces, so its contents must be taken
  // out before the old map is destroyed.
  w = std::move(w.asValueMap()["k"]);
  EXPECT_EQ(valueAt(w.asValueMap(), "z").asInt(), 9);
}

// Numbers from files out of a target's range saturate at its limits instead of wrapping (or
// being undefined, which the sanitizer build aborts on); not-a-number reads 0.
TEST(Value, ConversionsSaturate) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // One value with its expected int, 64-bit and float readings. 3e9 is past INT_MAX (2147483647)
  // but fits 64 bits, so just the int saturates. A finite 1e300 stops at FLT_MAX while infinity
  // stays infinite as a float. The text "1e300" reads as 1 for integers, which stop at the e, but
  // as a full number for floats.
  struct Case {
    Value v;
    int i;
    long long ll;
    float f;
  } cases[] = {
      {Value(1e300), INT_MAX, LLONG_MAX, FLT_MAX},
      {Value(-1e300), INT_MIN, LLONG_MIN, -FLT_MAX},
      {Value(inf), INT_MAX, LLONG_MAX, std::numeric_limits<float>::infinity()},
      {Value(9.3e18), INT_MAX, LLONG_MAX, 9.3e18f},
      {Value(3e9), INT_MAX, 3000000000LL, 3e9f},
      {Value(-2.9e9), INT_MIN, -2900000000LL, -2.9e9f},
      {Value(2147483647.0), INT_MAX, 2147483647LL, 2147483647.0f},
      {Value(-7.9), -7, -7, -7.9f},
      {Value(4294967296LL), INT_MAX, 4294967296LL, 4294967296.0f},
      {Value(LLONG_MIN), INT_MIN, LLONG_MIN, -9.223372e18f},
      {Value("99999999999999999999999"), INT_MAX, LLONG_MAX, 1e23f},
      {Value("-99999999999999999999999"), INT_MIN, LLONG_MIN, -1e23f},
      {Value("1e300"), 1, 1, FLT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v.asString());
    EXPECT_EQ(c.v.asInt(), c.i);
    EXPECT_EQ(c.v.asInt64(), c.ll);
    EXPECT_FLOAT_EQ(c.v.asFloat(), c.f);
  }
  // Kept out of the table because not-a-number equals nothing, itself included, so the float
  // comparison there would fail.
  EXPECT_EQ(Value(nan).asInt(), 0);
  EXPECT_EQ(Value(nan).asInt64(), 0);
  EXPECT_TRUE(std::isnan(Value(nan).asFloat()));
}

// Lends the shared file utilities to one test at a time: root and search paths are saved, pointed
// at a temporary folder and restored, so later tests find them unchanged.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fu = FileUtils::getInstance();
    savedRoot = fu->getResourceRoot();
    savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(dir.path());
  }
  void TearDown() override {
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
    // An empty path drops the override, which must not go on naming a folder that is deleted with
    // the fixture.
    fu->setWritablePath("");
  }
  TempDir dir;
  FileUtils* fu = nullptr;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
  writeFile(dir.file("Resources/a.txt"), "from resources");
  writeFile(dir.file("AllFishes/a.txt"), "downloaded");
  writeFile(dir.file("AllFishes/only.txt"), "only here");
  // The relative entry is resolved against the resource root, here the temporary folder; the
  // absolute one is used as it stands.
  fu->setSearchPaths({"Resources", dir.file("AllFishes")});
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Resources/a.txt"));
  EXPECT_EQ(fu->getStringFromFile("a.txt"), "from resources");
  EXPECT_EQ(fu->getStringFromFile("only.txt"), "only here");
  // The flag puts the path in front. It is already in the list at the end, and the front place has
  // to win.
  fu->addSearchPath(dir.file("AllFishes"), true);
  EXPECT_EQ(fu->getStringFromFile("a.txt"), "downloaded");
  // A name found nowhere comes back unchanged, so the result alone does not prove that the file
  // exists.
  EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "missing.txt");
  EXPECT_FALSE(fu->isFileExist("missing.txt"));
  EXPECT_TRUE(fu->isFileExist("only.txt"));
  EXPECT_EQ(fu->fullPathForFilename(dir.file("x/y.txt")), dir.file("x/y.txt"));  // absolute passes through
  EXPECT_TRUE(fu->getStringFromFile("missing.txt").empty());
  EXPECT_TRUE(fu->getDataFromFile("").empty());
  EXPECT_TRUE(fu->isDirectoryExist("Resources"));
}

// Found names are remembered; every change that could make a name resolve elsewhere must be seen.
TEST_F(FileUtilsTest, RememberedPathsFollowEveryChangeThatMovesAName) {
  writeFile(dir.file("Resources/a.txt"), "shipped");
  writeFile(dir.file("Other/Resources/a.txt"), "other root");
  fu->setSearchPaths({dir.file("Front"), "Resources"});
  std::string out;
  fu->fullPathForFilename("a.txt", out);
  EXPECT_EQ(out, dir.file("Resources/a.txt"));
  EXPECT_EQ(fu->rememberedPaths(), 1u);
  // The second lookup gives a path of the same length, so assigning into the buffer needs no new
  // memory and the address stays.
  const char* before = out.data();
  fu->fullPathForFilename("a.txt", out);
  EXPECT_EQ(out.data(), before) << "a second lookup reuses the caller's buffer";

  // A download written in front shadows the shipped file; removing it brings that back.
  ASSERT_TRUE(fu->writeStringToFile("downloaded", dir.file("Front/a.txt")));
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Front/a.txt"));
  ASSERT_TRUE(fu->removeFile(dir.file("Front/a.txt")));
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Resources/a.txt"));
  ASSERT_TRUE(fu->writeDataToFile({'x'}, dir.file("Front/a.txt")));
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Front/a.txt"));
  // A rename takes the name away from the front folder, so it has to drop the remembered path just
  // as a removal does.
  ASSERT_TRUE(fu->renameFile(dir.file("Front/a.txt"), dir.file("Front/b.txt")));
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Resources/a.txt"));
  // A write of another name leaves what was found alone.
  fu->fullPathForFilename("a.txt", out);
  // The name ends in "a.txt" without being that file, so matching by a bare ending would forget
  // the wrong entry.
  ASSERT_TRUE(fu->writeStringToFile("x", dir.file("Front/xa.txt")));
  EXPECT_EQ(fu->rememberedPaths(), 1u);

  // New search paths can change any answer, so all remembered ones go; the count falls from 1 to
  // 0.
  fu->setSearchPaths({"Resources"});
  EXPECT_EQ(fu->rememberedPaths(), 0u);
  fu->setResourceRoot(dir.file("Other"));
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Other/Resources/a.txt"));
  fu->addSearchPath(dir.file("Resources"), true);
  EXPECT_EQ(fu->fullPathForFilename("a.txt"), dir.file("Resources/a.txt"));

  // A name found nowhere is not remembered: the file may come later, by any means.
  EXPECT_EQ(fu->fullPathForFilename("late.txt"), "late.txt");
  // Written behind the utilities' back, so nothing tells them to look again. The lookup below
  // finds the file because the earlier miss was not stored.
  writeFile(dir.file("Resources/late.txt"), "late");
  EXPECT_EQ(fu->fullPathForFilename("late.txt"), dir.file("Resources/late.txt"));
}

TEST_F(FileUtilsTest, RememberedPathsStayBounded) {
  fu->setSearchPaths({"Resources"});
  // Ten more than the limit, so the last lookups have to make room.
  const size_t n = FileUtils::kMaxRememberedPaths + 10;
  for (size_t i = 0; i < n; ++i) writeFile(dir.file("Resources/f" + std::to_string(i)), "x");
  for (size_t i = 0; i < n; ++i) {
    std::string name = "f" + std::to_string(i);
    ASSERT_EQ(fu->fullPathForFilename(name), dir.file("Resources/" + name));
    // Checked after each lookup, so the limit holds at every moment, while the line above shows
    // that answers stay right once entries are dropped.
    ASSERT_LE(fu->rememberedPaths(), FileUtils::kMaxRememberedPaths);
  }
}

TEST_F(FileUtilsTest, WritesAtomicallyAndMakesFolders) {
  std::string target = dir.file("deep/er/file.bin");
  // Zeros at both ends show that the length is kept and no byte is taken for a terminator.
  std::vector<unsigned char> bytes{0, 1, 2, 255, 0};
  ASSERT_TRUE(fu->writeDataToFile(bytes, target));
  EXPECT_EQ(fu->getDataFromFile(target), bytes);
  ASSERT_TRUE(fu->writeStringToFile("second", target));
  EXPECT_EQ(fu->getStringFromFile(target), "second");
  // Counts the files beside the target after two writes; a leftover from either would make it 2 or
  // more.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.file("deep/er"))) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file may be left behind";
  EXPECT_FALSE(fu->writeStringToFile("x", target + "/child")) << "a file cannot be a folder";
  EXPECT_TRUE(fu->createDirectory(dir.file("a/b/c")));
  EXPECT_TRUE(fu->isDirectoryExist(dir.file("a/b/c")));
  EXPECT_TRUE(fu->renameFile(target, dir.file("moved.bin")));
  EXPECT_TRUE(fu->removeFile(dir.file("moved.bin")));
  EXPECT_FALSE(fu->isFileExist(dir.file("moved.bin")));
}

TEST_F(FileUtilsTest, WritersOnTwoThreadsNeverMixTheirBytes) {
  // the network thread stores downloads while the frame thread saves
  std::string target = dir.file("shared.bin");
  // Each payload is one letter repeated, so a mix of the two writers, or a short file, equals
  // neither string.
  std::string a(64 * 1024, 'a'), b(64 * 1024, 'b');
  auto writer = [&](const std::string& payload, int* ok) {
    for (int i = 0; i < 40; ++i) *ok += fu->writeStringToFile(payload, target) ? 1 : 0;
  };
  int okA = 0, okB = 0;
  // std::thread copies its arguments, so cref passes the strings by reference; they outlive both
  // threads because of the joins. Each thread has its own counter, read after joining, so the
  // counts need no lock.
  std::thread ta(writer, std::cref(a), &okA), tb(writer, std::cref(b), &okB);
  ta.join();
  tb.join();
  // Each thread writes 40 times and each write must succeed, even when the other replaces the same
  // target. Which payload ends up last is open.
  EXPECT_EQ(okA + okB, 80);
  std::string got = fu->getStringFromFile(target);
  EXPECT_TRUE(got == a || got == b) << "a torn file of " << got.size() << " bytes";
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(FileUtilsTest, WritableDirectoryFollowsOverrideThenXdg) {
  fu->setWritablePath(dir.file("data"));
  // The slash is added so that callers can append a file name directly. Asking for the path also
  // has to leave the folder in place.
  EXPECT_EQ(fu->getWritablePath(), dir.file("data") + "/");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("data")));
  fu->setWritablePath("");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the text getenv returned. The pointer itself is
  // later tested just for null, to tell a variable that was unset from one that was empty.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
  EXPECT_EQ(fu->getWritablePath(), dir.file("xdg/seabrisk/"));
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST(UserDefaultTest, ValuesSurviveARestart) {
  TempDir dir;
  FileUtils::getInstance()->setWritablePath(dir.path());
  UserDefault::purgeForTests();
  // This pointer is used again after each purge, so a purge has to forget the loaded values
  // without destroying the instance.
  UserDefault* ud = UserDefault::getInstance();
  EXPECT_TRUE(ud->getBoolForKey("UserDefaultKey_FirstLogin", true));
  EXPECT_FLOAT_EQ(ud->getFloatForKey("UserDefaultKey_SoundEffectVolume", 0.5f), 0.5f);
  ud->setBoolForKey("UserDefaultKey_FirstLogin", false);
  ud->setFloatForKey("UserDefaultKey_SoundEffectVolume", 0.3f);
  ud->setIntegerForKey("count", -42);
  ud->setStringForKey("name", "渔夫");
  ud->setDoubleForKey("d", 1e-9);
  ud->flush();
  UserDefault::purgeForTests();  // as after a restart
  // The default passed in is the opposite of the stored value, so a lost key would fail here
  // instead of looking right.
  EXPECT_FALSE(ud->getBoolForKey("UserDefaultKey_FirstLogin", true));
  EXPECT_FLOAT_EQ(ud->getFloatForKey("UserDefaultKey_SoundEffectVolume", 0.5f), 0.3f);
  EXPECT_EQ(ud->getIntegerForKey("count", 0), -42);
  EXPECT_EQ(ud->getStringForKey("name", ""), "渔夫");
  EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d", 0), 1e-9);
  EXPECT_TRUE(std::filesystem::exists(dir.file("UserDefault.xml")));
  // No flush follows, yet the removal must survive the purge; the default of 7 coming back shows
  // that -42 is gone from the file too.
  ud->removeKey("count");
  UserDefault::purgeForTests();
  EXPECT_EQ(ud->getIntegerForKey("count", 7), 7);
  // The path is cleared before the last purge, so a later reader does not load from this temporary
  // folder.
  FileUtils::getInstance()->setWritablePath("");
  UserDefault::purgeForTests();
}

// Numbers in the defaults file beyond what a key's type holds read at its bound.
TEST(UserDefaultTest, HugeNumbersReadAtTheirBounds) {
  TempDir dir;
  FileUtils::getInstance()->setWritablePath(dir.path());
  writeFile(dir.file("UserDefault.xml"),
            "<plist><dict><key>i</key><real>1e300</real><key>n</key><real>-1e300</real>"
            "<key>f</key><real>1e300</real><key>s</key><string>99999999999999999999</string></dict></plist>");
  // Drops values loaded by earlier tests, so the first read below takes in the file just written.
  UserDefault::purgeForTests();
  UserDefault* ud = UserDefault::getInstance();
  EXPECT_EQ(ud->getIntegerForKey("i", 0), INT_MAX);
  EXPECT_EQ(ud->getIntegerForKey("n", 0), INT_MIN);
  EXPECT_EQ(ud->getIntegerForKey("s", 0), INT_MAX);
  EXPECT_FLOAT_EQ(ud->getFloatForKey("f", 0.5f), FLT_MAX);
  FileUtils::getInstance()->setWritablePath("");
  UserDefault::purgeForTests();
}

TEST(UserDefaultTest, DamagedFileGivesDefaults) {
  TempDir dir;
  FileUtils::getInstance()->setWritablePath(dir.path());
  // The document breaks off after a key, so nothing is read from it and the caller's default comes
  // back.
  writeFile(dir.file("UserDefault.xml"), "<plist><dict><key>IsLowDevice</key>");
  UserDefault::purgeForTests();
  EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("IsLowDevice", false));
  // Storing a value must replace the damaged file with a readable one. The check after the purge
  // passes false as its default, so true can come just from the file.
  UserDefault::getInstance()->setBoolForKey("IsLowDevice", true);
  UserDefault::purgeForTests();
  EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("IsLowDevice", false));
  FileUtils::getInstance()->setWritablePath("");
  UserDefault::purgeForTests();
}
