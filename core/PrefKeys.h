// Every key of the preference store, defined once. The texts are save data: they must match
// character for character, irregular spellings included.
#pragma once
#include <string>

namespace PrefKeys {
// Fixed keys.
inline constexpr const char* PlayerIndex = "PlayerIndex";          // int, selected gun (content/GunRoster.h)
inline constexpr const char* TotalCurrency = "TotalCurrency";      // int, coin balance
inline constexpr const char* LevelToload = "LevelToload";          // string, level scene to load
inline constexpr const char* nextLevel = "nextLevel";              // string, default "Level_2"
inline constexpr const char* nextLevelDefault = "Level_2";
inline constexpr const char* AlreadyShownCount = "AlreadyShownCount";  // int, level starts so far
inline constexpr const char* Controller = "Controller";            // int, 0 tilt, 1 touch
inline constexpr const char* firstRun = "firstRun";                // int, presence only
inline constexpr const char* isYoutubeChannelSubscribed = "isYoutubeChannelSubscribed";
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";
inline constexpr const char* RateDone = "RateDone";
inline constexpr const char* ShareDone = "ShareDone";
inline constexpr const char* otherGameLinkHit = "otherGameLinkHit";
// The player's settings (core/GameSettings.h); Reset progress keeps them.
inline constexpr const char* AimSensitivity = "AimSensitivity";  // float 0.5..2, default 1
inline constexpr const char* MusicVolume = "MusicVolume";        // float 0..1, default 1
inline constexpr const char* EffectsVolume = "EffectsVolume";    // float 0..1, default 1
inline constexpr const char* Vibration = "Vibration";            // int 0/1, default 1
inline constexpr const char* Graphics = "Graphics";              // int 0 Auto, 1 Low, 2 High; default 0
inline constexpr const char* LeftHanded = "LeftHanded";          // int 0/1, default 0

// Key families.
inline std::string LevelScore(const std::string& levelScene) { return levelScene + "Score"; }
inline std::string LevelUnlock(const std::string& levelScene) { return levelScene + "Unlock"; }
inline std::string PurchaseStatus(int gun) { return "Player_Pucharse_status_of_" + std::to_string(gun); }
inline std::string TrainVideoCount(int gun) { return "Train" + std::to_string(gun + 1) + "_video_count"; }
inline std::string NumberedLevel(int n) { return "Level_" + std::to_string(n); }
// "ForestLevel", "StreetLevel" or "AirportLevel" + i (the all-levels switch writes 3).
inline std::string EnvironmentLevel(const std::string& environment, int i) { return environment + std::to_string(i); }
inline std::string TryCountLevel(int i) { return "TryCount_Level_" + std::to_string(i); }
}  // namespace PrefKeys
