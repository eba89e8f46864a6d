// The fixed values of the save file format. Changing any of them makes every existing
// "cundang.plist" unreadable (values fail their digest, the identity check refuses the file),
// so they stay exactly as they are. docs/SAVE_FORMAT.md describes the format around them.
#pragma once
#include <cstdint>

namespace SaveFormat {

// The save file's name inside the writable directory.
constexpr const char* kFileName = "cundang.plist";

// Appended to the device identity before it is sealed under "exe32" (15 characters).
constexpr const char kIdentitySuffix[] = "Sbk~cundang#v01";
static_assert(sizeof(kIdentitySuffix) - 1 == 15, "the identity suffix is 15 characters");

// Seed expansion into the cipher key: x = x * kSeedMul1 + kSeedAdd1 gives a key word, then
// x = x * kSeedMul2 + kSeedAdd2 is applied word-index + 1 times (all mod 2^32).
constexpr uint32_t kSeedMul1 = 0x2C9277B5u;
constexpr uint32_t kSeedAdd1 = 0x6A09E667u;
constexpr uint32_t kSeedMul2 = 0x41C64E6Du;
constexpr uint32_t kSeedAdd2 = 0x3C6EF372u;

// The cipher's round-key table starts at kCipherStart and steps by kCipherStep.
constexpr uint32_t kCipherStart = 0xA3C59AC3u;
constexpr uint32_t kCipherStep = 0x8F1BBCDDu;

// What a value that fails its digest unseals to: neither 4 nor 8 bytes long, and not JSON,
// so numbers read 0 and the missions read as none.
constexpr const char kCheckFailureMarker[] = "<seal broken>";

// The sealing digest's chaining words and round constants (the MD5 structure, our own table).
constexpr uint32_t kDigestInit[4] = {0x6B452301u, 0xEFCD1B89u, 0x98BA5CFEu, 0x1C325476u};

constexpr uint32_t kDigestTable[64] = {
    0xd76aa478, 0x2dfa5711, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x5d55830d, 0xa8304613, 0xfd469501,
    0x698098d8, 0xbee4bc18, 0x72ddc9a6, 0x895cd7be,
    0x6b901122, 0xeb9d5264, 0xa679438e, 0x49b40821,
    0xf61e2562, 0x6b749047, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0xc1b81124, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0x9d739f91, 0xf4d50d87, 0xb1ac28ba,
    0xa9e3e905, 0xa7aa751f, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0xda664dd6, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x826efe3e, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xb0623dbd, 0xd4ef3085, 0x04881d05,
    0x91d0b3ae, 0x112ac832, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x72c501a0, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0xf0183f15, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xd9c50da7, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xafd28162, 0x2ad7d2bb, 0xeb86d391,
};

}  // namespace SaveFormat
