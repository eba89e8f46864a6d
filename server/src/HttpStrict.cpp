/*
 * Reads a request head from front to back and hands back the method, target, minor version and how
 * the body is framed. checkHead first proves that every line end is a CRLF pair and that the head
 * closes with an empty line; the later searches for "\r\n" rely on this and don't test for
 * failure. The request line follows, then the header lines, and conflicts between framing headers
 * are judged last because they may come in either order. The first broken rule ends the check,
 * possibly with out part filled, so out counts only after true.
 */
#include "HttpStrict.h"

#include <cctype>

namespace seaserver {

namespace {

// Takes unsigned char because std::isalnum is undefined for negative values, which a plain char
// can hold for bytes from 0x80.
bool tokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-':
    case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

// Both texts must end together: "Content-Len" stops at i = 11 with b[i] still 'g', so it doesn't
// match "Content-Length".
bool sameName(std::string_view a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

std::string_view trimOws(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// Returns false so that a check can record its reason and leave in one statement; why may be null.
bool fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool checkHead(std::string_view head, StrictHead& out, std::string* why) {
  out = StrictHead{};
  if (head.size() < 4 || head.substr(head.size() - 4) != "\r\n\r\n") return fail(why, "head not ended by an empty line");
  // Every line ends in CRLF; a lone CR or LF elsewhere could end a line for one reader only.
  for (size_t i = 0; i < head.size(); ++i) {
    const char c = head[i];
    if (c == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n')) return fail(why, "bare CR");
    if (c == '\n' && (i == 0 || head[i - 1] != '\r')) return fail(why, "bare LF");
    if (c == '\0') return fail(why, "NUL in the head");
  }
  size_t eol = head.find("\r\n");
  std::string_view line = head.substr(0, eol);
  // Request line: METHOD SP target SP HTTP/1.x
  size_t sp1 = line.find(' ');
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // Exactly two spaces may appear, so "GET  / HTTP/1.1" with a doubled space is refused for its
  // third.
  if (sp1 == std::string_view::npos || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
    return fail(why, "bad request line");
  std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                   version = line.substr(sp2 + 1);
  if (method.empty()) return fail(why, "no method");
  for (unsigned char c : method)
    if (!tokenChar(c)) return fail(why, "bad method");
  if (target.empty()) return fail(why, "no target");
  for (unsigned char c : target)
    if (c <= 0x20 || c >= 0x7f) return fail(why, "bad character in the target");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return fail(why, "not HTTP/1.0 or 1.1");
  out.method = std::string(method);
  out.target = std::string(target);
  // The version is one of two exact texts by now, so its last character gives 0 or 1.
  out.minorVersion = version.back() - '0';

  int lengths = 0, codings = 0;
  size_t pos = eol + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    std::string_view field = head.substr(pos, end - pos);
    pos = end + 2;
    if (field.empty()) break;  // the empty line that ends the head
    // Such a line would continue the value of the header before it.
    if (field.front() == ' ' || field.front() == '\t') return fail(why, "folded header line");
    size_t colon = field.find(':');
    if (colon == std::string_view::npos) return fail(why, "header line without a colon");
    std::string_view name = field.substr(0, colon);
    if (name.empty()) return fail(why, "empty header name");
    for (unsigned char c : name)
      if (!tokenChar(c)) return fail(why, "bad header name");  // also space before the colon
    std::string_view value = trimOws(field.substr(colon + 1));
    for (unsigned char c : value)
      if ((c < 0x20 && c != '\t') || c == 0x7f) return fail(why, "control character in a header value");
    if (sameName(name, "Content-Length")) {
      // Repeats are refused even when both values agree.
      if (++lengths > 1) return fail(why, "more than one Content-Length");
      // Fifteen digits stay below 10^15, so the sum below can't overflow uint64_t.
      if (value.empty() || value.size() > 15) return fail(why, "bad Content-Length");
      uint64_t n = 0;
      for (unsigned char c : value) {
        if (c < '0' || c > '9') return fail(why, "bad Content-Length");
        n = n * 10 + (c - '0');
      }
      out.hasLength = true;
      out.contentLength = n;
    } else if (sameName(name, "Transfer-Encoding")) {
      if (++codings > 1) return fail(why, "more than one Transfer-Encoding");
      // The whole value must match, so "gzip, chunked" is refused too.
      if (!sameName(value, "chunked")) return fail(why, "unsupported Transfer-Encoding");
      out.chunked = true;
    }
  }
  if (out.chunked && out.hasLength) return fail(why, "Transfer-Encoding with Content-Length");
  if (out.chunked && out.minorVersion == 0) return fail(why, "chunked coding in HTTP/1.0");
  return true;
}

}  // namespace seaserver
