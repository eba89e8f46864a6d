// MD5, the block cipher and value sealing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "progress/CMd5A.h"
#include "progress/CRC5.h"
#include "progress/EncryptBuf.h"
#include "progress/SaveFormat.h"

namespace {

// The 80-byte input is longer than one 64-byte block, so the digest has to carry state from one
// block to the next. The empty string checks that padding alone still gives a digest.
TEST(Md5, PublishedVectors) {
  struct Case {
    const char* in;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // 55 and 56 bytes: the length word fits in the last block, or needs one more.
      {"1234567890123456789012345678901234567890123456789012345",
       "c9ccf168914a1bcfc3229f1948e67da0"},
      {"12345678901234567890123456789012345678901234567890123456",
       "49f193adce178490e34d1b3a4ec0064c"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(CMd5A::MDString(c.in), c.hex) << c.in;
    // MDString hands back a C string and hexDigest a value compared with ==. Both must give the
    // same lowercase hex.
    EXPECT_EQ(CMd5A::hexDigest(c.in), c.hex) << c.in;
  }
}

// Both calls return the same pointer, so the second overwrites the text of the first: after
// hashing "a", `first` no longer reads as the digest of "abc". A caller that needs two results
// must copy the first before asking for the second.
TEST(Md5, SharedBufferHoldsTheLatestResult) {
  const char* first = CMd5A::MDString("abc");
  const char* second = CMd5A::MDString("a");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "0cc175b9c0f1b6a831c399e269772661");
}

// Two calls on the same bytes must agree, since a stored digest is only useful if it can be
// computed again later. The inequality pins that seals don't carry plain MD5, so replacing
// sealDigest with CMd5A::digest would fail here.
TEST(SealDigest, DiffersFromPublishedMd5ButIsStable) {
  uint8_t a[16], b[16], pub[16];
  EncryptBuf::sealDigest("abc", 3, a);
  EncryptBuf::sealDigest("abc", 3, b);
  CMd5A::digest("abc", 3, pub);
  EXPECT_EQ(0, std::memcmp(a, b, 16));
  EXPECT_NE(0, std::memcmp(a, pub, 16));
}

// The cipher works in place on 8-byte blocks. Of 21 bytes, 0-7 and 8-15 are encrypted and the last
// 5 are left as they were, so the length never changes.
TEST(Cipher, RoundTripsWholeBlocksAndLeavesTailPlain) {
  uint8_t key[16];
  for (int i = 0; i < 16; ++i) key[i] = uint8_t(i * 17 + 3);
  CRC5 rc;
  rc.InitKey(key);
  uint8_t plain[21];
  for (int i = 0; i < 21; ++i) plain[i] = uint8_t(i);
  uint8_t buf[21];
  std::memcpy(buf, plain, 21);
  rc.Encrypt(buf, 21);
  EXPECT_NE(0, std::memcmp(buf, plain, 8));
  EXPECT_NE(0, std::memcmp(buf + 8, plain + 8, 8));
  EXPECT_EQ(0, std::memcmp(buf + 16, plain + 16, 5)) << "a tail under 8 bytes stays plain";
  rc.Decrypt(buf, 21);
  EXPECT_EQ(0, std::memcmp(buf, plain, 21));
}

// With the published table constants the schedule and rounds must give the published
// 12-round, 16-byte-key test vectors; ours must give something else.
TEST(Cipher, MatchesPublishedVectorsUnderPublishedConstants) {
  struct Case {
    uint8_t key[16];
    uint32_t pa, pb, ca, cb;
  } cases[] = {
      {{0}, 0x00000000, 0x00000000, 0xEEDBA521, 0x6D8F4B15},
      {{0x91, 0x5F, 0x46, 0x19, 0xBE, 0x41, 0xB2, 0x51, 0x63, 0x55, 0xA5, 0x01, 0x10, 0xA9, 0xCE,
        0x91},
       0xEEDBA521, 0x6D8F4B15, 0xAC13C0F7, 0x52892B5B},
  };
  // Reads a block as two little-endian 32-bit words, the reverse of the byte loop below:
  // 0xEEDBA521 is stored as 21 A5 DB EE.
  auto words = [](const uint8_t* b, uint32_t& a, uint32_t& c) {
    a = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    c = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
  };
  // The second case takes the first one's ciphertext as its plaintext, with a key that isn't zero.
  for (const auto& c : cases) {
    uint8_t buf[8];
    for (int i = 0; i < 4; ++i) {
      buf[i] = uint8_t(c.pa >> (8 * i));
      buf[4 + i] = uint8_t(c.pb >> (8 * i));
    }
    CRC5 published;
    published.InitKeyWithConstants(c.key, 0xB7E15163u, 0x9E3779B9u);
    uint8_t work[8];
    std::memcpy(work, buf, 8);
    published.Encrypt(work, 8);
    uint32_t a, b;
    words(work, a, b);
    EXPECT_EQ(a, c.ca);
    EXPECT_EQ(b, c.cb);

    CRC5 ours;
    ours.InitKey(c.key);
    // `work` holds the other cipher's output by now, so the plaintext is copied in again before
    // our own run.
    std::memcpy(work, buf, 8);
    ours.Encrypt(work, 8);
    words(work, a, b);
    EXPECT_FALSE(a == c.ca && b == c.cb) << "our table must not be the published one";
    ours.Decrypt(work, 8);
    EXPECT_EQ(0, std::memcmp(work, buf, 8));
  }
}

std::string decoded(const std::string& sealed) {
  std::string raw;
  EXPECT_TRUE(EncryptBuf::base64Decode(sealed, raw));
  return raw;
}

// A sealed record is 21 bytes longer than its value: 16 of digest, 1 of split and 4 of seed.
// Base64 then turns each started group of 3 bytes into 4 characters, so a 1-byte value gives 22
// raw bytes, 8 groups and 32 characters.
TEST(Seal, SizesFollowTheValueLength) {
  struct Case {
    size_t n, rawLen, textLen;
  } cases[] = {{1, 22, 32}, {4, 25, 36}, {8, 29, 40}, {15, 36, 48}, {300, 321, 428}};
  for (const auto& c : cases) {
    std::string plain(c.n, 'x');
    std::string sealed = EncryptBuf::Encrypt(plain);
    EXPECT_EQ(sealed.size(), c.textLen) << c.n;
    EXPECT_EQ(decoded(sealed).size(), c.rawLen) << c.n;
    EXPECT_EQ(EncryptBuf::Decrypt(sealed), plain) << c.n;
  }
}

// A negative length is treated like an empty value, whatever the pointer holds.
TEST(Seal, EmptyInputSealsToEmptyText) {
  EXPECT_EQ(EncryptBuf::Encrypt("", 0), "");
  EXPECT_EQ(EncryptBuf::Encrypt("abc", -1), "");
}

// The typed Decrypt gives its result twice, as the return value and through the reference.
TEST(Seal, TypedReadsRoundTrip) {
  long long g = 0;
  EXPECT_EQ(EncryptBuf::Decrypt<long long>(EncryptBuf::EncryptNumber(1234567890123LL), g),
            1234567890123LL);
  EXPECT_EQ(g, 1234567890123LL);
  int i = 0;
  EXPECT_EQ(EncryptBuf::Decrypt<int>(EncryptBuf::EncryptNumber(-7), i), -7);
  float f = 0;
  EXPECT_FLOAT_EQ(EncryptBuf::Decrypt<float>(EncryptBuf::EncryptNumber(-1000.0f), f), -1000.0f);
}

// The width of the unsealed bytes must equal the size of the type asked for. An 8-byte 5 read as
// int gives 0 instead of its low half, and the output variable is overwritten too, so the 99
// doesn't survive.
TEST(Seal, TypedReadOfTheWrongWidthIsZero) {
  int i = 99;
  EXPECT_EQ(EncryptBuf::Decrypt<int>(EncryptBuf::EncryptNumber(5LL), i), 0);
  EXPECT_EQ(i, 0);
  long long g = 99;
  EXPECT_EQ(EncryptBuf::Decrypt<long long>(EncryptBuf::EncryptNumber(5), g), 0);
  EXPECT_EQ(g, 0);
}

// The seed is the only thing that varies between seals of one value. It travels inside the record,
// which is why Decrypt needs no seed argument.
TEST(Seal, DifferentMillisecondsGiveDifferentTextsOfTheSameValue) {
  std::string v = EncryptBuf::toBytes<long long>(424242);
  std::string a = EncryptBuf::EncryptWithSeed(v.data(), 8, 1000);
  std::string b = EncryptBuf::EncryptWithSeed(v.data(), 8, 1001);
  EXPECT_NE(a, b);
  EXPECT_EQ(EncryptBuf::Decrypt(a), v);
  EXPECT_EQ(EncryptBuf::Decrypt(b), v);
  EXPECT_EQ(EncryptBuf::EncryptWithSeed(v.data(), 8, 1000), a) << "same seed, same text";
}

// Byte 16 says how many value bytes come before the seed. For a 3-byte value it must be 0, 1 or 2.
TEST(Seal, SplitIsBelowLengthAndByteSized) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    std::string plain(3, 'q');
    std::string raw = decoded(EncryptBuf::EncryptWithSeed(plain.data(), 3, seed));
    EXPECT_LT(static_cast<uint8_t>(raw[16]), 3) << seed;
  }
  // One byte can't express every position in 1000 bytes, so long values are checked by round trip
  // over many seeds.
  std::string big(1000, 'z');
  for (uint32_t seed = 0; seed < 50; ++seed)
    EXPECT_EQ(EncryptBuf::Decrypt(EncryptBuf::EncryptWithSeed(big.data(), 1000, seed)), big);
}

// Flip one byte of the decoded record at a position and reseal as base64.
std::string tampered(const std::string& sealed, size_t pos) {
  std::string raw = decoded(sealed);
  // XOR with a nonzero constant changes the byte whatever it was, so no position can pass by being
  // left unaltered.
  raw[pos] = static_cast<char>(raw[pos] ^ 0x21);
  return EncryptBuf::base64Encode(raw);
}

// The fixed seeds make the split, and so the tested positions, the same on each run. For the
// 8-byte value the ranges add up to 16 + 1 + split + 4 + (8 - split) = 29, the whole record.
TEST(Seal, TamperingFailsTheValue) {
  std::string v8 = EncryptBuf::toBytes<long long>(987654321);
  std::string s8 = EncryptBuf::EncryptWithSeed(v8.data(), 8, 77777);
  size_t split = static_cast<uint8_t>(decoded(s8)[16]);
  std::vector<size_t> positions;
  for (size_t i = 0; i < 16; ++i) positions.push_back(i);          // digest
  positions.push_back(16);                                          // split
  for (size_t i = 17; i < 17 + split; ++i) positions.push_back(i);  // value, before the seed
  for (size_t i = 0; i < 4; ++i) positions.push_back(17 + split + i);  // seed
  for (size_t i = 21 + split; i < 29; ++i) positions.push_back(i);     // value, after the seed
  for (size_t pos : positions) {
    long long out = 1;
    EXPECT_EQ(EncryptBuf::Decrypt<long long>(tampered(s8, pos), out), 0) << pos;
    EXPECT_NE(EncryptBuf::Decrypt(tampered(s8, pos)), v8) << pos;
  }

  // A 4-byte value has no whole block: the digest and value bytes guard it, not the seed.
  std::string v4 = EncryptBuf::toBytes<int>(31337);
  std::string s4 = EncryptBuf::EncryptWithSeed(v4.data(), 4, 4242);
  size_t split4 = static_cast<uint8_t>(decoded(s4)[16]);
  for (size_t pos = 0; pos < 16; ++pos) {
    int out = 1;
    EXPECT_EQ(EncryptBuf::Decrypt<int>(tampered(s4, pos), out), 0) << pos;
  }
  for (size_t i = 0; i < 4; ++i) {
    // Steps over the 4 seed bytes in the middle of the value. With a split of 1, value byte 0 is
    // at 17, the seed at 18-21 and value bytes 1-3 at 22-24.
    size_t pos = i < split4 ? 17 + i : 21 + i;
    int out = 1;
    EXPECT_EQ(EncryptBuf::Decrypt<int>(tampered(s4, pos), out), 0) << pos;
  }
  for (size_t i = 0; i < 4; ++i) {
    int out = 0;
    EXPECT_EQ(EncryptBuf::Decrypt<int>(tampered(s4, 17 + split4 + i), out), 31337)
        << "seed byte " << i;
  }
}

// A failed check makes the untyped Decrypt return the marker text. Since its length is neither 4
// nor 8, a typed read of a number can't mistake it for a value and yields 0. Changing the marker
// must keep that.
TEST(Seal, FailureMarkerIsNeitherNumberWidth) {
  size_t len = std::strlen(SaveFormat::kCheckFailureMarker);
  EXPECT_NE(len, 4u);
  EXPECT_NE(len, 8u);
  std::string v = EncryptBuf::toBytes<long long>(1);
  EXPECT_EQ(EncryptBuf::Decrypt(tampered(EncryptBuf::Encrypt(v), 0)),
            SaveFormat::kCheckFailureMarker);
}

TEST(Seal, OversizedSplitFailsInsteadOfReadingPastTheEnd) {
  std::string v = EncryptBuf::toBytes<long long>(5);
  std::string raw = decoded(EncryptBuf::Encrypt(v));
  // 9 is the first split beyond the 8 value bytes. 200 and 255 would turn negative if the byte
  // were read as a signed char, so it has to be taken as unsigned before the comparison.
  for (int s : {9, 200, 255}) {
    raw[16] = static_cast<char>(s);
    EXPECT_EQ(EncryptBuf::Decrypt(EncryptBuf::base64Encode(raw)), SaveFormat::kCheckFailureMarker)
        << s;
  }
}

TEST(Seal, ShortOrMalformedTextsUnsealToEmpty) {
  // These give an empty string and not the failure marker, because no complete record can be taken
  // from them. The 20-byte case is one short of the 21 bytes that digest, split and seed need.
  // "QUJD*" starts with a valid group, so a bad character later on must still reject the whole
  // text.
  const std::string cases[] = {
      "",
      EncryptBuf::base64Encode(std::string(20, 'a')),  // 20 bytes: too short
      "not base64!",
      "QUJD*",
      "QQ==QUJD",  // data after padding
  };
  for (const auto& c : cases) EXPECT_EQ(EncryptBuf::Decrypt(c), "") << c;
}

// The inputs cover no padding, one "=" and two. The last has bytes above 0x7F, which must not be
// sign-extended when they are packed, and its output uses "/" from the end of the alphabet.
TEST(Base64, StandardAlphabetWithPadding) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
               {"\xff\xfe\xfd", "//79"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncryptBuf::base64Encode(c.in), c.out);
    std::string back;
    ASSERT_TRUE(EncryptBuf::base64Decode(c.out, back));
    EXPECT_EQ(back, c.in);
  }
}

}  // namespace
