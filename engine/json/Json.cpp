/*
 * Converts between JSON text and the engine's Value by way of a jsoncpp tree, and reads single
 * members out of a Value object. Parsing builds the whole tree first and then copies it
 * recursively with fromJson; writing runs the other way through toJson. getString and getInt look
 * a key up with member and convert by the stored type. No state is kept between calls.
 */
#include "engine/json/Json.h"

#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {
namespace json {

namespace {

Value fromJson(const Json::Value& v) {
  switch (v.type()) {
    case Json::nullValue: return Value();
    case Json::booleanValue: return Value(v.asBool());
    case Json::intValue: return Value(static_cast<long long>(v.asInt64()));
    case Json::uintValue:
      // Up to 9223372036854775807 the number becomes an ordinary integer. From 9223372036854775808
      // on it is kept as text, so writeCompact puts it out as a quoted string.
      if (v.isInt64()) return Value(static_cast<long long>(v.asInt64()));
      return Value(std::to_string(v.asUInt64()));
    case Json::realValue: return Value(v.asDouble());
    case Json::stringValue: return Value(v.asString());
    case Json::arrayValue: {
      ValueVector out;
      out.reserve(v.size());
      for (const Json::Value& e : v) out.push_back(fromJson(e));
      return Value(std::move(out));
    }
    case Json::objectValue: {
      ValueMap out;
      for (auto it = v.begin(); it != v.end(); ++it) out[it.name()] = fromJson(*it);
      return Value(std::move(out));
    }
  }
  return Value();
}

Json::Value toJson(const Value& v) {
  switch (v.getType()) {
    case Value::Type::NONE: return Json::Value();
    case Value::Type::BOOLEAN: return Json::Value(v.asBool());
    case Value::Type::INTEGER: return Json::Value(static_cast<Json::Int64>(v.asInt64()));
    case Value::Type::DOUBLE: return Json::Value(v.asDouble());
    case Value::Type::STRING: return Json::Value(v.asString());
    case Value::Type::VECTOR: {
      // Typed as an array from the start, so an empty vector is written as [] and not as null.
      Json::Value out(Json::arrayValue);
      for (const Value& e : v.asValueVector()) out.append(toJson(e));
      return out;
    }
    case Value::Type::MAP: {
      Json::Value out(Json::objectValue);
      for (const auto& kv : v.asValueMap()) out[kv.first] = toJson(kv.second);
      return out;
    }
  }
  return Json::Value();
}

// The member under key, or null when obj is no object or lacks it.
const Value* member(const Value& obj, const char* key) {
  if (!isObject(obj)) return nullptr;
  const ValueMap& m = obj.asValueMap();
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

// Infinity equals its own floor, so the finite test is what excludes it.
bool integral(double d) { return std::isfinite(d) && std::floor(d) == d; }

}  // namespace

bool parse(const std::string& text, Value& root, std::string* error) {
  return parse(std::vector<char>(text.begin(), text.end()), root, error);
}

bool parse(const std::vector<char>& bytes, Value& root, std::string* error) {
  Json::CharReaderBuilder b;
  b["allowComments"] = true;
  b["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  std::string err;
  Json::Value tree;
  // Cleared before reading, so a failed parse does not leave the caller's old value behind.
  root = Value();
  const char* begin = bytes.data();
  const bool ok = !bytes.empty() && reader->parse(begin, begin + bytes.size(), &tree, &err);
  if (!ok) {
    if (error) *error = bytes.empty() ? "empty text" : err;
    return false;
  }
  root = fromJson(tree);
  return true;
}

std::string writeCompact(const Value& root) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  b["emitUTF8"] = true;
  return Json::writeString(b, toJson(root));
}

std::string getString(const Value& obj, const char* key, const std::string& def) {
  const Value* v = member(obj, key);
  if (!v) return def;
  switch (v->getType()) {
    case Value::Type::STRING: return v->asString();
    case Value::Type::BOOLEAN: return v->asBool() ? "1" : "0";
    case Value::Type::INTEGER: return std::to_string(v->asInt64());
    case Value::Type::DOUBLE: {
      // A whole number written with a point or exponent reads as the integer it is.
      const double d = v->asDouble();
      // The upper bound is exclusive because 2^63 itself does not fit a signed 64-bit integer,
      // while -2^63 does. So 1e3 gives "1000".
      if (integral(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return std::to_string(static_cast<long long>(d));
      // Whole numbers from 2^63 up to below 2^64 still print exactly as unsigned: 1e19 gives
      // "10000000000000000000".
      if (integral(d) && d >= 0 && d < 18446744073709551616.0)
        return std::to_string(static_cast<unsigned long long>(d));
      return Json::valueToString(d);
    }
    default: return def;
  }
}

long long getInt(const Value& obj, const char* key, long long def) {
  const Value* v = member(obj, key);
  if (!v) return def;
  switch (v->getType()) {
    case Value::Type::BOOLEAN: return v->asBool() ? 1 : 0;
    case Value::Type::INTEGER: return v->asInt64();
    case Value::Type::DOUBLE: {
      const double d = v->asDouble();
      // NaN fails d == d. The limits lie just inside the 64-bit range, so the cast below is always
      // defined; -2.7 becomes -2.
      if (d != d || d > 9.2e18 || d < -9.2e18) return def;
      return static_cast<long long>(d);
    }
    // Text without leading digits gives 0, not def: "12abc" reads as 12 and "abc" as 0. Values out
    // of range clamp to the nearest limit.
    case Value::Type::STRING: return std::strtoll(v->asString().c_str(), nullptr, 10);
    default: return def;
  }
}

}  // namespace json
}  // namespace engine
