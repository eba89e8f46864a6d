// The gate every request head passes before anything reads it: one request line and header
// lines framed the one way HTTP/1.1 allows. A head two parsers could read two ways (two
// lengths, a length beside chunked coding, a line that is not "name: value") is refused, so
// a proxy in front and this server never disagree on where a request ends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace seaserver {

struct StrictHead {
  std::string method, target;
  int minorVersion = 1;         // HTTP/1.x
  bool hasLength = false;
  uint64_t contentLength = 0;   // when hasLength
  bool chunked = false;
};

// Checks a head (request line and header lines, ending with the empty line). False with a
// short reason when it is not strictly framed.
bool checkHead(std::string_view head, StrictHead& out, std::string* why);

}  // namespace seaserver
