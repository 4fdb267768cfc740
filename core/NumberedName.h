// Names of numbered level buttons and keys: a prefix, "_" and a decimal number ("Level_12").
#pragma once
#include <charconv>
#include <optional>
#include <string>

struct NumberedName {
  std::string prefix;
  int number = 0;

  // Split at the first "_": the text before it is the prefix, the text after it up to any next
  // "_" must be a whole decimal number without sign. Nothing when the name has no such form.
  static std::optional<NumberedName> parse(const std::string& name) {
    const size_t cut = name.find('_');
    if (cut == std::string::npos) return std::nullopt;
    const size_t end = std::min(name.find('_', cut + 1), name.size());
    const std::string digits = name.substr(cut + 1, end - cut - 1);
    NumberedName out{name.substr(0, cut), 0};
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') return std::nullopt;
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.number);
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return out;
  }
};

// A level as the player reads it: "ForestLevel2" is "Forest 2", "AirportLevel12" "Airport 12",
// the star level "Level_2" "Challenge 2"; any other name stands as it is.
inline std::string levelTitle(const std::string& key) {
  if (const std::optional<NumberedName> n = NumberedName::parse(key); n && n->prefix == "Level")
    return "Challenge " + std::to_string(n->number);
  for (const char* place : {"Forest", "Street", "Airport"}) {
    const std::string head = std::string(place) + "Level";
    if (key.size() > head.size() && key.compare(0, head.size(), head) == 0 &&
        key.find_first_not_of("0123456789", head.size()) == std::string::npos)
      return std::string(place) + " " + key.substr(head.size());
  }
  return key;
}
