/*
 * Stores the player's choice of aiming, 0 for tilt or 1 for touch, and then moves the menus on to
 * loading. Update compares the motion sensor with the state last shown, so the tilt button follows
 * a sensor that comes or goes while the menu is open. OnButtonClick asks the sensor again before
 * it stores tilt.
 */
#include "menus/ControllerSelection.h"

#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "menus/Menus.h"
#include "ui/AceButton.h"

using namespace gr;

void ControllerSelection::OnEnable() {
  Ace::OnEnable();
  showSensor(Input::hasMotionSensor());
}

void ControllerSelection::Update() {
  if (static_cast<int>(Input::hasMotionSensor()) != shown_) showSensor(Input::hasMotionSensor());
}

void ControllerSelection::showSensor(bool present) {
  // A negative shown_ means no state has been shown yet. It must be read before the next line
  // overwrites it.
  const bool first = shown_ < 0;
  shown_ = present ? 1 : 0;
  if (GameObject* note = TiltNote.get()) note->SetActive(!present);
  GameObject* button = TiltButton.get();
  if (!button) return;
  if (auto* b = button->GetComponent<AceButton>()) b->setEnabled(present);
  if (auto* image = button->GetComponent<Image>()) {
    // The button's own colour is saved only on the first call; later the image may already be
    // grey, and saving that would lose the original.
    if (first) tiltColor_ = image->color;
    image->color = present ? tiltColor_ : Color(0.36f, 0.39f, 0.47f, tiltColor_.a);  // greyed
  }
}

void ControllerSelection::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  // A refused tilt stores nothing and leaves the menu open.
  if (name == Commands::TiltMode && !Input::hasMotionSensor()) {
    Log::info("Tilt to aim needs a motion sensor, and this device reports none");
    return;
  }
  if (name == Commands::TiltMode)
    PlayerPrefs::SetInt(PrefKeys::Controller, 0);
  else if (name == Commands::TouchMode)
    PlayerPrefs::SetInt(PrefKeys::Controller, 1);
  else
    return;
  LoadingScene();
}

void ControllerSelection::LoadingScene() {
  if (GameObject* loading = LoadingScreen.get()) {
    if (loading->activeSelf()) {
      Menus::raiseGroup(TweenGroups::Loading);
    } else {
      loading->SetActive(true);
    }
  } else {
    Log::error("ControllerSelection '" + gameObject()->name + "': LoadingScreen is not set");
  }
  // Runs even without a loading screen, so the menu state still advances after the logged error.
  Menus::raiseGroup(TweenGroups::ControllerSelection);
  Menus::currentMenu = MenuStates::loading;
  Menus::previousMenu = MenuStates::LevelSelection;
}

GR_REGISTER(ControllerSelection, [](TypeBuilder<ControllerSelection>& t) {
  t.base<Ace>();
  GR_FIELDS(t, LoadingScreen, TiltButton, TiltNote);
  t.method("LoadingScene", &ControllerSelection::LoadingScene);
})
