// The .pvr.ccz container: what the content tools write, the engine reads back byte for byte,
// and damaged or foreign files are refused instead of read past their end.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "engine/render/PvrCcz.h"

using engine::pvrccz::Image;
namespace pc = engine::pvrccz;

namespace {

// Checks the picture container from both sides: images are encoded and decoded again, and broken
// containers must be refused with a reason. Cases that concern the outer header edit the encoded
// bytes directly. Those that concern the inner header unpack the payload with inflatePayload(),
// change a field with set32le() and wrap it again with repack(), so that the outer layer is valid
// and the inner check is the one reached. The outer header is 16 bytes with its length in
// big-endian order, while the inner one is 52 bytes and little-endian. The test picture varies in
// all four channels, so swapped channels, rows or columns would show.
Image gradient(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.rgba.insert(img.rgba.end(), {uint8_t(x * 7), uint8_t(y * 13), uint8_t(x ^ y), uint8_t(255 - x)});
  return img;
}

// Inflates a container to its PVR payload so a case can alter the inner header.
std::vector<uint8_t> inflatePayload(const std::vector<uint8_t>& ccz) {
  // Bytes 12 to 15 hold the unpacked length, highest byte first, and the compressed stream starts
  // at byte 16. The input must therefore be a container of at least 16 bytes with a truthful
  // length.
  uint32_t len = uint32_t(ccz[12]) << 24 | uint32_t(ccz[13]) << 16 | uint32_t(ccz[14]) << 8 | ccz[15];
  std::vector<uint8_t> raw(len);
  // zlib reads this as the room in the buffer and overwrites it with the number of bytes produced.
  uLongf got = len;
  EXPECT_EQ(uncompress(raw.data(), &got, ccz.data() + 16, ccz.size() - 16), Z_OK);
  return raw;
}

// Builds a container whose length and zlib checksum match the altered payload, so decode() cannot
// reject it for a damaged stream before it looks at the inner header.
std::vector<uint8_t> repack(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
  uint32_t n = static_cast<uint32_t>(raw.size());
  out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  // The buffer is first grown to zlib's worst case, and compress2() then lowers z to the real size
  // so that the second resize cuts off the unused tail.
  uLongf z = compressBound(raw.size());
  size_t at = out.size();
  out.resize(at + z);
  compress2(out.data() + at, &z, raw.data(), raw.size(), 6);
  out.resize(at + z);
  return out;
}

// Writes the lowest byte first, as the inner header needs: 9 becomes 09 00 00 00. The caller must
// leave four bytes from the offset on.
void set32le(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

TEST(PvrCcz, RoundTripKeepsEveryPixelAndSize) {
  // The sizes include a single pixel, odd sides, and a width of 257 that does not fit in one byte.
  for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {64, 64}, {257, 2}}) {
    Image in = gradient(w, h), out;
    std::vector<uint8_t> bytes = pc::encode(in);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CCZ!");
    std::string err;
    ASSERT_TRUE(pc::decode(bytes, out, &err)) << err;
    EXPECT_EQ(out.width, w);
    EXPECT_EQ(out.height, h);
    EXPECT_EQ(out.rgba, in.rgba);
  }
}

TEST(PvrCcz, PayloadIsPvr3Rgba8888WithTopRowFirst) {
  Image in = gradient(4, 2);
  std::vector<uint8_t> raw = inflatePayload(pc::encode(in));
  // 52 header bytes plus 4 * 2 pixels of 4 bytes make 84.
  ASSERT_EQ(raw.size(), 52u + 4 * 2 * 4);
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 4), std::string("PVR\x03", 4));
  // Four channel names are followed by the bits of each channel. The explicit length of 8 states
  // how much to compare.
  EXPECT_EQ(std::string(raw.begin() + 8, raw.begin() + 16), std::string("rgba\x08\x08\x08\x08", 8));
  EXPECT_EQ(raw[24], 2);  // height
  EXPECT_EQ(raw[28], 4);  // width
  // The pixels follow the header unchanged and in the same row order as in memory, so no flip
  // takes place on either side.
  EXPECT_TRUE(std::equal(in.rgba.begin(), in.rgba.end(), raw.begin() + 52));
}

TEST(PvrCcz, EncodeRefusesInconsistentImages) {
  Image noPixels;
  noPixels.width = 2;
  noPixels.height = 2;
  // Four pixels are promised and none supplied; encode() answers with an empty result instead of
  // reading pixels that are not there.
  EXPECT_TRUE(pc::encode(noPixels).empty());
  Image empty;
  EXPECT_TRUE(pc::encode(empty).empty());
}

TEST(PvrCcz, MetadataAndPremultipliedFlagAreHonoured) {
  Image in;
  in.width = 1;
  in.height = 1;
  // Decoding divides by alpha: 100 * 255 / 128 = 199.2 becomes 199, and 50 * 255 / 128 = 99.6
  // becomes 100. Alpha itself stays at 128.
  in.rgba = {100, 50, 0, 128};  // premultiplied: straight would be about 199, 100, 0
  std::vector<uint8_t> raw = inflatePayload(pc::encode(in));
  set32le(raw, 4, 0x02);
  // Eight filler bytes go between header and pixels, and the size field at offset 48 has to say
  // so, which moves the pixels from 52 to 60. A reader that ignored the field would return the 9s
  // as colour.
  raw.insert(raw.begin() + 52, {9, 9, 9, 9, 9, 9, 9, 9});
  set32le(raw, 48, 8);
  Image out;
  ASSERT_TRUE(pc::decode(repack(raw), out));
  ASSERT_EQ(out.rgba.size(), 4u);
  EXPECT_EQ(out.rgba[0], 199);
  EXPECT_EQ(out.rgba[1], 100);
  EXPECT_EQ(out.rgba[3], 128);
}

TEST(PvrCcz, DamagedOrForeignFilesAreRefused) {
  const std::vector<uint8_t> good = pc::encode(gradient(8, 8));
  struct Case {
    const char* name;
    // A function per case lets it start from a fresh copy of the good container, so one case's
    // damage does not reach the next.
    std::function<std::vector<uint8_t>()> make;
  };
  // The good payload is 52 + 8 * 8 * 4 = 308 bytes. Flipping 0x40 in its length claims 372, and
  // width 9 asks for 288 pixel bytes where 256 exist. The giant width and the metadata size are
  // chosen to overflow 32-bit sums: 0xfffffff0 + 52 wraps to 36, which would look like a valid
  // offset.
  std::vector<Case> cases = {
      {"empty", [] { return std::vector<uint8_t>(); }},
      {"png magic", [] { return std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0, 0, 0, 0}; }},
      {"header only", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 16); }},
      {"truncated stream", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2); }},
      {"other compression", [&] { auto b = good; b[5] = 1; return b; }},
      {"length lies", [&] { auto b = good; b[15] ^= 0x40; return b; }},
      {"huge length", [&] { auto b = good; b[12] = 0xff; return b; }},
      {"flipped bits", [&] { auto b = good; b[good.size() / 2] ^= 0xff; b[good.size() / 2 + 1] ^= 0xff; return b; }},
      {"not pvr3", [&] { auto r = inflatePayload(good); r[0] = 'X'; return repack(r); }},
      {"rgb565", [&] { auto r = inflatePayload(good); set32le(r, 8, 0x00626772); set32le(r, 12, 0x00050605); return repack(r); }},
      {"compressed format", [&] { auto r = inflatePayload(good); set32le(r, 8, 2); set32le(r, 12, 0); return repack(r); }},
      {"width past the pixels", [&] { auto r = inflatePayload(good); set32le(r, 28, 9); return repack(r); }},
      {"zero height", [&] { auto r = inflatePayload(good); set32le(r, 24, 0); return repack(r); }},
      {"giant width", [&] { auto r = inflatePayload(good); set32le(r, 28, 0x7fffffff); return repack(r); }},
      {"metadata past the end", [&] { auto r = inflatePayload(good); set32le(r, 48, 0xfffffff0u); return repack(r); }},
      {"cube map", [&] { auto r = inflatePayload(good); set32le(r, 40, 6); return repack(r); }},
  };
  for (auto& c : cases) {
    Image out;
    std::string err;
    EXPECT_FALSE(pc::decode(c.make(), out, &err)) << c.name;
    // A refusal must also explain itself, so an empty error text fails the case.
    EXPECT_FALSE(err.empty()) << c.name;
  }
}

TEST(PvrCcz, FilesRoundTripAndMissingFilesFail) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("pvrccz_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "sheet.pvr.ccz").string();
  Image in = gradient(16, 9), out;
  ASSERT_TRUE(pc::writeFile(path, in));
  // No temporary file may be left beside the finished one after a successful write.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  ASSERT_TRUE(pc::readFile(path, out));
  EXPECT_EQ(out.rgba, in.rgba);
  std::string err;
  EXPECT_FALSE(pc::readFile((dir / "missing.pvr.ccz").string(), out, &err));
  // The parent folders do not exist, and writeFile() must report failure rather than create them.
  EXPECT_FALSE(pc::writeFile((dir / "no" / "such" / "dir.pvr.ccz").string(), in));
  fs::remove_all(dir);
}

// A header may claim any length: one the compressed bytes cannot inflate to is refused before
// anything of that size is allocated, and no claim gets more than the cap. Honest files packed
// as tightly as deflate can (one colour) still load.
TEST(PvrCcz, ClaimedLengthsAreBoundedByTheDataAndTheCap) {
  // The container is taken by value, so the shared 25-byte sample stays as it is for the other
  // cases.
  auto withLength = [](std::vector<uint8_t> b, uint32_t n) {
    b[12] = uint8_t(n >> 24), b[13] = uint8_t(n >> 16), b[14] = uint8_t(n >> 8), b[15] = uint8_t(n);
    return b;
  };
  std::vector<uint8_t> tiny = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0x0f, 0xff, 0xff, 0xff,
                               0x78, 0x9c, 0x03, 0, 0, 0, 0, 0, 1};  // 25 bytes
  // Two limits are told apart by their messages: a claim above the cap is implausible whatever the
  // data, and a smaller one is measured against the stream. Deflate gains at most about 1032 to 1,
  // so 9 bytes can give some 9288, while the last case claims 9 * 1032 * 2 + 4096 = 22672.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"25 bytes claiming 268 MB", tiny, "implausible"},
      {"25 bytes claiming 60 MB", withLength(tiny, 60u << 20), "beyond what its data"},
      {"beyond the cap", withLength(tiny, pc::kMaxDecodedBytes + 1), "implausible"},
      {"twice what 9 bytes inflate to", withLength(tiny, 9 * 1032 * 2 + 4096), "beyond what its data"},
  };
  for (const Case& c : cases) {
    Image out;
    std::string err;
    EXPECT_FALSE(pc::decode(c.bytes, out, &err)) << c.name;
    // Any damaged stream fails to decode, so the message is checked to prove that the length limit
    // was what stopped it.
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.name << ": " << err;
  }

  Image flat;
  // One colour over 2048 * 2048 * 4 = 16777216 bytes compresses close to deflate's best ratio, so
  // a limit set too tight would refuse this honest file.
  flat.width = flat.height = 2048;
  flat.rgba.assign(size_t(2048) * 2048 * 4, 0x5a);
  std::vector<uint8_t> packed = pc::encode(flat, 9);
  ASSERT_FALSE(packed.empty());
  Image back;
  std::string err;
  ASSERT_TRUE(pc::decode(packed, back, &err)) << err << " (" << packed.size() << " bytes)";
  EXPECT_EQ(back.rgba, flat.rgba);
}
