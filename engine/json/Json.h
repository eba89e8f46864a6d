// JSON read into and written from the engine's own Value (objects as ValueMap, arrays as
// ValueVector), as the game reads server answers: reading is lenient about comments,
// writing is compact (one line, no indentation, keys in order).
#pragma once
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
namespace json {

// False (and a null root) when the text is not JSON; comments are allowed. Integers that
// fit no signed 64 bits are kept as their decimal text.
bool parse(const std::string& text, Value& root, std::string* error = nullptr);
bool parse(const std::vector<char>& bytes, Value& root, std::string* error = nullptr);
std::string writeCompact(const Value& root);

inline bool isObject(const Value& v) { return v.getType() == Value::Type::MAP; }

// The value under key as text: strings as they are, numbers and booleans in decimal,
// anything else (missing, null, object, array, or root not an object) gives the default.
std::string getString(const Value& obj, const char* key, const std::string& def = std::string());
// The value under key as an integer: numbers truncated, decimal text read by its leading digits.
long long getInt(const Value& obj, const char* key, long long def = 0);

}  // namespace json
}  // namespace engine
