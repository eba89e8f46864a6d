// The sectioned .conf format, line by line: "[section]" headers, "key = value" pairs and
// comment lines. The game's tables and the server's settings file both read through it; what a
// malformed line costs (a notice, or a refused file) is the reader's own rule.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace conf {

// Text without leading and trailing spaces, tabs, CR and LF.
std::string trim(const std::string& text);

struct Line {
  enum Kind { Blank, Comment, Section, Pair, Other };
  Kind kind;
  int number;         // from 1
  size_t length;      // the raw line's bytes, its LF included
  std::string text;   // trimmed
  std::string key, value;  // a Pair's text around its first '=', trimmed
};

// Every line of the bytes, in order; a line whose first character is one of `comments` is a
// Comment. A header is any line that begins with '['; the reader checks its closing.
std::vector<Line> lines(const std::string& bytes, const char* comments);

}  // namespace conf
