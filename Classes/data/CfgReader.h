// The sectioned ".conf" table format: "[name]" headers, "key = value" pairs, "#" comment
// lines. Every table reader of the game reads its file through one local CfgReader.
#pragma once
#include <map>
#include <string>
#include <vector>

// Pairs of one section and the sections of one file; both ordered byte-wise, so sections
// come out as "1", "10", "2", not in file order.
typedef std::map<std::string, std::string> CfgPairs;
typedef std::map<std::string, CfgPairs> CfgSections;

// Text without leading and trailing spaces, tabs, CR and LF.
std::string TrimString(const std::string& text);

// Pieces between separators, left to right. A trailing separator adds no piece; empty
// pieces (after trimming when trim is set) are kept only with keepEmpty.
std::vector<std::string> SplitString(const std::string& text, char separator, bool keepEmpty,
                                     bool trim);

// Text between the first `open` and the first `close` after it; empty when either marker is
// empty or missing.
std::string GetSubString(const std::string& text, const std::string& open,
                         const std::string& close);

// The largest table number. Every number a table gives lies within plus or minus this, so the
// sum or difference of two read numbers (a row number minus 1, a start tick plus a delay, a
// threshold minus the one below) still fits an int.
constexpr int kCfgMaxNumber = (1 << 30) - 1;
// The largest table number with a fraction (positions, angles, delays).
constexpr float kCfgMaxFloat = 1.0e6f;

// Decimal integer as the tables write them: leading blanks, optional sign, leading digits;
// 0 without digits. Values beyond plus or minus kCfgMaxNumber clamp to it.
int CfgToInt(const std::string& text);
// Decimal floating-point number; 0 when the text does not start with one or is not a number;
// clamped to plus or minus kCfgMaxFloat.
float CfgToFloat(const std::string& text);
// What CfgToFloat makes of the number the text's start spells.
float CfgClampFloat(double v);
// Comma-separated integers (trimmed, empty pieces dropped).
std::vector<int> CfgToIntList(const std::string& text);

class CfgReader {
 public:
  // The format holds lines of up to 999 characters. Longer lines are still read whole (a
  // value is never cut or split into a second line), and the line gets a notice in the
  // error list so the oversize is not silent.
  static const size_t kMaxLineLength = 999;

  // False when the file is missing or empty; true otherwise, with or without errors.
  bool Read(const std::string& fullPath);
  // Parses bytes already in memory (the same rules as Read); false when empty.
  bool Parse(const std::string& bytes);
  void PushError(int line, const std::string& message);

  std::vector<std::string> errors;  // "error at line N: message"
  CfgSections sections;
};
