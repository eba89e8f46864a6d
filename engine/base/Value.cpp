/*
 * Implements a tagged value: type_ says which member holds the content, and arrays and maps live
 * in heap containers that the value owns. Copies are deep, while moves hand over the container
 * pointers and leave the source as NONE. The const getters convert between scalars or fall back to
 * a zero, false or empty result. The non-const container getters instead change the value itself
 * to the requested type.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

const Value Value::Null;

namespace {
// The const getters return references to these, so they must outlive any call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

Value::Value() = default;
Value::Value(bool v) : type_(Type::BOOLEAN), b_(v) {}
Value::Value(int v) : type_(Type::INTEGER), i_(v) {}
Value::Value(long long v) : type_(Type::INTEGER), i_(v) {}
Value::Value(double v) : type_(Type::DOUBLE), d_(v) {}
Value::Value(float v) : type_(Type::DOUBLE), d_(v) {}
// A null pointer gives an empty string, which is still a STRING and not NONE.
Value::Value(const char* v) : type_(Type::STRING), s_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), s_(v) {}
Value::Value(std::string&& v) : type_(Type::STRING), s_(std::move(v)) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vec_(new ValueVector(v)) {}
Value::Value(ValueVector&& v) : type_(Type::VECTOR), vec_(new ValueVector(std::move(v))) {}
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(new ValueMap(v)) {}
Value::Value(ValueMap&& v) : type_(Type::MAP), map_(new ValueMap(std::move(v))) {}
Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept
    : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(std::move(o.s_)), vec_(o.vec_), map_(o.map_) {
  // The source must let go of the containers, or both destructors would delete them.
  o.vec_ = nullptr;
  o.map_ = nullptr;
  o.type_ = Type::NONE;
}
Value::~Value() { clear(); }

Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // The copy is complete before this value changes, so a failed allocation leaves it as it was.
    Value tmp(o);  // o may live inside this value's own container
    *this = std::move(tmp);
  }
  return *this;
}

Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    ValueVector* oldVec = vec_;
    ValueMap* oldMap = map_;
    type_ = o.type_;
    b_ = o.b_;
    i_ = o.i_;
    d_ = o.d_;
    s_ = std::move(o.s_);
    vec_ = o.vec_;
    map_ = o.map_;
    // When o is an element of the old container, the deletes below destroy it, so it must no
    // longer hold the pointers just taken.
    o.vec_ = nullptr;
    o.map_ = nullptr;
    o.type_ = Type::NONE;
    delete oldVec;  // after the move: o may have been an element of the old container
    delete oldMap;
  }
  return *this;
}

// Deleting a container runs its elements' destructors, so a nested tree goes with its root.
// Deleting null does nothing, so scalars need no check.
void Value::clear() {
  delete vec_;
  delete map_;
  vec_ = nullptr;
  map_ = nullptr;
  type_ = Type::NONE;
  s_.clear();
  b_ = false;
  i_ = 0;
  d_ = 0;
}

// Overwrites the pointers without freeing them, so it may only run on a freshly constructed value.
// Copying a container copies its elements the same way, down to the leaves.
void Value::copyFrom(const Value& o) {
  type_ = o.type_;
  b_ = o.b_;
  i_ = o.i_;
  d_ = o.d_;
  s_ = o.s_;
  vec_ = o.vec_ ? new ValueVector(*o.vec_) : nullptr;
  map_ = o.map_ ? new ValueMap(*o.map_) : nullptr;
}

bool Value::operator==(const Value& o) const {
  // No conversion takes place here: integer 1 and double 1.0 are unequal, although asDouble()
  // gives 1 for both.
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return b_ == o.b_;
    case Type::INTEGER: return i_ == o.i_;
    case Type::DOUBLE: return d_ == o.d_;
    case Type::STRING: return s_ == o.s_;
    // The pointer is non-null because type_ is VECTOR only while a container is held; a moved-from
    // value is NONE.
    case Type::VECTOR: return *vec_ == *o.vec_;
    case Type::MAP: return *map_ == *o.map_;
  }
  return false;
}

bool Value::asBool() const {
  switch (type_) {
    case Type::BOOLEAN: return b_;
    case Type::INTEGER: return i_ != 0;
    case Type::DOUBLE: return d_ != 0;
    // Only these spellings are false, and case counts: "no" and "0.0" read as true.
    case Type::STRING: return !(s_.empty() || s_ == "0" || s_ == "false" || s_ == "NO");
    default: return false;
  }
}

namespace {

// Out-of-range numbers from files saturate at the target's limits; not-a-number reads 0.
template <class T>
T saturated(double d) {
  // NaN fails every ordered comparison, so it would pass both limits and reach the cast, which is
  // undefined for it.
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  // The max of a 64-bit integer rounds up to 2^63 as a double: at or above it saturates.
  if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  // Cuts toward zero: -2.7 becomes -2.
  return static_cast<T>(d);
}

}  // namespace

long long Value::asInt64() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? 1 : 0;
    case Type::INTEGER: return i_;
    case Type::DOUBLE: return saturated<long long>(d_);
    // Reads the leading number and ignores the rest: "12abc" gives 12, "3.7" gives 3 and "abc"
    // gives 0.
    case Type::STRING: return std::strtoll(s_.c_str(), nullptr, 10);
    default: return 0;
  }
}

int Value::asInt() const {
  if (type_ == Type::DOUBLE) return saturated<int>(d_);
  // Everything else goes through 64 bits first, so the text "3000000000" is seen whole and then
  // clamped to 2147483647.
  long long v = asInt64();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

double Value::asDouble() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? 1 : 0;
    case Type::INTEGER: return static_cast<double>(i_);
    case Type::DOUBLE: return d_;
    case Type::STRING: return std::strtod(s_.c_str(), nullptr);
    default: return 0;
  }
}

float Value::asFloat() const {
  double d = asDouble();
  // Infinity and NaN pass through unchanged; only finite values too large for a float are clamped
  // below.
  if (std::isnan(d) || std::isinf(d)) return static_cast<float>(d);
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
  return static_cast<float>(d);
}

std::string Value::asString() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? "true" : "false";
    case Type::INTEGER: return std::to_string(i_);
    case Type::DOUBLE: {
      // shortest text that reads back to the same double
      char buf[32];
      // Adds digits until the text reads back equal: 0.1 stops at 6, 1/3 needs 16, and 17 are
      // enough for any finite double. NaN never equals itself, so it runs through the loop and
      // keeps its last text.
      for (int prec = 6; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d_);
        if (std::strtod(buf, nullptr) == d_) break;
      }
      return buf;
    }
    case Type::STRING: return s_;
    default: return "";
  }
}

const ValueVector& Value::asValueVector() const { return vec_ ? *vec_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

// Overload choice follows constness: on a non-const value even a read lands here and discards
// content of another type.
ValueVector& Value::asValueVector() {
  if (type_ != Type::VECTOR) {
    clear();
    type_ = Type::VECTOR;
    vec_ = new ValueVector();
  }
  return *vec_;
}

ValueMap& Value::asValueMap() {
  if (type_ != Type::MAP) {
    clear();
    type_ = Type::MAP;
    map_ = new ValueMap();
  }
  return *map_;
}

// The result refers into m, so it is valid only while that entry exists; do not pass a temporary
// map.
const Value& valueAt(const ValueMap& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? Value::Null : it->second;
}

}  // namespace engine
