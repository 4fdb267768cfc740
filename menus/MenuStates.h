// Which menu panel is open, so the back action knows what to undo. Value 8 is unused.
#pragma once
#include <cstdint>

#include "engine/Reflect.h"

enum class MenuStates : int32_t {
  mainMenu = 0,
  PlaySelections = 1,
  loading = 2,
  Exit = 3,
  LevelSelection = 4,
  ControllerSelection = 5,
  StoreSelection = 6,
  CreditMenu = 7,
  FreeCoinsScene = 9,
  AirPortLevel = 10,
  ForestLevel = 11,
  StreetLevel = 12,
};

GR_ENUM_NAMES(MenuStates, "mainMenu", "PlaySelections", "loading", "Exit", "LevelSelection", "ControllerSelection",
              "StoreSelection", "CreditMenu", "", "FreeCoinsScene", "AirPortLevel", "ForestLevel", "StreetLevel")
