// Seals one saved value so that an edit shows: digest, cipher keyed by a per-value seed, the
// bytes cut at a random point and swapped, base64 text. Byte layout: docs/SAVE_FORMAT.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class EncryptBuf {
 public:
  // Base64 text of the sealed bytes; "" when there is nothing to seal.
  static std::string Encrypt(const void* bytes, int length);
  static std::string Encrypt(const std::string& bytes) {
    return Encrypt(bytes.data(), static_cast<int>(bytes.size()));
  }
  // Encrypt with the seed fixed instead of taken from the clock, so tests can pin the output;
  // the cut point comes from the same seed.
  static std::string EncryptWithSeed(const void* bytes, int length, uint32_t seed);

  // Unseals: the original bytes; "" for text that cannot be a seal; kCheckFailureMarker when
  // the digest says the value was changed.
  static std::string Decrypt(const std::string& text);

  // Unseals a number; anything but a value of exactly the number's width reads as 0.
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

  // A number's bytes, low byte first, as they go into the seal.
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
