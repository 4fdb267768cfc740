/*
 * Reads named values from a JSON object, checks their type and range, and gives back the caller's
 * fallback when a name is absent or null. The typed getters all go through find, which also
 * records the name as known. The first failure is stored in error_ and later ones are dropped;
 * from then on find returns null, so the remaining reads yield fallbacks and a caller can run to
 * its end without testing ok(). finish has to come after the last read, because it treats a key
 * that no getter asked for as an error.
 */
#include "engine/assets/Params.h"

#include <cmath>
#include <cstdio>

#include "engine/ReflectCodecs.h"  // parseColor: the same colour spellings as scene fields

namespace gr {

namespace {

std::string show(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

std::string shown(const nlohmann::json& j) {
  // Text of up to 40 characters is kept whole; longer text becomes 37 characters plus the three
  // dots, 40 again.
  std::string s = j.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

}  // namespace

std::string joinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// params is held by reference, so the JSON must outlive the reader.
ParamReader::ParamReader(std::string what, const nlohmann::json& params) : what_(std::move(what)), params_(params) {
  if (!params_.is_null() && !params_.is_object())
    error_ = what_ + ": parameters must be an object, got " + jsonKindName(params_);
}

const nlohmann::json* ParamReader::find(const char* name) {
  // Recorded before the early returns, so the list of known names stays complete even after an
  // error. The set filters repeats, while order_ keeps the reading order for the message.
  if (known_.insert(name).second) order_.push_back(name);
  if (!ok() || !params_.is_object()) return nullptr;
  const auto it = params_.find(name);
  if (it == params_.end() || it->is_null()) return nullptr;
  return &*it;
}

bool ParamReader::has(const char* name) const {
  // Does not record the name: a key tested here but never read is still refused by finish.
  return params_.is_object() && params_.contains(name) && !params_.at(name).is_null();
}

void ParamReader::fail(const char* name, const std::string& expected, const nlohmann::json& got) {
  if (ok()) error_ = what_ + ": parameter '" + name + "' must be " + expected + ", got " + shown(got);
}

void ParamReader::reject(const std::string& why) {
  if (ok()) error_ = what_ + ": " + why;
}

float ParamReader::number(const char* name, float fallback, float low, float high) {
  const nlohmann::json* j = find(name);
  if (!j) return fallback;
  // A value of the wrong type becomes NaN, so the single isfinite test below covers it too.
  const double v = j->is_number() ? j->get<double>() : NAN;
  if (!std::isfinite(v) || v < low || v > high) {
    fail(name, "a number from " + show(low) + " to " + show(high), *j);
    return fallback;
  }
  return static_cast<float>(v);
}

int ParamReader::integer(const char* name, int fallback, int low, int high) {
  const nlohmann::json* j = find(name);
  if (!j) return fallback;
  const double v = j->is_number() ? j->get<double>() : NAN;
  // 3.0 passes as 3 while 3.5 is refused. The range is checked before the cast because converting
  // an out-of-range double to int is undefined.
  if (!std::isfinite(v) || v != std::floor(v) || v < low || v > high) {
    fail(name, "a whole number from " + std::to_string(low) + " to " + std::to_string(high), *j);
    return fallback;
  }
  return static_cast<int>(v);
}

uint32_t ParamReader::seed(const char* name, uint32_t fallback) {
  const nlohmann::json* j = find(name);
  if (!j) return fallback;
  const double v = j->is_number() ? j->get<double>() : NAN;
  if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v > 4294967295.0) {
    fail(name, "a whole number from 0 to 4294967295", *j);
    return fallback;
  }
  return static_cast<uint32_t>(v);
}

Color ParamReader::color(const char* name, Color fallback) {
  const nlohmann::json* j = find(name);
  if (!j) return fallback;
  Color c;
  std::string why;
  if (!parseColor(*j, c, why)) {
    fail(name, "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)", *j);
    return fallback;
  }
  return c;
}

bool ParamReader::optionalColor(const char* name, Color fallback, Color& out) {
  const nlohmann::json* j = find(name);
  // Set first so that out holds a colour on every path. A JSON true then means "present, in the
  // fallback colour", and false means none.
  out = fallback;
  if (!j) return true;
  if (j->is_boolean()) return j->get<bool>();
  std::string why;
  if (!parseColor(*j, out, why)) {
    fail(name, "a colour or false", *j);
    // Undoes whatever a failed parse may have left in out.
    out = fallback;
  }
  return true;
}

bool ParamReader::flag(const char* name, bool fallback) {
  const nlohmann::json* j = find(name);
  if (!j) return fallback;
  if (!j->is_boolean()) {
    fail(name, "true or false", *j);
    return fallback;
  }
  return j->get<bool>();
}

std::string ParamReader::choice(const char* name, const std::string& fallback, const std::vector<std::string>& allowed) {
  const nlohmann::json* j = find(name);
  if (!j) return fallback;
  if (j->is_string())
    for (const std::string& a : allowed)
      if (a == j->get<std::string>()) return a;
  fail(name, "one of " + joinNames(allowed), *j);
  return fallback;
}

bool ParamReader::finish(std::string* error) {
  // Skipped when a read has already failed, so the earlier error is the one reported.
  if (ok() && params_.is_object())
    for (const auto& [key, value] : params_.items())
      if (!known_.count(key)) {
        error_ = what_ + ": unknown parameter '" + key + "'" +
                 (order_.empty() ? std::string(" (it takes none)") : "; known: " + joinNames(order_));
        break;
      }
  if (error) {
    if (ok()) error->clear();
    else *error = error_;
  }
  return ok();
}

}  // namespace gr
