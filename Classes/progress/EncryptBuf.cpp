/*
 * Seals a value into base64 text and opens it again, with a digest that shows whether the bytes
 * changed. Sealing digests the plain bytes, ciphers a copy under a key grown from a 32-bit seed,
 * and lays the record out as digest, split byte, first cipher part, seed, second cipher part.
 * Opening reads the split byte to find the seed, joins the two parts, deciphers them and compares
 * digests. The seed travels inside the record, so opening needs nothing but the text. The one
 * state kept between calls is a per-thread cipher schedule.
 */
#include "progress/EncryptBuf.h"

#include <chrono>
#include <random>

#include "progress/CMd5A.h"
#include "progress/CRC5.h"
#include "progress/SaveFormat.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

constexpr size_t kDigestLen = 16;
constexpr size_t kHeaderLen = kDigestLen + 1;  // digest, split byte
constexpr size_t kSeedLen = 4;
// 16 + 1 + 4 + 1 bytes: sealing a single byte gives a record of exactly this size.
constexpr size_t kMinRecord = kHeaderLen + kSeedLen + 1;  // 21: anything shorter holds no value

// The cipher's key schedule for a seed. A save seals some eighty values with the seed of the
// same millisecond, so the last schedule is kept (per thread: the writer and the frame).
const CRC5& cipherFor(uint32_t seed) {
  struct Last {
    // Seed 0 is a legal seed and equals the default below, so this flag tells an unused slot from
    // a schedule built for 0.
    bool valid = false;
    uint32_t seed = 0;
    CRC5 rc;
  };
  // The returned reference points into this slot: a call with another seed on the same thread
  // rekeys it, so use it at once.
  thread_local Last last;
  if (!last.valid || last.seed != seed) {
    uint8_t key[16];
    EncryptBuf::expandSeed(seed, key);
    last.rc.InitKey(key);
    last.seed = seed;
    last.valid = true;
  }
  return last.rc;
}

}  // namespace

void EncryptBuf::sealDigest(const void* bytes, size_t len, uint8_t out[16]) {
  CMd5A::digestWithTable(bytes, len, SaveFormat::kDigestInit, SaveFormat::kDigestTable, out);
}

void EncryptBuf::expandSeed(uint32_t seed, uint8_t key[16]) {
  // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Each round stores x low
  // byte first, then advances it i + 1 further steps. Any change here makes existing seals
  // unreadable.
  uint32_t x = seed;
  for (int i = 0; i < 4; ++i) {
    x = x * SaveFormat::kSeedMul1 + SaveFormat::kSeedAdd1;
    for (int k = 0; k < 4; ++k) key[4 * i + k] = static_cast<uint8_t>(x >> (8 * k));
    for (int r = 0; r <= i; ++r) x = x * SaveFormat::kSeedMul2 + SaveFormat::kSeedAdd2;
  }
}

uint32_t EncryptBuf::currentMillis() {
  using namespace std::chrono;
  auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  long long sec = us / 1000000, micro = us % 1000000;
  // Keeps the low 32 bits, so the value wraps about every 49.7 days; harmless for opening, as the
  // record carries its seed.
  return static_cast<uint32_t>(sec * 1000 + micro / 1000);
}

std::string EncryptBuf::Encrypt(const void* bytes, int length) {
  return EncryptWithSeed(bytes, length, currentMillis());
}

std::string EncryptBuf::EncryptWithSeed(const void* bytes, int length, uint32_t seed) {
  if (length <= 0 || bytes == nullptr) return std::string();
  const size_t n = static_cast<size_t>(length);
  uint8_t digest[16];
  sealDigest(bytes, n, digest);

  std::string ciphered(static_cast<const char*>(bytes), n);
  cipherFor(seed).Encrypt(reinterpret_cast<uint8_t*>(&ciphered[0]), n);

  // The standard fixes this generator's sequence, so one seed gives the same cut on every
  // platform.
  std::minstd_rand gen(seed);
  // The cut must fit one byte and stay below n: for n = 300 a draw of 299 becomes 299 & 255 = 43.
  const size_t split = (gen() % n) & 0xFF;

  std::string rec;
  rec.reserve(n + kHeaderLen + kSeedLen);
  rec.append(reinterpret_cast<const char*>(digest), kDigestLen);
  rec.push_back(static_cast<char>(split));
  rec.append(ciphered, 0, split);
  for (int i = 0; i < 4; ++i) rec.push_back(static_cast<char>((seed >> (8 * i)) & 0xFF));
  rec.append(ciphered, split, std::string::npos);
  return base64Encode(rec);
}

std::string EncryptBuf::Decrypt(const std::string& text) {
  std::string rec;
  if (!base64Decode(text, rec) || rec.size() < kMinRecord) return std::string();
  // Through uint8_t, since a plain char may be signed and a split of 200 would turn into a huge
  // offset.
  const size_t split = static_cast<uint8_t>(rec[kDigestLen]);
  // A split byte that points past the end would read outside the record.
  if (kHeaderLen + split + kSeedLen > rec.size()) return SaveFormat::kCheckFailureMarker;
  uint32_t seed = 0;
  for (size_t i = 0; i < kSeedLen; ++i)
    seed |= static_cast<uint32_t>(static_cast<uint8_t>(rec[kHeaderLen + split + i])) << (8 * i);
  std::string plain = rec.substr(kHeaderLen, split);
  plain.append(rec, kHeaderLen + split + kSeedLen, std::string::npos);

  if (!plain.empty()) cipherFor(seed).Decrypt(reinterpret_cast<uint8_t*>(&plain[0]), plain.size());

  uint8_t digest[16];
  // The digest covers the plain bytes, so it can be checked only after deciphering.
  sealDigest(plain.data(), plain.size(), digest);
  if (rec.compare(0, kDigestLen, reinterpret_cast<const char*>(digest), kDigestLen) != 0)
    return SaveFormat::kCheckFailureMarker;
  return plain;
}

std::string EncryptBuf::base64Encode(const std::string& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) |
                 uint8_t(in[i + 2]);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  size_t rest = in.size() - i;
  if (rest) {
    uint32_t v = uint32_t(uint8_t(in[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(in[i + 1])) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

bool EncryptBuf::base64Decode(const std::string& text, std::string& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int c[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned char ch = static_cast<unsigned char>(text[i + k]);
      // Padding counts only as the third or fourth character of the last group; elsewhere '='
      // fails in decodeChar.
      if (ch == '=' && last && k >= 2) {
        c[k] = 0;
        ++pad;
        continue;
      }
      if (pad) return false;  // data after padding
      c[k] = decodeChar(ch);
      if (c[k] < 0) return false;
    }
    uint32_t v = (uint32_t(c[0]) << 18) | (uint32_t(c[1]) << 12) | (uint32_t(c[2]) << 6) | c[3];
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    // Each '=' drops one output byte: "QQ==" has pad 2 and yields the single byte 'A'.
    if (pad < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(v & 0xFF));
  }
  return true;
}
