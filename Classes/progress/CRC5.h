// The block cipher of saved values: 32-bit words, 12 rounds, a 16-byte key, 8-byte blocks of
// two little-endian words. The round-key table starts from our own constants (SaveFormat.h).
#pragma once
#include <cstddef>
#include <cstdint>

class CRC5 {
 public:
  static constexpr int kRounds = 12;
  static constexpr int kTableSize = 2 * kRounds + 2;  // 26

  void InitKey(const uint8_t key[16]);
  // The same schedule from other table constants (InitKey uses the save format's).
  void InitKeyWithConstants(const uint8_t key[16], uint32_t start, uint32_t step);
  // Cipher the whole 8-byte blocks of the buffer in place; a shorter tail stays as it is.
  void Encrypt(uint8_t* buf, size_t len) const;
  void Decrypt(uint8_t* buf, size_t len) const;

  const uint32_t* table() const { return S_; }

 private:
  uint32_t L_[4] = {0, 0, 0, 0};
  uint32_t S_[kTableSize] = {0};
};
