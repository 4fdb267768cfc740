#include "menus/AllLevelsUnlock.h"

#include "core/PrefKeys.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"

void AllLevelsUnlock::OnEnable() {
  // A substring of the product name switches it on, as the rules ask.
  if (gr::Settings::get("ProductName").find("allLevels") == std::string::npos) return;
  for (int i = 0; i < kLevels; ++i)
    for (const char* place : {"AirportLevel", "StreetLevel", "ForestLevel"})
      gr::PlayerPrefs::SetInt(PrefKeys::EnvironmentLevel(place, i), 3);
}

GR_REGISTER(AllLevelsUnlock, [](gr::TypeBuilder<AllLevelsUnlock>&) {})
