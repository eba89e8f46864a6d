/*
 * Passes the MD5 work on to apisign and adds a C-string form on top.
 */
#include "progress/CMd5A.h"

#include <cstring>

#include "apisign/Md5.h"

void CMd5A::digestWithTable(const void* data, size_t len, const uint32_t init[4],
                            const uint32_t table[64], uint8_t out[16]) {
  apisign::md5WithTable(data, len, init, table, out);
}

void CMd5A::digest(const void* data, size_t len, uint8_t out[16]) { apisign::md5(data, len, out); }

std::string CMd5A::toHex(const uint8_t d[16]) { return apisign::toHex(d); }

std::string CMd5A::hexDigest(const std::string& bytes) { return apisign::md5Hex(bytes); }

const char* CMd5A::MDString(const char* text) {
  // Room for 32 hex digits and the terminator, which the copy of 33 bytes brings along. A null
  // text hashes like an empty one.
  static char buffer[33];
  std::string h = hexDigest(text ? std::string(text) : std::string());
  std::memcpy(buffer, h.c_str(), 33);
  return buffer;
}
