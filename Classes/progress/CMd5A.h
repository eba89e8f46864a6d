// MD5 digests. The published digest signs server requests; the same block structure with
// another constant table seals saved values (see SaveFormat.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CMd5A {
 public:
  // The published MD5 of a zero-terminated text as 32 lowercase hex digits. The result lives
  // in one buffer shared by all calls and stays valid until the next call.
  static const char* MDString(const char* text);

  // The same as an owned string, for callers that keep the result.
  static std::string hexDigest(const std::string& bytes);

  // Raw 16-byte digests: the published constants, or a caller's own chaining and round tables.
  static void digest(const void* data, size_t len, uint8_t out[16]);
  static void digestWithTable(const void* data, size_t len, const uint32_t init[4],
                              const uint32_t table[64], uint8_t out[16]);

  static std::string toHex(const uint8_t digest[16]);
};
