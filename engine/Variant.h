// A small value of one of a few kinds: what travels as the "sender" of events and as the
// argument of calls by name. Most senders in the game are strings naming the thing meant.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace gr {

class Object;

class Variant {
 public:
  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(const char* s) : v_(std::string(s)) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(int32_t i) : v_(i) {}
  Variant(float f) : v_(f) {}
  Variant(bool b) : v_(b) {}
  Variant(Object* o) : v_(o) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isInt() const { return std::holds_alternative<int32_t>(v_); }
  bool isFloat() const { return std::holds_alternative<float>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isObject() const { return std::holds_alternative<Object*>(v_); }

  const std::string& asString() const;  // the empty string unless a string
  int32_t asInt() const { return isInt() ? std::get<int32_t>(v_) : 0; }
  float asFloat() const { return isFloat() ? std::get<float>(v_) : (isInt() ? float(asInt()) : 0.0f); }
  bool asBool() const { return isBool() && std::get<bool>(v_); }
  Object* asObject() const { return isObject() ? std::get<Object*>(v_) : nullptr; }

  // Text of the value, as a handler that compares commands sees it: the string itself, a
  // number in decimal, an object's name; "" for none.
  std::string toString() const;

 private:
  std::variant<std::monostate, std::string, int32_t, float, bool, Object*> v_;
};

}  // namespace gr
