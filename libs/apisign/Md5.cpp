/*
 * Computes MD5 over a buffer that is wholly in memory. Full 64-byte blocks are mixed straight from
 * the caller's data, then the remainder is padded in a local buffer and mixed the same way. The
 * starting values and round constants are parameters of the core routine, and the standard digest
 * is that routine with the published ones. No state outlives a call.
 */
#include "apisign/Md5.h"

#include <cstring>

namespace apisign {

namespace {

const uint32_t kPublishedInit[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

const uint32_t kPublishedTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// c must stay between 1 and 31, since a shift by 32 is undefined; the shifts in kShift run from 4
// to 23.
inline uint32_t rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Builds the word byte by byte, so neither the host's byte order nor the alignment of p matters:
// 01 02 03 04 gives 0x04030201.
inline uint32_t load32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void block(uint32_t h[4], const uint8_t* p, const uint32_t* T) {
  uint32_t M[16];
  for (int i = 0; i < 16; ++i) M[i] = load32(p + 4 * i);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round reads the sixteen words in another order; here i = 16 gives 81 & 15 = 1 and i =
      // 17 gives 86 & 15 = 6.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    uint32_t tmp = d;
    d = c;
    c = b;
    b = b + rotl(a + f + T[i] + M[g], kShift[i]);
    a = tmp;
  }
  // The block's result is added to the old chaining values, wrapping at 32 bits, so each block
  // depends on those before it.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

}  // namespace

void md5WithTable(const void* data, size_t len, const uint32_t init[4], const uint32_t table[64],
                  uint8_t out[16]) {
  uint32_t h[4] = {init[0], init[1], init[2], init[3]};
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t whole = len / 64;
  for (size_t i = 0; i < whole; ++i) block(h, p + 64 * i, table);
  // Tail, the 0x80 byte, zeros and the bit length fill one or two last blocks.
  uint8_t tail[128] = {0};
  size_t rest = len - whole * 64;
  // With nothing left over the copy is skipped, so data may be null when len is 0.
  if (rest) std::memcpy(tail, p + whole * 64, rest);
  tail[rest] = 0x80;
  // The marker byte and the length need 9 bytes: a rest of 55 still fits one block, while 56 makes
  // 65 and takes two.
  size_t tailLen = rest + 1 + 8 <= 64 ? 64 : 128;
  uint64_t bits = static_cast<uint64_t>(len) * 8;
  // The bit count goes into the last eight bytes, lowest byte first; a 3-byte text has 24 bits, so
  // tail[56] becomes 0x18.
  for (int i = 0; i < 8; ++i) tail[tailLen - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t off = 0; off < tailLen; off += 64) block(h, tail + off, table);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<uint8_t>(h[i] >> (8 * k));
}

void md5(const void* data, size_t len, uint8_t out[16]) {
  md5WithTable(data, len, kPublishedInit, kPublishedTable, out);
}

std::string toHex(const uint8_t d[16]) {
  static const char* hex = "0123456789abcdef";
  std::string s(32, '0');
  for (int i = 0; i < 16; ++i) {
    s[2 * i] = hex[d[i] >> 4];
    s[2 * i + 1] = hex[d[i] & 15];
  }
  return s;
}

std::string md5Hex(const std::string& bytes) {
  uint8_t d[16];
  md5(bytes.data(), bytes.size(), d);
  return toHex(d);
}

}  // namespace apisign
