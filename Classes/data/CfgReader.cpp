/*
 * Reads configuration text into named sections of key and value pairs, and offers the text and
 * number helpers used on those values. Read() loads the bytes and Parse() walks the lines, filling
 * one section at a time. Bad lines are noted in errors and passed over, so Parse() can return true
 * with errors recorded. Neither sections nor errors is cleared here, so a second parse adds to the
 * first.
 */
#include "data/CfgReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "conf/ConfLines.h"

std::string TrimString(const std::string& text) { return conf::trim(text); }

std::vector<std::string> SplitString(const std::string& text, char separator, bool keepEmpty,
                                     bool trim) {
  std::vector<std::string> out;
  size_t start = 0;
  // Text ending in a separator yields no last empty piece, even with keepEmpty: "a,b," gives a and
  // b, while "a,,b" gives three.
  while (start < text.size()) {
    size_t sep = text.find(separator, start);
    size_t end = sep == std::string::npos ? text.size() : sep;
    std::string piece = text.substr(start, end - start);
    if (trim) piece = TrimString(piece);
    if (keepEmpty || !piece.empty()) out.push_back(piece);
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return out;
}

std::string GetSubString(const std::string& text, const std::string& open,
                         const std::string& close) {
  if (open.empty() || close.empty()) return std::string();
  size_t b = text.find(open);
  if (b == std::string::npos) return std::string();
  b += open.size();
  // The search starts after the opening mark, so the two marks may be the same string.
  size_t e = text.find(close, b);
  if (e == std::string::npos) return std::string();
  return text.substr(b, e - b);
}

int CfgToInt(const std::string& text) {
  errno = 0;
  // Reading stops at the first character that is not part of the number: "12abc" gives 12, and
  // text without leading digits gives 0.
  long long v = std::strtoll(text.c_str(), nullptr, 10);  // saturates on overflow
  if (v > kCfgMaxNumber) return kCfgMaxNumber;
  if (v < -kCfgMaxNumber) return -kCfgMaxNumber;
  return static_cast<int>(v);
}

float CfgToFloat(const std::string& text) { return CfgClampFloat(std::strtod(text.c_str(), nullptr)); }

float CfgClampFloat(double v) {
  // NaN passes both limit tests below, so it needs its own answer.
  if (std::isnan(v)) return 0.f;
  if (v > kCfgMaxFloat) return kCfgMaxFloat;
  if (v < -kCfgMaxFloat) return -kCfgMaxFloat;
  return static_cast<float>(v);
}

std::vector<int> CfgToIntList(const std::string& text) {
  std::vector<int> out;
  for (const std::string& piece : SplitString(text, ',', false, true)) out.push_back(CfgToInt(piece));
  return out;
}

bool CfgReader::Read(const std::string& fullPath) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(bytes);
}

void CfgReader::PushError(int line, const std::string& message) {
  errors.push_back("error at line " + std::to_string(line) + ": " + message);
}

bool CfgReader::Parse(const std::string& bytes) {
  // An empty file counts as a failure, not as a configuration with no sections.
  if (bytes.empty()) return false;
  size_t pos = 0;
  // Skips a UTF-8 byte order mark, which would otherwise become part of the first line.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    pos = 3;

  std::string name;  // the open section; pairs before the first header land in "" and vanish
  CfgPairs pairs;
  bool skipping = false;  // after a header with an empty name
  for (const conf::Line& l : conf::lines(bytes.substr(pos), "#")) {
    if (l.length > kMaxLineLength)
      PushError(l.number, "line of " + std::to_string(l.length) + " characters, read whole.");
    if (l.kind == conf::Line::Blank || l.kind == conf::Line::Comment) continue;
    const std::string& line = l.text;
    if (l.kind == conf::Line::Section) {
      // A section is stored only when the next header arrives, and the last one after the loop. A
      // repeated name replaces the earlier section whole; the two are not merged.
      if (!name.empty()) sections[name] = pairs;
      pairs.clear();
      size_t close = line.find(']', 1);
      // "[fish" without a closing bracket gets an empty name, as "[]" does, and its pairs are
      // skipped.
      name = close == std::string::npos ? std::string() : line.substr(1, close - 1);
      skipping = name.empty();
      if (skipping) PushError(l.number, "empty section name, skip this section.");
      continue;
    }
    // Every '=' splits here: "a==b" is the pair a, b.
    std::vector<std::string> kv = SplitString(line, '=', false, true);
    // Empty pieces are dropped, so "key=" yields one piece and is reported as invalid, as is
    // "a=b=c" with three.
    if (kv.size() != 2) {
      PushError(l.number, "invalid k/v, skit it.");
      continue;
    }
    // Comes after the check above, so malformed lines are reported even inside a skipped section.
    if (skipping || name.empty()) continue;
    // A key repeated within a section keeps its last value.
    pairs[kv[0]] = kv[1];
  }
  // If no named section is open at the end, an empty entry is stored under "".
  sections[name] = name.empty() ? CfgPairs() : pairs;
  return true;
}
