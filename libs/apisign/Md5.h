// MD5 (RFC 1321), and the same block structure over a caller's own chaining values and round
// constants (the save file seals its values that way).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace apisign {

void md5(const void* data, size_t len, uint8_t out[16]);
void md5WithTable(const void* data, size_t len, const uint32_t init[4], const uint32_t table[64],
                  uint8_t out[16]);
// 32 lowercase hex digits.
std::string toHex(const uint8_t digest[16]);
std::string md5Hex(const std::string& bytes);

}  // namespace apisign
