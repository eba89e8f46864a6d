#include "Cors.h"

#include <algorithm>
#include <cctype>

namespace seaserver {

namespace {
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool normalizeOrigin(const std::string& origin, std::string& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "origin '" + origin + "': " + why;
    return false;
  };
  const std::string o = lower(origin);
  size_t hostAt;
  if (o.compare(0, 7, "http://") == 0) hostAt = 7;
  else if (o.compare(0, 8, "https://") == 0) hostAt = 8;
  else return fail("must start with http:// or https://");
  std::string rest = o.substr(hostAt);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();  // "http://host/" means the origin
  if (rest.empty()) return fail("has no host");
  for (char c : rest) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return fail("is scheme://host[:port] only (no path, user, query or wildcard)");
  }
  // The port follows the host's last colon; an IPv6 host sits in brackets.
  const size_t close = rest.find(']');
  if (rest[0] == '[' ? close == std::string::npos || close == 1 : close != std::string::npos)
    return fail("has a bad host");
  const size_t hostEnd = rest[0] == '[' ? close + 1 : rest.find(':');
  if (hostEnd == 0) return fail("has no host");
  if (hostEnd != std::string::npos && hostEnd < rest.size()) {
    if (rest[hostEnd] != ':') return fail("has a bad host");
    const std::string port = rest.substr(hostEnd + 1);
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(port) > 65535)
      return fail("has a bad port");
  }
  out = o.substr(0, hostAt) + rest;
  return true;
}

bool parseOrigins(const std::string& list, std::vector<std::string>& out, std::string* error) {
  size_t at = 0;
  while (at <= list.size()) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(at, comma - at);
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    std::string norm;
    if (!normalizeOrigin(item, norm, error)) return false;
    if (std::find(out.begin(), out.end(), norm) == out.end()) out.push_back(norm);
    at = comma + 1;
  }
  return true;
}

HeaderList corsHeaders(const std::vector<std::string>& allowed, const std::string& requestOrigin, bool preflight) {
  HeaderList h;
  if (allowed.empty()) return h;
  h.emplace_back("Vary", "Origin");
  std::string origin;
  if (requestOrigin.empty() || !normalizeOrigin(requestOrigin, origin, nullptr)) return h;
  if (std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return h;
  h.emplace_back("Access-Control-Allow-Origin", requestOrigin);
  if (preflight) {
    h.emplace_back("Access-Control-Allow-Methods", "GET, POST");
    h.emplace_back("Access-Control-Allow-Headers", "Content-Type");
    h.emplace_back("Access-Control-Max-Age", "600");
  }
  return h;
}

}  // namespace seaserver
