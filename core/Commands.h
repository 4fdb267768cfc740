// Every command, tween group and sender the game raises or answers, defined once, so that a
// name can be found with one grep. The texts are what scenes use (button object names, tween
// group names, sound entry names): they must match character for character, irregular spellings
// included. Each constant is named like its text.
//
// A button press broadcasts the pressed button's object name, and that name is the command.
// Commands are compared by equality, except where the game's rules ask for a substring test;
// those sites call containsCommand() and say why.
#pragma once
#include <string>
#include <string_view>

// True when `sender` contains `part` (ordinal, case-sensitive). Only for the substring tests the
// game's rules ask for.
inline bool containsCommand(std::string_view sender, std::string_view part) { return sender.find(part) != std::string_view::npos; }

namespace Commands {
// The level's panels: pause, results, failure and the continue offer.
inline constexpr const char* Pause = "Pause";
inline constexpr const char* Resume = "Resume";
inline constexpr const char* Restart = "Restart";
inline constexpr const char* PlayAgain = "PlayAgain";
inline constexpr const char* Mainmenu = "Mainmenu";  // the HUD answers both spellings
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* NextLevel = "NextLevel";
inline constexpr const char* SoundON = "SoundON";
inline constexpr const char* SoundOFF = "SoundOFF";
inline constexpr const char* WatchVideo = "WatchVideo";
inline constexpr const char* NoThanks = "NoThanks";
// Watching a level's kept best run: from the results, and the replay's own buttons.
inline constexpr const char* WatchRun = "WatchRun";
inline constexpr const char* ReplaySkip = "ReplaySkip";
inline constexpr const char* ReplayExit = "ReplayExit";
// The gun fires on any press whose name contains this.
inline constexpr const char* Shoot = "Shoot";

// The main menu.
inline constexpr const char* Play = "Play";
inline constexpr const char* Credit = "Credit";
inline constexpr const char* Exit = "Exit";
inline constexpr const char* FreeCoins = "FreeCoins";
inline constexpr const char* Store = "Store";
// The exit prompt.
inline constexpr const char* Yes = "Yes";
inline constexpr const char* No = "No";

// The back buttons of the menu panels: each one runs the back action.
inline constexpr const char* StoreBack = "StoreBack";
inline constexpr const char* CreditsBack = "CreditsBack";
inline constexpr const char* ForestBack = "ForestBack";
inline constexpr const char* LevelSelectionBack = "LevelSelectionBack";
inline constexpr const char* StreetBack = "StreetBack";
inline constexpr const char* WatchVideoBack = "WatchVideoBack";
inline constexpr const char* NoAvailable = "NoAvailable";
inline constexpr const char* AirportBack = "AirportBack";
inline constexpr const char* PlayerSelectionBack = "PlayerSelectionBack";
inline constexpr const char* ControlSelectionBack = "ControlSelectionBack";

// The gun selection.
inline constexpr const char* Select = "Select";
inline constexpr const char* backToplayerMenu = "backToplayerMenu";
inline constexpr const char* PYes = "PYes";
inline constexpr const char* PNo = "PNo";
inline constexpr const char* FreeCoin = "FreeCoin";
inline constexpr const char* GetCoins = "GetCoins";  // the not-enough-coins popup's way to the free coins
inline constexpr const char* WatchGunVideo = "WatchGunVideo";

// The level selection. A level button's name contains its environment's prefix (and is the
// whole scene name that gets stored and loaded).
inline constexpr const char* ForestLevel = "ForestLevel";
inline constexpr const char* StreetLevel = "StreetLevel";
inline constexpr const char* AirportLevel = "AirportLevel";
inline constexpr const char* LPrevious = "LPrevious";
inline constexpr const char* LevelType = "LevelType";
inline constexpr const char* LNext = "LNext";
// The control-mode choice.
inline constexpr const char* TiltMode = "TiltMode";
inline constexpr const char* TouchMode = "TouchMode";
// The level offered for a video: any press whose name contains these.
inline constexpr const char* watchVideo = "watchVideo";
inline constexpr const char* backToLevelSelection = "backToLevelSelection";
// The store: the insufficient-coins popup's button (each upgrade's buy button is named in its
// own field, "Buy" by default).
inline constexpr const char* ok = "ok";
inline constexpr const char* Buy = "Buy";

// The promotional popups of the main menu.
inline constexpr const char* BTN_Offer = "BTN_Offer";
inline constexpr const char* RateUs = "RateUs";
inline constexpr const char* CloseRate = "CloseRate";
inline constexpr const char* ShareFB = "ShareFB";
inline constexpr const char* CloseShare = "CloseShare";
inline constexpr const char* BTN_FreeCoins = "BTN_FreeCoins";
inline constexpr const char* RewardWatch = "RewardWatch";
inline constexpr const char* RewardClose = "RewardClose";
inline constexpr const char* moregames = "moregames";
inline constexpr const char* CrossPromo = "CrossPromo";
inline constexpr const char* downloadOtherGame = "downloadOtherGame";
inline constexpr const char* rateUsPopUp = "rateUsPopUp";  // the main menu's own request
inline constexpr const char* Close = "Close";

// The settings panel (main menu and pause panel). A button runs its own action for every press
// whose name contains its name, so none of these holds another button's name.
inline constexpr const char* OpenSettings = "OpenSettings";
inline constexpr const char* SettingsDone = "SettingsDone";
inline constexpr const char* SettingsAimLess = "SettingsAimLess";
inline constexpr const char* SettingsAimMore = "SettingsAimMore";
inline constexpr const char* SettingsMusicLess = "SettingsMusicLess";
inline constexpr const char* SettingsMusicMore = "SettingsMusicMore";
inline constexpr const char* SettingsEffectsLess = "SettingsEffectsLess";
inline constexpr const char* SettingsEffectsMore = "SettingsEffectsMore";
inline constexpr const char* SettingsVibration = "SettingsVibration";
inline constexpr const char* SettingsLeftHanded = "SettingsLeftHanded";
inline constexpr const char* SettingsGraphics = "SettingsGraphics";
inline constexpr const char* SettingsReset = "SettingsReset";
inline constexpr const char* SettingsKeep = "SettingsKeep";
inline constexpr const char* SettingsErase = "SettingsErase";
}  // namespace Commands

// The names raised with PlayMenuTween: every tween group whose name contains the text plays
// (the group's name is the haystack, on purpose: "Menu" reaches "MainMenu").
namespace TweenGroups {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* PlayerSelection = "PlayerSelection";
inline constexpr const char* PlayerSelectBuy = "PlayerSelectBuy";
inline constexpr const char* PlayerSelectInfficient = "PlayerSelectInfficient";
inline constexpr const char* LevelSelection = "LevelSelection";
inline constexpr const char* ControllerSelection = "ControllerSelection";
inline constexpr const char* Loading = "Loading";
inline constexpr const char* ExitMenu = "ExitMenu";
inline constexpr const char* CreditMenu = "CreditMenu";
inline constexpr const char* Store = "Store";
inline constexpr const char* InsufficientPopUp = "InsufficientPopUp";
inline constexpr const char* FreeCurrency = "FreeCurrency";
inline constexpr const char* TotalCurrency = "TotalCurrency";
}  // namespace TweenGroups

// The senders of the other events.
namespace Senders {
// AceActionCall: the counters changed; the HUD refreshes on any sender that contains it.
inline constexpr const char* UpdateUi = "UpdateUi";
// OnGameEnd: the level's time ran out; the last bullet missing raises it with NoBulletsLeft.
inline constexpr const char* TimeUp = "TimeUp";
inline constexpr const char* NoBulletsLeft = "";
// AceTweenCall, which starts the tweeners whose script name it is: the crosshair's and the
// shoot button's kick on a shot, the level selection's caption, and the coin counter's punch
// (that one answers any sender that contains it).
inline constexpr const char* crossHairUI = "crossHairUI";
inline constexpr const char* ShootButton = "ShootButton";
inline constexpr const char* texttween = "texttween";
inline constexpr const char* atomPunch = "atomPunch";
}  // namespace Senders

// The sounds raised with the sound events; the sound controller plays every one-shot entry,
// or starts every loop, whose name contains the text. The sound classes of the audio folder
// (SingleShotSounds, LoopSounds) take their values from here.
namespace Sounds {
// One-shots (PlaySingleShotSound).
inline constexpr const char* Click = "Click";
inline constexpr const char* Shoot = "Shoot";
inline constexpr const char* BottleBreakSound = "BottleBreakSound";
inline constexpr const char* LevelFinish = "LevelFinish";
inline constexpr const char* GameEnd = "GameEnd";
inline constexpr const char* GameOver = "GameOver";
inline constexpr const char* GunBought = "GunBought";  // a gun bought in the gun selection
inline constexpr const char* TimeTick = "TimeTick";  // each of the last ten seconds
// Loops (PlayLoopSound, StopLoopSound): music and ambience.
inline constexpr const char* MainMenuBG = "MainMenuBG";
inline constexpr const char* ForestLevelBG = "ForestLevelBG";
inline constexpr const char* StreetLevelBG = "StreetLevelBG";
inline constexpr const char* AirportLevelBG = "AirportLevelBG";
inline constexpr const char* ForestLevel_AmbientNoise = "ForestLevel_AmbientNoise";
inline constexpr const char* StreetLevel_AmbientNoise = "StreetLevel_AmbientNoise";
inline constexpr const char* AirportLevel_AmbientNoise = "AirportLevel_AmbientNoise";
}  // namespace Sounds
