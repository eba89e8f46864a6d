// JSON over jsoncpp, as the game reads server answers and stores its missions:
// reading is lenient about comments, writing is compact (one line, no indentation).
#pragma once
#include <json/json.h>

#include <string>
#include <vector>

namespace engine {
namespace json {

// False (and a null root) when the text is not JSON; comments are allowed.
bool parse(const std::string& text, Json::Value& root, std::string* error = nullptr);
bool parse(const std::vector<char>& bytes, Json::Value& root, std::string* error = nullptr);
std::string writeCompact(const Json::Value& root);

// The value under key as text: strings as they are, numbers and booleans in decimal,
// anything else (missing, null, object, array, or root not an object) gives the default.
std::string getString(const Json::Value& obj, const char* key, const std::string& def = std::string());
// The value under key as an integer: numbers truncated, decimal text read by its leading digits.
long long getInt(const Json::Value& obj, const char* key, long long def = 0);

}  // namespace json
}  // namespace engine
