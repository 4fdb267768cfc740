/*
 * Fills the list of try counters from the preference store, with 0 for a level that has no saved
 * value, or loads it from the data asset.
 */
#include "menus/tryCountData.h"

#include "core/PrefKeys.h"
#include "engine/DataAsset.h"
#include "engine/PlayerPrefs.h"

void tryCountData::OnValidate() {
  tryCount.clear();
  for (int i = 0; i < kLevels; ++i) tryCount.push_back(gr::PlayerPrefs::GetInt(PrefKeys::TryCountLevel(i), 0));
}

std::optional<tryCountData> tryCountData::load() {
  static const std::vector<gr::DataField<tryCountData>> fields = {gr::dataField("tryCount", &tryCountData::tryCount)};
  return gr::loadDataAsset<tryCountData>("tryCountData", fields);
}
