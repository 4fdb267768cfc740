/*
 * Drives the settings panel from button commands and the back key. A command changes GameSettings,
 * then refresh reads all the values back into the labels, so these show what was stored. Opening
 * and closing go through setOpen, which keeps a count shared by all panels; ownsBackKey combines
 * it with the frame of the last handled back key, so that other screens can leave that key alone.
 */
#include "ui/SettingsPanel.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Commands.h"
#include "core/GameSettings.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

namespace {
// Steps land on whole multiples of the step, so that 0.1 + 0.1 + ... shows as a round figure.
float stepped(float value, float step, int direction) { return (std::round(value / step) + static_cast<float>(direction)) * step; }

// Rounds to the nearest whole per cent instead of cutting off: 0.296 gives 30%, not 29%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

std::string times(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2fx", static_cast<double>(v));
  return buf;
}

const char* onOff(bool on) { return on ? "ON" : "OFF"; }
}  // namespace

// The frame check covers the release that closes the panel: the count is already 0 then, and a
// screen updated later in that frame would act on the same release.
bool SettingsPanel::ownsBackKey() { return openCount_ > 0 || backKeyFrame_ == gr::Time::frameCount; }

bool SettingsPanel::isOpen() const { return open_; }

// A panel disabled while open must give up its place in the count, or the back key would stay
// owned with nothing to close.
void SettingsPanel::OnDisable() {
  setOpen(false);
  Ace::OnDisable();
}

void SettingsPanel::setOpen(bool on) {
  // Only real changes count, so close followed by OnDisable subtracts one, not two.
  if (on == open_) return;
  open_ = on;
  openCount_ += on ? 1 : -1;
}

void SettingsPanel::open() {
  if (!Panel) return gr::Log::error("SettingsPanel on '" + gameObject()->name + "': Panel is not set; the settings cannot show");
  // The labels are filled before the panel appears, as the values may have changed since it last
  // showed.
  refresh();
  // A question left standing from an earlier visit must not greet the player.
  if (Confirm) Confirm->SetActive(false);
  if (ReturnTo) ReturnTo->SetActive(false);
  Panel->SetActive(true);
  setOpen(true);
}

void SettingsPanel::close() {
  // Without this, a stray close would bring up ReturnTo although this panel never hid it.
  if (!open_) return;
  if (Panel) Panel->SetActive(false);
  if (ReturnTo) ReturnTo->SetActive(true);
  setOpen(false);
}

void SettingsPanel::Update() {
  if (!open_) return;
  using gr::Input;
  // The back key closes the question first, then the panel; a phone's back key and a mouse's
  // back button arrive as "escape". On its release, as the menu's back does: the press found
  // the panel open, so neither the menu nor the level acted on it.
  if (!Input::GetKeyUp("escape") && !Input::GetKeyUp("gamepad b")) return;
  // Recorded before close drops the count, and also when only the question is dismissed.
  backKeyFrame_ = gr::Time::frameCount;
  if (Confirm && Confirm->activeSelf())
    Confirm->SetActive(false);
  else
    close();
}

void SettingsPanel::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string c = sender.toString();
  if (c == Commands::OpenSettings) return open();
  // Apart from the opening command, a closed panel ignores all buttons.
  if (!open_) return;
  if (c == Commands::SettingsDone) {
    close();
  } else if (c == Commands::SettingsAimLess || c == Commands::SettingsAimMore) {
    // The value is first brought to the nearest step: 1.1 with step 0.25 rounds to 4 steps, so
    // "more" gives 1.25 and "less" 0.75.
    GameSettings::setAimSensitivity(stepped(GameSettings::aimSensitivity(), kSensitivityStep, c == Commands::SettingsAimMore ? 1 : -1));
  } else if (c == Commands::SettingsMusicLess || c == Commands::SettingsMusicMore) {
    GameSettings::setMusicVolume(stepped(GameSettings::musicVolume(), kVolumeStep, c == Commands::SettingsMusicMore ? 1 : -1));
  } else if (c == Commands::SettingsEffectsLess || c == Commands::SettingsEffectsMore) {
    GameSettings::setEffectsVolume(stepped(GameSettings::effectsVolume(), kVolumeStep, c == Commands::SettingsEffectsMore ? 1 : -1));
  } else if (c == Commands::SettingsVibration) {
    GameSettings::setVibration(!GameSettings::vibration());
  } else if (c == Commands::SettingsLeftHanded) {
    GameSettings::setLeftHanded(!GameSettings::leftHanded());
  } else if (c == Commands::SettingsGraphics) {
    // The modulo wraps the last of the three choices back to the first: (2 + 1) % 3 = 0.
    GameSettings::setGraphics(static_cast<GameSettings::Graphics>((GameSettings::graphics() + 1) % 3));
  } else if (c == Commands::SettingsReset) {
    if (Confirm) Confirm->SetActive(true);
  } else if (c == Commands::SettingsKeep) {
    if (Confirm) Confirm->SetActive(false);
  } else if (c == Commands::SettingsErase) {
    GameSettings::resetProgress();
    // Closing before the scene change takes this panel out of the shared count.
    close();
    // Every screen shows the erased progress afresh: the menu from its start.
    LoadScene(Commands::MainMenu);
    return;
  } else {
    // Other buttons' names arrive here as well; they change nothing, so the labels need no
    // refresh.
    return;
  }
  refresh();
}

void SettingsPanel::refresh() {
  setText(SensitivityText, "SensitivityText", times(GameSettings::aimSensitivity()));
  setText(MusicText, "MusicText", percent(GameSettings::musicVolume()));
  setText(EffectsText, "EffectsText", percent(GameSettings::effectsVolume()));
  setText(VibrationText, "VibrationText", onOff(GameSettings::vibration()));
  std::string g = GameSettings::graphicsName(GameSettings::graphics());
  // toupper is undefined for negative values, which a plain char can hold, hence the unsigned
  // cast.
  for (char& ch : g) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  setText(GraphicsText, "GraphicsText", g);
  setText(LeftHandedText, "LeftHandedText", onOff(GameSettings::leftHanded()));
}

void SettingsPanel::setText(gr::Ref<gr::Text>& t, const char* field, const std::string& value) {
  if (t) {
    t->text = value;
  } else if (reported_.insert(field).second) {
    gr::Log::error("SettingsPanel on '" + gameObject()->name + "': " + field + " is not set; that value is not shown");
  }
}

GR_REGISTER(SettingsPanel, [](gr::TypeBuilder<SettingsPanel>& t) {
  t.base<Ace>();
  GR_FIELDS(t, Panel, Confirm, ReturnTo, SensitivityText, MusicText, EffectsText, VibrationText, GraphicsText, LeftHandedText);
  t.method("open", &SettingsPanel::open);
  t.method("close", &SettingsPanel::close);
})
