// The store's three upgrades and what each level gives in a level: one more bullet, three more
// seconds, and 15 % less sway of the gun. Level 0 of each gives nothing extra, so a new player's
// level grants exactly the HUD's rules. A level is stored under the upgrade widget's object name.
#pragma once
#include <algorithm>

#include "engine/PlayerPrefs.h"

namespace Upgrades {
inline constexpr const char* Bullets = "BulletUpgrade";
inline constexpr const char* Time = "TimeUpgrade";
inline constexpr const char* Steady = "SteadyUpgrade";
inline constexpr int kMaxLevel = 5;

inline int level(const char* upgrade) { return std::clamp(gr::PlayerPrefs::GetInt(upgrade, 0), 0, kMaxLevel); }
inline int extraBullets() { return level(Bullets); }
inline float extraSeconds() { return 3.0f * static_cast<float>(level(Time)); }
inline float swayFactor() { return 1.0f - 0.15f * static_cast<float>(level(Steady)); }
}  // namespace Upgrades
