// Parameterised tests are named after their cases ("…/ForestLevel1", "…/Truncated"), never by
// an index or the bytes of the parameter, so that ctest and gtest list the same readable names.
// A case is a name itself (a level's name) or a struct with a `name`; such a struct also gets a
// PrintTo beside it that prints its name.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grtest {

struct ByName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return nameOf(info.param);
  }
  static std::string nameOf(const char* s) { return s; }
  static std::string nameOf(const std::string& s) { return s; }
  template <class T>
  static std::string nameOf(const T& c) {
    return c.name;
  }
};

// Every shipped level, fifteen in each place, as parameters.
inline std::vector<const char*> allLevels() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const char* place : {"Forest", "Street", "Airport"})
      for (int i = 1; i <= 15; ++i) n.push_back(std::string(place) + "Level" + std::to_string(i));
    return n;
  }();
  std::vector<const char*> out;
  for (const std::string& n : names) out.push_back(n.c_str());
  return out;
}

}  // namespace grtest
