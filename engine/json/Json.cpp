/*
 * Wraps jsoncpp for lenient parsing, compact writing and reading members with a default. Both
 * parse overloads end in the byte version, and the getters convert scalar members to the type
 * asked for.
 */
#include "engine/json/Json.h"

#include <cstdlib>
#include <memory>

namespace engine {
namespace json {

bool parse(const std::string& text, Json::Value& root, std::string* error) {
  return parse(std::vector<char>(text.begin(), text.end()), root, error);
}

bool parse(const std::vector<char>& bytes, Json::Value& root, std::string* error) {
  Json::CharReaderBuilder b;
  b["allowComments"] = true;
  b["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  std::string err;
  root = Json::Value();
  const char* begin = bytes.data();
  bool ok = !bytes.empty() && reader->parse(begin, begin + bytes.size(), &root, &err);
  if (!ok) {
    // The reader may have filled part of root before failing, so it is reset to null.
    root = Json::Value();
    if (error) *error = bytes.empty() ? "empty text" : err;
  }
  return ok;
}

std::string writeCompact(const Json::Value& root) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  b["emitUTF8"] = true;
  return Json::writeString(b, root);
}

std::string getString(const Json::Value& obj, const char* key, const std::string& def) {
  if (!obj.isObject() || !obj.isMember(key)) return def;
  const Json::Value& v = obj[key];
  if (v.isString()) return v.asString();
  if (v.isBool()) return v.asBool() ? "1" : "0";
  // jsoncpp counts a whole-valued real as an integer here, so 3.0 reads "3".
  if (v.isInt64()) return std::to_string(v.asInt64());
  if (v.isUInt64()) return std::to_string(v.asUInt64());
  if (v.isDouble()) return v.asString();
  return def;
}

long long getInt(const Json::Value& obj, const char* key, long long def) {
  if (!obj.isObject() || !obj.isMember(key)) return def;
  const Json::Value& v = obj[key];
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isInt64()) return v.asInt64();
  if (v.isUInt64()) return static_cast<long long>(v.asUInt64());
  if (v.isDouble()) {
    double d = v.asDouble();
    // Converting NaN or a double outside the 64-bit range to an integer is undefined, so such
    // values give def; the bound sits just under 2^63.
    if (d != d || d > 9.2e18 || d < -9.2e18) return def;
    return static_cast<long long>(d);
  }
  // "12abc" gives 12, and text that starts with no number gives 0, not def.
  if (v.isString()) return std::strtoll(v.asCString(), nullptr, 10);
  return def;
}

}  // namespace json
}  // namespace engine
