/*
 * Packs an RGBA image as a PVR v3 file, compresses that with zlib behind a 16-byte CCZ header, and
 * reverses the process. Reading goes through two gates in a fixed order: cczLength checks the
 * outer header and yields the unpacked length, then pvrHeader checks the inner header against that
 * length. decode inflates the whole stream between the two, while readSize inflates just 52 bytes.
 * writeFile and readFile add file access around encode and decode.
 */
#include "engine/render/PvrCcz.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace engine {
namespace pvrccz {
namespace {

constexpr uint32_t kPvrVersion = 0x03525650;  // "PVR\3" read little-endian
constexpr uint32_t kPvrPremultiplied = 0x02;
constexpr size_t kPvrHeaderSize = 52;
constexpr size_t kCczHeaderSize = 16;
// Channel names r,g,b,a in the low word and 8 bits each in the high word.
constexpr uint64_t kRgba8888 = 0x0808080861626772ull;

void put32le(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put32be(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Assembling from single bytes works at any alignment and host byte order. The casts come before
// the shifts because a byte of 128 or more shifted by 24 would overflow a signed int.
uint32_t get32le(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t get32be(const uint8_t* p) {
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
uint16_t get16be(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Returns false so that a check can report and leave in one statement; readSize passes a null
// error to drop the reason.
bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// The container's header (the first `have` bytes of a file `size` long): the length of the
// PVR file it holds, if its data can hold it.
bool cczLength(const uint8_t* data, size_t have, uint64_t size, uint32_t& rawLen, std::string* error) {
  if (!data || have < kCczHeaderSize || size < have || std::memcmp(data, "CCZ!", 4) != 0)
    return fail(error, "not a CCZ container");
  if (get16be(data + 4) != 0) return fail(error, "unsupported CCZ compression");
  rawLen = get32be(data + 12);
  // The lower bound matters later: pvrHeader reads 52 bytes and subtracts 52 from rawLen without
  // checking again.
  if (rawLen < kPvrHeaderSize || rawLen > kMaxDecodedBytes) return fail(error, "implausible CCZ length");
  // Deflate packs at most about 1032 bytes into one (a zlib stream of n bytes holds at most
  // 1032 * n + a little): a length the stream cannot produce is refused before allocating it.
  const uint64_t packed = size - kCczHeaderSize;
  if (rawLen > packed * kMaxDeflateRatio + 1024) return fail(error, "CCZ length beyond what its data can hold");
  return true;
}

struct PvrHeader {
  uint32_t flags = 0, width = 0, height = 0, meta = 0;
};

// The PVR header of a file rawLen long: one RGBA8888 surface whose pixels fit.
bool pvrHeader(const uint8_t* h, uint32_t rawLen, PvrHeader& out, std::string* error) {
  // The caller must supply 52 readable bytes at h. The fields of out are filled in along the way,
  // so they mean something only when this returns true.
  if (get32le(h) != kPvrVersion) return fail(error, "not a PVR v3 image");
  out.flags = get32le(h + 4);
  uint64_t format = uint64_t(get32le(h + 8)) | uint64_t(get32le(h + 12)) << 32;
  if (format != kRgba8888) return fail(error, "pixel format is not RGBA8888");
  if (get32le(h + 20) != 0) return fail(error, "channel type is not unsigned bytes");
  out.height = get32le(h + 24), out.width = get32le(h + 28);
  uint32_t depth = get32le(h + 32), surfaces = get32le(h + 36), faces = get32le(h + 40);
  out.meta = get32le(h + 48);
  if (out.width == 0 || out.height == 0 || out.width > kMaxDimension || out.height > kMaxDimension)
    return fail(error, "bad image size");
  if (depth != 1 || surfaces != 1 || faces != 1) return fail(error, "not a single 2D surface");
  // With both sides capped at 8192 the product is at most 268435456, which fits even a 32-bit
  // size_t. The test below compares meta first so that its second subtraction cannot wrap: a 2 x 2
  // picture without metadata needs rawLen of at least 52 + 16 = 68.
  size_t pixels = size_t(out.width) * out.height * 4;
  // Further mip levels may follow the first; only the top level is read.
  if (out.meta > rawLen - kPvrHeaderSize || rawLen - kPvrHeaderSize - out.meta < pixels)
    return fail(error, "truncated pixel data");
  return true;
}

}  // namespace

std::vector<uint8_t> encode(const Image& img, int zlibLevel) {
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxDimension || img.height > kMaxDimension ||
      img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4)
    return {};
  std::vector<uint8_t> pvr;
  pvr.reserve(kPvrHeaderSize + img.rgba.size());
  put32le(pvr, kPvrVersion);
  put32le(pvr, 0);  // straight alpha
  put32le(pvr, static_cast<uint32_t>(kRgba8888));
  put32le(pvr, static_cast<uint32_t>(kRgba8888 >> 32));
  put32le(pvr, 0);  // linear colour space
  put32le(pvr, 0);  // unsigned normalised bytes
  // Height goes before width in this header, and pvrHeader reads them back in that order.
  put32le(pvr, static_cast<uint32_t>(img.height));
  put32le(pvr, static_cast<uint32_t>(img.width));
  put32le(pvr, 1);  // depth
  put32le(pvr, 1);  // surfaces
  put32le(pvr, 1);  // faces
  put32le(pvr, 1);  // mip levels
  put32le(pvr, 0);  // metadata bytes
  pvr.insert(pvr.end(), img.rgba.begin(), img.rgba.end());

  // The worst-case size, used as room for compress2, which overwrites zsize with the bytes really
  // written; the last resize cuts the rest off.
  uLongf zsize = compressBound(pvr.size());
  std::vector<uint8_t> out;
  out.reserve(kCczHeaderSize + zsize);
  out.insert(out.end(), {'C', 'C', 'Z', '!'});
  out.push_back(0), out.push_back(0);  // zlib
  out.push_back(0), out.push_back(2);  // version
  put32be(out, 0);                     // reserved
  put32be(out, static_cast<uint32_t>(pvr.size()));
  out.resize(kCczHeaderSize + zsize);
  if (compress2(out.data() + kCczHeaderSize, &zsize, pvr.data(), pvr.size(), zlibLevel) != Z_OK)
    return {};
  out.resize(kCczHeaderSize + zsize);
  return out;
}

bool decode(const uint8_t* data, size_t size, Image& out, std::string* error) {
  uint32_t rawLen = 0;
  if (!cczLength(data, size, size, rawLen, error)) return false;
  std::vector<uint8_t> raw(rawLen);
  uLongf got = rawLen;
  // A stream longer than rawLen makes uncompress fail, but a shorter one still returns Z_OK, hence
  // the comparison with got.
  if (uncompress(raw.data(), &got, data + kCczHeaderSize, size - kCczHeaderSize) != Z_OK ||
      got != rawLen)
    return fail(error, "damaged zlib stream");

  const uint8_t* h = raw.data();
  PvrHeader head;
  if (!pvrHeader(h, rawLen, head, error)) return false;
  const uint32_t flags = head.flags, width = head.width, height = head.height, meta = head.meta;
  const size_t pixels = size_t(width) * height * 4;

  const uint8_t* px = h + kPvrHeaderSize + meta;
  // out is first touched here, after every check, so a failed decode leaves the caller's image as
  // it was.
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba.assign(px, px + pixels);
  if (flags & kPvrPremultiplied) {
    // Everything downstream is straight alpha.
    for (size_t i = 0; i < pixels; i += 4) {
      unsigned a = out.rgba[i + 3];
      // Zero alpha would divide by zero, and at 255 the formula changes nothing.
      if (a == 0 || a == 255) continue;
      for (int c = 0; c < 3; ++c) {
        // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
        // colour above its alpha would pass 255, so it is clamped.
        unsigned v = (out.rgba[i + c] * 255u + a / 2) / a;
        out.rgba[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
      }
    }
  }
  return true;
}

bool writeFile(const std::string& path, const Image& img, int zlibLevel) {
  std::vector<uint8_t> bytes = encode(img, zlibLevel);
  if (bytes.empty()) return false;
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered and can fail on a full disk. It stands first so that
  // it runs even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool readSize(const std::string& path, int* width, int* height) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t in[4096];
  const size_t n = std::fread(in, 1, sizeof in, f);
  // The ratio check needs the length of the whole file, not of the part read; -1 remains if
  // seeking fails.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  uint32_t rawLen = 0;
  if (size < 0 || !cczLength(in, n, uint64_t(size), rawLen, nullptr)) return false;
  // Only as much of the stream as the PVR header takes.
  uint8_t head[kPvrHeaderSize];
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = in + kCczHeaderSize;
  // cczLength has refused n below 16, so this cannot wrap.
  z.avail_in = static_cast<uInt>(n - kCczHeaderSize);
  z.next_out = head;
  z.avail_out = sizeof head;
  const int rc = inflate(&z, Z_SYNC_FLUSH);
  inflateEnd(&z);
  // inflate stops once head is full, normally with Z_OK because the stream goes on. Room left over
  // means the input ran out before a whole PVR header appeared.
  if ((rc != Z_OK && rc != Z_STREAM_END) || z.avail_out != 0) return false;
  PvrHeader h;
  if (!pvrHeader(head, rawLen, h, nullptr)) return false;
  *width = static_cast<int>(h.width);
  *height = static_cast<int>(h.height);
  return true;
}

bool readFile(const std::string& path, Image& out, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fail(error, "cannot open file");
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  // A read error ends the loop just as the end of the file does; a stream cut short that way then
  // fails in decode.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return decode(bytes, out, error);
}

}  // namespace pvrccz
}  // namespace engine
