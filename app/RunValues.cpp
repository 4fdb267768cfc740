/*
 * Turns the text of one value into a checked number. Two private parsers do the reading, one for
 * real numbers and one for unsigned whole numbers, and each public rule adds its range and the
 * wording of what it expects. The rules share no state, and `why` is written only on failure.
 */
#include "app/RunValues.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace RunValues {
namespace {

// A decimal number, the whole text (no leading space or "+"); nan and inf are refused, as are
// numbers beyond a double. (strtod rather than from_chars: the web build's library has no
// floating-point from_chars.)
bool number(const std::string& text, double& v) {
  // Empty text must be refused here: strtod would stop at its start, which is also its end, and
  // pass the whole-text test below.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+') return false;
  char* end = nullptr;
  // strtod never clears errno, so an old ERANGE would otherwise refuse a good number.
  errno = 0;
  v = std::strtod(text.c_str(), &end);
  // "1.5x" fails on the end pointer, "1e999" on ERANGE, and "inf" on isfinite, as strtod reads it
  // without an error.
  return end == text.c_str() + text.size() && errno != ERANGE && std::isfinite(v);
}

bool within(const std::string& text, double lo, double hi, double& v) { return number(text, v) && v >= lo && v <= hi; }

// Decimal digits only, the whole text, within the range of T.
template <class T>
bool whole(const std::string& text, T& v) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  // For signed types from_chars takes a minus, so even "-0" is turned away here.
  return !text.empty() && text[0] != '-' && ec == std::errc() && p == e;
}

}  // namespace

bool step(const std::string& text, float& out, std::string& why) {
  double v = 0;
  if (!within(text, kMinStep, kMaxStep, v)) {
    why = "seconds from 0.0001 to 1";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool seconds(const std::string& text, double& out, std::string& why) {
  // Parses straight into `out`, so a refused "2000000" still overwrites it; use it only after
  // true.
  if (!within(text, 0, kMaxSeconds, out)) {
    why = "seconds from 0 to 1000000";
    return false;
  }
  return true;
}

bool seed(const std::string& text, uint64_t& out, std::string& why) {
  if (!whole(text, out)) {
    why = "a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max());
    return false;
  }
  return true;
}

bool frames(const std::string& text, int64_t& out, std::string& why) {
  if (!whole(text, out)) {
    why = "a whole number of frames";
    return false;
  }
  return true;
}

bool fraction(const std::string& text, float& out, std::string& why) {
  double v = 0;
  // The range is tested on the double, before narrowing, and `out` stays untouched on failure.
  if (!within(text, kMinFraction, kMaxFraction, v)) {
    why = "a screen fraction from -1 to 2";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool stick(const std::string& text, float& out, std::string& why) {
  double v = 0;
  if (!within(text, -1, 1, v)) {
    why = "a stick position from -1 to 1";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool angle(const std::string& text, float& out, std::string& why) {
  double v = 0;
  if (!within(text, -360, 360, v)) {
    why = "an angle from -360 to 360 degrees";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool finger(const std::string& text, int64_t& out, std::string& why) {
  // The range is tested after parsing, so "100" is refused with `out` already 100.
  if (!whole(text, out) || out < 1 || out > 99) {
    why = "a finger's number from 1 to 99";
    return false;
  }
  return true;
}

}  // namespace RunValues
