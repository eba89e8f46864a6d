// XML property lists (dict, array, string, integer, real, true, false, data as base64 string).
// Missing or malformed input gives an empty result, never an exception.
#pragma once
#include <string>

#include "engine/base/Value.h"

namespace engine {

Value readPlistValueFromString(const std::string& xml);  // the root element's value
ValueMap readPlistFromString(const std::string& xml);     // the root dict, or empty
ValueMap readPlistFile(const std::string& fullPath);
ValueVector readPlistArrayFile(const std::string& fullPath);
std::string writePlistToString(const Value& root);
// Atomic: temp file then rename. On failure `why`, when given, tells the reason.
bool writePlistFile(const Value& root, const std::string& fullPath, std::string* why = nullptr);

}  // namespace engine
