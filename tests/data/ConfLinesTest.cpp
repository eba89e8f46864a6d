// The .conf lines both readers share: each line's kind, number, raw length and trimmed parts.
#include <gtest/gtest.h>

#include <string>

#include "conf/ConfLines.h"

namespace {

TEST(ConfLines, EachLineKeepsItsKindNumberAndParts) {
  const std::string bytes = "  [Server] \r\n\n# note\n; other\nPORT = 80 = 1\nwords\n=\n[open";
  struct Want {
    conf::Line::Kind kind;
    size_t length;
    const char* text;
    const char* key;
    const char* value;
  };
  const Want want[] = {
      {conf::Line::Section, 13, "[Server]", "", ""},
      {conf::Line::Blank, 1, "", "", ""},
      {conf::Line::Comment, 7, "# note", "", ""},
      {conf::Line::Comment, 8, "; other", "", ""},  // with ';' among the comment marks
      {conf::Line::Pair, 14, "PORT = 80 = 1", "PORT", "80 = 1"},  // split at the first '='
      {conf::Line::Other, 6, "words", "", ""},
      {conf::Line::Pair, 2, "=", "", ""},
      {conf::Line::Section, 5, "[open", "", ""},  // the last line needs no LF
  };
  const auto lines = conf::lines(bytes, "#;");
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, int(i + 1));
    EXPECT_EQ(lines[i].kind, want[i].kind) << i;
    EXPECT_EQ(lines[i].length, want[i].length) << i;
    EXPECT_EQ(lines[i].text, want[i].text) << i;
    EXPECT_EQ(lines[i].key, want[i].key) << i;
    EXPECT_EQ(lines[i].value, want[i].value) << i;
  }
  // Without ';' among the marks such a line is no comment; a NUL never is one.
  EXPECT_EQ(conf::lines("; x\n", "#")[0].kind, conf::Line::Other);
  EXPECT_EQ(conf::lines(std::string("\0x", 2), "#")[0].kind, conf::Line::Other);
}

}  // namespace
