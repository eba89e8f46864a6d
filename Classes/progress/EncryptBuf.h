// Sealing of single saved values: a digest of the plain bytes, the block cipher keyed from a
// per-value seed, a random split position, then base64. Layout in docs/SAVE_FORMAT.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class EncryptBuf {
 public:
  // The sealed value as base64 text; an empty text for a length of 0 or less.
  static std::string Encrypt(const void* bytes, int length);
  static std::string Encrypt(const std::string& bytes) {
    return Encrypt(bytes.data(), static_cast<int>(bytes.size()));
  }
  // Sealing with a given seed (the time in milliseconds in Encrypt); the split position is drawn
  // from a generator seeded with the same number.
  static std::string EncryptWithSeed(const void* bytes, int length, uint32_t seed);

  // The plain bytes; the empty text when the text is too short or not base64; the check-failure
  // marker when the digest does not match.
  static std::string Decrypt(const std::string& text);

  // Typed reads: the plain value when it has exactly sizeof(T) bytes, else 0 (out and result).
  template <class T>
  static T Decrypt(const std::string& text, T& out) {
    static_assert(std::is_same<T, long long>::value || std::is_same<T, int>::value ||
                      std::is_same<T, float>::value,
                  "sealed numbers are long long, int or float");
    std::string plain = Decrypt(text);
    out = T();
    if (plain.size() == sizeof(T)) out = fromLittleEndian<T>(plain);
    return out;
  }

  // Little-endian bytes of a number, as sealed.
  template <class T>
  static std::string toBytes(T v) {
    static_assert(std::is_arithmetic<T>::value, "numbers only");
    typename std::conditional<sizeof(T) == 8, uint64_t, uint32_t>::type u;
    static_assert(sizeof(u) == sizeof(T), "4- or 8-byte numbers");
    std::memcpy(&u, &v, sizeof(T));
    std::string s(sizeof(T), '\0');
    for (size_t i = 0; i < sizeof(T); ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
  }
  template <class T>
  static std::string EncryptNumber(T v) {
    std::string b = toBytes(v);
    return Encrypt(b);
  }

  static void sealDigest(const void* bytes, size_t len, uint8_t out[16]);
  static void expandSeed(uint32_t seed, uint8_t key[16]);
  static uint32_t currentMillis();

  static std::string base64Encode(const std::string& bytes);
  static bool base64Decode(const std::string& text, std::string& out);  // false on bad input

 private:
  template <class T>
  static T fromLittleEndian(const std::string& s) {
    typename std::conditional<sizeof(T) == 8, uint64_t, uint32_t>::type u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      u |= static_cast<decltype(u)>(static_cast<uint8_t>(s[i])) << (8 * i);
    T v;
    std::memcpy(&v, &u, sizeof(T));
    return v;
  }
};
