#include "conf/ConfLines.h"

#include <string_view>

namespace conf {
namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::vector<Line> lines(const std::string& bytes, const char* comments) {
  std::vector<Line> out;
  size_t pos = 0;
  int number = 0;
  while (pos < bytes.size()) {
    const size_t nl = bytes.find('\n', pos);
    const size_t end = nl == std::string::npos ? bytes.size() : nl + 1;  // the LF belongs to its line
    Line l{Line::Other, ++number, end - pos, trim(bytes.substr(pos, end - pos)), {}, {}};
    pos = end;
    if (l.text.empty()) l.kind = Line::Blank;
    else if (std::string_view(comments).find(l.text[0]) != std::string_view::npos) l.kind = Line::Comment;
    else if (l.text[0] == '[') l.kind = Line::Section;
    else if (const size_t eq = l.text.find('='); eq != std::string::npos) {
      l.kind = Line::Pair;
      l.key = trim(l.text.substr(0, eq));
      l.value = trim(l.text.substr(eq + 1));
    }
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace conf
