// The .pvr.ccz texture container: a "CCZ!" header (big-endian: compression type 0 = zlib,
// version 2, reserved, uncompressed length) followed by a zlib stream holding a PVR v3 file
// with uncompressed RGBA8888 pixels (little-endian 52-byte header, optional metadata, then
// the top row first). No SDL here, so the content tools link it as well as the engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace pvrccz {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, top row first, width * height * 4 bytes
};

// The compressed container for an image; empty when the image is malformed.
std::vector<uint8_t> encode(const Image& img, int zlibLevel = 9);
// False (with a reason in *error when given) for anything that is not a well-formed
// container holding a single-surface RGBA8888 PVR v3 image.
bool decode(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
inline bool decode(const std::vector<uint8_t>& data, Image& out, std::string* error = nullptr) {
  return decode(data.data(), data.size(), out, error);
}

// Whole files; the writer replaces the target through a temporary file.
bool writeFile(const std::string& path, const Image& img, int zlibLevel = 9);
bool readFile(const std::string& path, Image& out, std::string* error = nullptr);
// The size from the headers alone (the container's and the PVR's, inflating only the latter);
// false when they do not vouch for a picture the decoder could read whole.
bool readSize(const std::string& path, int* width, int* height);

// The largest picture we accept; keeps a hostile length field from asking for gigabytes.
constexpr int kMaxDimension = 8192;
// The decoder allocates at most this much for one texture (4096 x 4096 pixels, header and
// metadata), whatever the file claims.
constexpr uint32_t kMaxDecodedBytes = 4u * 4096 * 4096 + 52 + 65536;
constexpr uint64_t kMaxDeflateRatio = 1032;

}  // namespace pvrccz
}  // namespace engine
