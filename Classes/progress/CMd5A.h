// MD5 for two jobs: standard MD5 (RFC 1321) for the request signatures, and the same rounds
// run over our own constant table for the seal on saved values (SaveFormat.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CMd5A {
 public:
  // Standard MD5 of a C string, in lowercase hex. Returns a pointer into a static buffer: copy
  // it before calling again (hexDigest below gives an owned copy).
  static const char* MDString(const char* text);

  // Standard MD5 of any bytes, in lowercase hex.
  static std::string hexDigest(const std::string& bytes);

  // 16-byte digests: standard constants, or the caller's start words and round constants
  // (the seal's table).
  static void digest(const void* data, size_t len, uint8_t out[16]);
  static void digestWithTable(const void* data, size_t len, const uint32_t init[4],
                              const uint32_t table[64], uint8_t out[16]);

  static std::string toHex(const uint8_t digest[16]);
};
