// A dynamically typed value: the dictionary and array type of property lists
// (sprite sheets, animations, particles, the save file) and of layout properties.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

  Value();
  Value(bool v);
  Value(int v);
  Value(long long v);
  Value(long v) : Value(static_cast<long long>(v)) {}
  Value(unsigned v) : Value(static_cast<long long>(v)) {}
  Value(unsigned long v) : Value(static_cast<long long>(v)) {}
  Value(unsigned long long v) : Value(static_cast<long long>(v)) {}
  Value(double v);
  Value(float v);
  Value(const char* v);
  Value(const std::string& v);
  Value(std::string&& v);
  Value(const ValueVector& v);
  Value(ValueVector&& v);
  Value(const ValueMap& v);
  Value(ValueMap&& v);
  Value(const Value& o);
  Value(Value&& o) noexcept;
  ~Value();
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::NONE; }

  // Conversions are lenient, as plist readers need: "12" as int is 12, 1 as bool is true.
  bool asBool() const;
  int asInt() const;
  long long asInt64() const;
  float asFloat() const;
  double asDouble() const;
  std::string asString() const;
  // These return an empty container when the value holds something else.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  ValueVector& asValueVector();  // converts this value to an (empty) vector when it is not one
  ValueMap& asValueMap();        // converts this value to an (empty) map when it is not one

  static const Value Null;

 private:
  void clear();
  void copyFrom(const Value& o);
  Type type_ = Type::NONE;
  bool b_ = false;
  long long i_ = 0;
  double d_ = 0;
  std::string s_;
  ValueVector* vec_ = nullptr;
  ValueMap* map_ = nullptr;
};

// Lookup helpers that never insert: missing keys give Value::Null.
const Value& valueAt(const ValueMap& m, const std::string& key);

}  // namespace engine
