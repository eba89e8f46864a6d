/*
 * Expands a 16-byte key into the table S_ and runs 8-byte blocks through it in place. The key
 * setup must come before Encrypt or Decrypt, which read S_ and leave it unchanged. Each block is
 * ciphered by itself, with nothing carried over to the next.
 */
#include "progress/CRC5.h"

#include "progress/SaveFormat.h"

namespace {

inline uint32_t rotl(uint32_t x, uint32_t n) {
  // Keeps the count within 0 to 31. Zero is handled apart, because shifting a 32-bit word by 32 is
  // undefined.
  n &= 31;
  return n ? (x << n) | (x >> (32 - n)) : x;
}
inline uint32_t rotr(uint32_t x, uint32_t n) {
  n &= 31;
  return n ? (x >> n) | (x << (32 - n)) : x;
}
inline uint32_t load32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

void CRC5::InitKey(const uint8_t key[16]) {
  InitKeyWithConstants(key, SaveFormat::kCipherStart, SaveFormat::kCipherStep);
}

void CRC5::InitKeyWithConstants(const uint8_t key[16], uint32_t start, uint32_t step) {
  for (int i = 0; i < 4; ++i) L_[i] = load32(key + 4 * i);
  S_[0] = start;
  for (int i = 1; i < kTableSize; ++i) S_[i] = S_[i - 1] + step;
  uint32_t A = 0, B = 0;
  int i = 0, j = 0;
  // 78 steps: three passes over the 26 table words, while the four key words take turns.
  for (int k = 0; k < 3 * kTableSize; ++k) {
    A = S_[i] = rotl(S_[i] + A + B, 3);
    B = L_[j] = rotl(L_[j] + A + B, A + B);
    i = (i + 1) % kTableSize;
    j = (j + 1) % 4;
  }
}

void CRC5::Encrypt(uint8_t* buf, size_t len) const {
  for (size_t off = 0; off + 8 <= len; off += 8) {
    uint32_t A = load32(buf + off) + S_[0];
    uint32_t B = load32(buf + off + 4) + S_[1];
    for (int r = 1; r <= kRounds; ++r) {
      A = rotl(A ^ B, B) + S_[2 * r];
      B = rotl(B ^ A, A) + S_[2 * r + 1];
    }
    store32(buf + off, A);
    store32(buf + off + 4, B);
  }
}

void CRC5::Decrypt(uint8_t* buf, size_t len) const {
  for (size_t off = 0; off + 8 <= len; off += 8) {
    uint32_t A = load32(buf + off);
    uint32_t B = load32(buf + off + 4);
    // Undoes Encrypt backwards: rounds 12 to 1, B before A, then S_[0] and S_[1] last.
    for (int r = kRounds; r >= 1; --r) {
      B = rotr(B - S_[2 * r + 1], A) ^ A;
      A = rotr(A - S_[2 * r], B) ^ B;
    }
    store32(buf + off, A - S_[0]);
    store32(buf + off + 4, B - S_[1]);
  }
}
