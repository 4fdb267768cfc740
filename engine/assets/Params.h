// Reading a generator's parameters from scene data, for MeshLibrary and TextureGen (internal).
// Every read names its parameter, its default and its range; the first bad value is kept as an
// error naming the generator and the parameter, and finish() also refuses names nobody read
// (a misspelt "heigth" is an authoring error, not a silent default).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace gr {

class ParamReader {
 public:
  // `what` starts every error, e.g. "mesh 'bottle'". `params` may be null (all defaults).
  ParamReader(std::string what, const nlohmann::json& params);

  float number(const char* name, float fallback, float low, float high);
  int integer(const char* name, int fallback, int low, int high);
  uint32_t seed(const char* name = "seed", uint32_t fallback = 0);
  Color color(const char* name, Color fallback);
  bool flag(const char* name, bool fallback);
  std::string choice(const char* name, const std::string& fallback, const std::vector<std::string>& allowed);
  // A colour, or false for "none": returns whether there is one.
  bool optionalColor(const char* name, Color fallback, Color& out);
  bool has(const char* name) const;

  // A fault of the generator's own (not of one parameter), e.g. data it relies on is missing;
  // kept like a bad value: the first one wins.
  void reject(const std::string& why);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Checks for unread parameters; true when everything was fine. Writes the error if any.
  bool finish(std::string* error);

 private:
  const nlohmann::json* find(const char* name);
  void fail(const char* name, const std::string& expected, const nlohmann::json& got);

  std::string what_;
  const nlohmann::json& params_;
  std::set<std::string> known_;
  std::vector<std::string> order_;
  std::string error_;
};

// "a, b, c" for error texts.
std::string joinNames(const std::vector<std::string>& names);

}  // namespace gr
