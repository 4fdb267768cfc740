/*
 * Reads a Variant as its string without converting, or renders whichever kind it holds as text.
 */
#include "engine/Variant.h"

#include "engine/Object.h"

namespace gr {

const std::string& Variant::asString() const {
  // Static, because the returned reference must outlive the call.
  static const std::string empty;
  return isString() ? std::get<std::string>(v_) : empty;
}

std::string Variant::toString() const {
  if (isString()) return std::get<std::string>(v_);
  if (isInt()) return std::to_string(std::get<int32_t>(v_));
  // std::to_string writes six decimals, so 1.5f becomes "1.500000".
  if (isFloat()) return std::to_string(std::get<float>(v_));
  if (isBool()) return std::get<bool>(v_) ? "True" : "False";
  if (isObject()) {
    Object* o = std::get<Object*>(v_);
    return o ? o->name : std::string();
  }
  return {};
}

}  // namespace gr
