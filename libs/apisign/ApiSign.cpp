/*
 * Signs a request by hashing the device id joined to the action, reversing the hex digits and
 * hashing those; checking recomputes the same value and compares.
 */
#include "apisign/ApiSign.h"

#include <algorithm>

#include "apisign/Md5.h"

namespace apisign {

std::string sign(const std::string& text) {
  std::string first = md5Hex(text);
  std::reverse(first.begin(), first.end());
  return md5Hex(first);
}

std::string signedText(const std::string& deviceId, const std::string& action) { return deviceId + action; }

std::string signRequest(const std::string& deviceId, const std::string& action) {
  return sign(signedText(deviceId, action));
}

bool verifyRequest(const std::string& deviceId, const std::string& action, const std::string& signature) {
  const std::string expected = signRequest(deviceId, action);
  if (signature.size() != expected.size()) return false;
  // Gathers the differing bits of every position, so the loop has no early exit; the length check
  // above keeps the index inside both strings.
  unsigned diff = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    diff |= static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(signature[i]);
  return diff == 0;
}

}  // namespace apisign
