// The per-level try counters, as a data asset for the developer (assets/data/tryCountData.json):
// OnValidate(), the developer's refresh, lists the saved "TryCount_Level_" + i for i from 0 to 80,
// 81 entries. The game itself never reads or writes these counters.
#pragma once
#include <optional>
#include <vector>

struct tryCountData {
  static constexpr int kLevels = 81;
  std::vector<int> tryCount;

  // Clears the list and fills it from the preference store.
  void OnValidate();
  static std::optional<tryCountData> load();
};
