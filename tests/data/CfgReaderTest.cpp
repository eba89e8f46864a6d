// The sectioned table format, as every table reader relies on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "data/CfgReader.h"

namespace {

// Sections rendered in the order the reader hands them over: "[a]k=v;k=v;[b]..."
std::string Render(const CfgSections& sections) {
  std::string out;
  for (const auto& s : sections) {
    out += "[" + s.first + "]";
    for (const auto& kv : s.second) out += kv.first + "=" + kv.second + ";";
  }
  return out;
}

// The bar goes before each element but the first, so an empty element shows as two bars in a row.
// An empty list and a list of one empty string both give "".
std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) out += (i ? "|" : "") + v[i];
  return out;
}

// One row of the table below: the text to parse, then the sections as Render prints them and the
// errors as Join prints them. what also becomes the test's name.
struct FormatCase {
  const char* what;
  std::string text;
  std::string sections;
  std::string errors;
};

class CfgFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CfgFormat, ParsesAsDocumented) {
  const FormatCase& c = GetParam();
  CfgReader reader;
  // Parse returns true for each row, the malformed ones included; complaints about single lines go
  // to errors and parsing carries on.
  ASSERT_TRUE(reader.Parse(c.text));
  EXPECT_EQ(Render(reader.sections), c.sections);
  EXPECT_EQ(Join(reader.errors), c.errors);
}

// The UTF-8 byte order mark. As a std::string it can be joined to the literals below with +, which
// two literals cannot.
const std::string kBom = "\xEF\xBB\xBF";

// The rows pin down when a section is stored. A following header stores the section before it
// unless that one has no name, so "[oops" vanishes; the end of the text stores the last section
// whatever its name, so a trailing "[]" or a text with no header leaves an empty "[]". Pairs under
// an empty name are dropped. A repeated section replaces the earlier one whole: [1] ends with A=9
// and without B. Empty pieces between equals signs do not count, so A==1 is a valid pair while
// A=1=2 has three pieces and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, CfgFormat,
    ::testing::Values(
        FormatCase{"plain", "[1]\nA=1\nB = 2\n", "[1]A=1;B=2;", ""},
        FormatCase{"bom", kBom + "[1]\nA=1\n", "[1]A=1;", ""},
        FormatCase{"bom only at start", "[1]\n" + kBom + "A=1\n", "[1]" + kBom + "A=1;", ""},
        FormatCase{"crlf", "[1]\r\nA = 1\r\nB=2\r\n", "[1]A=1;B=2;", ""},
        FormatCase{"no final newline", "[1]\nA=1", "[1]A=1;", ""},
        FormatCase{"repeated section keeps last", "[1]\nA=1\nB=2\n[2]\nC=3\n[1]\nA=9\n",
                   "[1]A=9;[2]C=3;", ""},
        FormatCase{"repeated key keeps last", "[1]\nA=1\nA=2\n", "[1]A=2;", ""},
        FormatCase{"byte order of sections", "[2]\nA=1\n[10]\nA=1\n[1]\nA=1\n",
                   "[1]A=1;[10]A=1;[2]A=1;", ""},
        FormatCase{"pair before first header dropped", "A=1\n[1]\nB=2\n", "[1]B=2;", ""},
        FormatCase{"no header at all", "A=1\nB=2\n", "[]", ""},
        FormatCase{"header without bracket", "[1]\nA=1\n[oops\nB=2\n[2]\nC=3\n",
                   "[1]A=1;[2]C=3;", "error at line 3: empty section name, skip this section."},
        FormatCase{"empty brackets at end", "[1]\nA=1\n[]\nB=2\n", "[][1]A=1;",
                   "error at line 3: empty section name, skip this section."},
        FormatCase{"blanks inside brackets are the name", "[ a ]tail\nK=V\n", "[ a ]K=V;", ""},
        FormatCase{"three pieces invalid", "[1]\nA=1=2\nB=3\n", "[1]B=3;",
                   "error at line 2: invalid k/v, skit it."},
        FormatCase{"no value invalid", "[1]\nA=\n=B\nC\n", "[1]",
                   "error at line 2: invalid k/v, skit it.|error at line 3: invalid k/v, skit "
                   "it.|error at line 4: invalid k/v, skit it."},
        FormatCase{"double equals is one", "[1]\nA==1\nB = = 2\n", "[1]A=1;B=2;", ""},
        FormatCase{"hash after value is kept", "[1]\nA=1 # note\n", "[1]A=1 # note;", ""},
        FormatCase{"comment and blank lines", "# head\n\n[1]\n  # indented\n\t\nA=1\n",
                   "[1]A=1;", ""},
        FormatCase{"invalid pair counted in skipped section", "[\nA=1=2\n", "[]",
                   "error at line 1: empty section name, skip this section.|error at line 2: "
                   "invalid k/v, skit it."},
        FormatCase{"empty section stored", "[1]\n[2]\nA=1\n", "[1][2]A=1;", ""},
        FormatCase{"utf8 passes through", "[1]\nNAME=\xE9\xB1\xBC\n", "[1]NAME=\xE9\xB1\xBC;",
                   ""}),
    [](const ::testing::TestParamInfo<FormatCase>& i) {
      // gtest accepts only letters, digits and underscores in these names and wants them unique,
      // so "no final newline" becomes no_final_newline. Two descriptions that differ only in
      // punctuation would collide.
      std::string n = i.param.what;
      // isalnum is undefined for negative values, which a plain char can hold, hence the cast
      // below.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(CfgReaderTest, LongLineIsReadWholeAndNoted) {
  std::string value(1500, 'x');
  CfgReader reader;
  ASSERT_TRUE(reader.Parse("[1]\nA=" + value + "\nB=2\n"));
  EXPECT_EQ(reader.sections["1"]["A"], value);
  EXPECT_EQ(reader.sections["1"]["B"], "2");
  ASSERT_EQ(reader.errors.size(), 1u);
  // 2 characters for "A=", 1500 for the value and 1 for the line feed make 1503. The note sits
  // among the errors although the value is stored uncut.
  EXPECT_EQ(reader.errors[0], "error at line 2: line of 1503 characters, read whole.");
}

TEST(CfgReaderTest, LineOf999CharactersIsWithinTheFormat) {
  std::string line = "A=" + std::string(996, 'y') + "\n";  // 999 with its line feed
  CfgReader reader;
  ASSERT_TRUE(reader.Parse("[1]\n" + line));
  EXPECT_TRUE(reader.errors.empty());
}

TEST(CfgReaderTest, ReadFileMissingEmptyAndPresent) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("cfg_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CfgReader missing;
  EXPECT_FALSE(missing.Read((dir / "none.conf").string()));
  EXPECT_TRUE(missing.sections.empty());

  { std::ofstream(dir / "empty.conf"); }
  // The unnamed stream above is destroyed at the end of its statement, so the file is closed, with
  // zero bytes, before Read opens it. An empty file is reported as false, just like an absent one.
  CfgReader empty;
  EXPECT_FALSE(empty.Read((dir / "empty.conf").string()));
  EXPECT_TRUE(empty.sections.empty());

  { std::ofstream(dir / "bad.conf") << "[1]\nA=1=2\n"; }
  CfgReader bad;
  EXPECT_TRUE(bad.Read((dir / "bad.conf").string()));  // errors still count as read
  EXPECT_EQ(bad.errors.size(), 1u);
  // The checks above are EXPECTs, which do not leave the test, so the folder is removed even after
  // one of them fails.
  fs::remove_all(dir);
}

TEST(CfgReaderTest, PushErrorFormat) {
  CfgReader r;
  r.PushError(42, "boom");
  EXPECT_EQ(Join(r.errors), "error at line 42: boom");
}

// Blanks, tabs, carriage returns and line feeds go from both ends; the blank inside "a b" stays.
TEST(CfgStringHelpers, Trim) {
  EXPECT_EQ(TrimString(" \t\r\na b\r\n"), "a b");
  EXPECT_EQ(TrimString(" \t "), "");
  EXPECT_EQ(TrimString(""), "");
}

// Trimming comes before the test for emptiness: in "3, ,1,,2" the lone blank becomes empty and is
// then dropped, or kept as an empty piece when keepEmpty is set.
TEST(CfgStringHelpers, SplitTable) {
  struct Case {
    std::string text;
    bool keepEmpty, trim;
    std::string expected;
  } cases[] = {
      {"3, ,1,,2", false, true, "3|1|2"},
      {"3, ,1,,2", true, true, "3||1||2"},
      {"a , b", false, false, "a | b"},
      {"a,b,", true, false, "a|b"},  // trailing separator adds nothing
      {",a", true, false, "|a"},
      {"", true, true, ""},
      {"solo", false, true, "solo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Join(SplitString(c.text, ',', c.keepEmpty, c.trim)), c.expected) << c.text;
}

// The result is the text between the first opening mark and the closing mark after it. A missing
// or empty mark gives an empty string, so a caller cannot tell that from a pair with nothing
// inside.
TEST(CfgStringHelpers, SubStringTable) {
  struct Case {
    std::string text, open, close, expected;
  } cases[] = {
      {"x(1, 2)y(3)", "(", ")", "1, 2"},
      {"a)b(c", "(", ")", ""},  // close only before open
      {"a(b", "(", ")", ""},
      {"abc", "", ")", ""},
      {"abc", "(", "", ""},
      {"{sep}", "{", "}", "sep"},
      {"<<a>>", "<<", ">>", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSubString(c.text, c.open, c.close), c.expected) << c.text;
}

// Reading skips leading blanks, takes a sign and digits, and stops at the first other character;
// without digits the result is 0. Values beyond the limit are pulled back to it, so 1073741824
// reads as 1073741823.
TEST(CfgStringHelpers, IntegersReadLikeTheTables) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"12", 12}, {"  -7x", -7}, {"+3", 3}, {"x5", 0}, {"", 0},
               {"1073741823", 1073741823}, {"1073741824", kCfgMaxNumber},
               {"2147483647", kCfgMaxNumber}, {"99999999999999999999999", kCfgMaxNumber},
               {"-99999999999", -kCfgMaxNumber}, {"-2147483648", -kCfgMaxNumber}};
  for (const Case& c : cases) EXPECT_EQ(CfgToInt(c.text), c.expected) << c.text;
  // Two bounded numbers add and subtract without overflow.
  EXPECT_EQ(CfgToInt("-99999999999") - 1 + CfgToInt("-1"), -kCfgMaxNumber - 2);
  // 1073741823 minus -1073741823 is 2147483646, one below the largest int.
  EXPECT_GT(CfgToInt("99999999999") - CfgToInt("-99999999999"), 0);
  struct FloatCase {
    const char* text;
    float expected;
  } floats[] = {{"12.5abc", 12.5f}, {"1e300", kCfgMaxFloat}, {"-1e300", -kCfgMaxFloat},
                {"inf", kCfgMaxFloat}, {"nan", 0.f}, {"-nan", 0.f}, {"1e-300", 0.f}, {"x", 0.f}};
  // Infinity is bounded like any large number, while not-a-number and text without a number both
  // read 0.
  for (const FloatCase& c : floats) EXPECT_FLOAT_EQ(CfgToFloat(c.text), c.expected) << c.text;
  // Empty entries are dropped but unreadable ones stay as 0, so "x" keeps its place in the list
  // and the gap after it does not.
  EXPECT_EQ(CfgToIntList("1, x ,,-2"), (std::vector<int>{1, 0, -2}));
}

}  // namespace
