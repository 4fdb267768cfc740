/*
 * Implements a value-like holder that owns its JSON through a pointer, so copies are deep. Null
 * normally means no allocation.
 */
#include "engine/JsonValue.h"

#include <nlohmann/json.hpp>

namespace gr {

namespace {
const nlohmann::json& nullJson() {
  // One shared null, so the const json() can return a reference even when nothing is held.
  static const nlohmann::json null;
  return null;
}
}  // namespace

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const JsonValue& o) : value_(o.value_ ? std::make_unique<nlohmann::json>(*o.value_) : nullptr) {}
JsonValue::JsonValue(JsonValue&& o) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& o) {
  // Goes through the JSON overload below, so copying a null source frees what this one held.
  if (this != &o) *this = o.json();
  return *this;
}
JsonValue& JsonValue::operator=(JsonValue&& o) noexcept = default;
JsonValue& JsonValue::operator=(const nlohmann::json& j) {
  if (j.is_null())
    value_.reset();
  else if (value_)
    *value_ = j;
  else
    value_ = std::make_unique<nlohmann::json>(j);
  return *this;
}
JsonValue::~JsonValue() = default;

const nlohmann::json& JsonValue::json() const { return value_ ? *value_ : nullJson(); }
nlohmann::json& JsonValue::json() {
  // Asking for write access allocates a null value, which is why is_null checks both the pointer
  // and its content.
  if (!value_) value_ = std::make_unique<nlohmann::json>();
  return *value_;
}

bool JsonValue::is_null() const { return !value_ || value_->is_null(); }
std::string JsonValue::dump() const { return json().dump(); }

}  // namespace gr
