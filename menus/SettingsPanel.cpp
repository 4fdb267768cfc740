/*
 * Turns button commands into changes of GameSettings and shows the resulting values as text.
 * OnButtonClick() opens the panel or, while it is open, applies one command and lets refresh()
 * read the values back into the labels. open(), close() and OnDisable() go through setOpen(),
 * which keeps openCount_ in step with open_. Update() handles the back key, and ownsBackKey()
 * tells other code whether that key is taken.
 */
#include "menus/SettingsPanel.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/GameSettings.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

namespace {
// Steps land on whole multiples of the step, so that 0.1 + 0.1 + ... shows as a round figure.
float stepped(float value, float step, int direction) { return (std::round(value / step) + static_cast<float>(direction)) * step; }

// Rounds instead of cutting off, so a float a hair under 0.7 still reads 70% and not 69%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// Two decimals, so 1.5 reads "1.50x"; snprintf cuts anything longer than 15 characters to fit the
// buffer.
std::string times(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2fx", static_cast<double>(v));
  return buf;
}

const char* onOff(bool on) { return on ? "ON" : "OFF"; }
}  // namespace

// The frame test covers the moment just after the key closed the panel: openCount_ may be back at
// 0, yet code that asks later in the same frame must not act on the same key release.
bool SettingsPanel::ownsBackKey() { return openCount_ > 0 || backKeyFrame_ == gr::Time::frameCount; }

bool SettingsPanel::isOpen() const { return open_; }

// A panel disabled while open never reaches close(), so it is counted out here; otherwise
// openCount_ would stay above 0 and ownsBackKey() would stay true.
void SettingsPanel::OnDisable() {
  setOpen(false);
  Ace::OnDisable();
}

// Counts changes of state, not calls: close() followed by OnDisable() takes one off openCount_,
// not two.
void SettingsPanel::setOpen(bool on) {
  if (on == open_) return;
  open_ = on;
  openCount_ += on ? 1 : -1;
}

void SettingsPanel::open() {
  // Leaves before ReturnTo is hidden, so a missing Panel does not leave the player with neither
  // screen.
  if (!Panel) return gr::Log::error("SettingsPanel on '" + gameObject()->name + "': Panel is not set; the settings cannot show");
  refresh();
  // close() does not hide the question, so one left showing from the last time is put away here.
  if (Confirm) Confirm->SetActive(false);
  if (ReturnTo) ReturnTo->SetActive(false);
  Panel->SetActive(true);
  setOpen(true);
}

void SettingsPanel::close() {
  // Without this test, closing a panel that is not open would switch ReturnTo on and bring up a
  // screen nobody left.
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
  // Marked before close() lowers openCount_, so ownsBackKey() has no gap between the two.
  backKeyFrame_ = gr::Time::frameCount;
  if (Confirm && Confirm->activeSelf())
    Confirm->SetActive(false);
  else
    close();
}

void SettingsPanel::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  const std::string c = sender.toString();
  // The one command obeyed while the panel is closed; the test below drops the rest.
  if (c == "OpenSettings") return open();
  if (!open_) return;
  if (c == "SettingsClose") {
    close();
  } else if (c == "SettingsAimLess" || c == "SettingsAimMore") {
    // With a step of 0.1, a value of 0.52 counts as 5 steps: More gives 0.6 and Less gives 0.4.
    GameSettings::setAimSensitivity(stepped(GameSettings::aimSensitivity(), kSensitivityStep, c == "SettingsAimMore" ? 1 : -1));
  } else if (c == "SettingsMusicLess" || c == "SettingsMusicMore") {
    GameSettings::setMusicVolume(stepped(GameSettings::musicVolume(), kVolumeStep, c == "SettingsMusicMore" ? 1 : -1));
  } else if (c == "SettingsEffectsLess" || c == "SettingsEffectsMore") {
    GameSettings::setEffectsVolume(stepped(GameSettings::effectsVolume(), kVolumeStep, c == "SettingsEffectsMore" ? 1 : -1));
  } else if (c == "SettingsVibration") {
    GameSettings::setVibration(!GameSettings::vibration());
  } else if (c == "SettingsLeftHanded") {
    GameSettings::setLeftHanded(!GameSettings::leftHanded());
  } else if (c == "SettingsGraphics") {
    // Goes round the three values: 0, 1, 2, then 0 again.
    GameSettings::setGraphics(static_cast<GameSettings::Graphics>((GameSettings::graphics() + 1) % 3));
  } else if (c == "SettingsReset") {
    // Erases nothing yet: it brings up the question, which SettingsKeep dismisses and
    // SettingsErase answers.
    if (Confirm) Confirm->SetActive(true);
  } else if (c == "SettingsKeep") {
    if (Confirm) Confirm->SetActive(false);
  } else if (c == "SettingsErase") {
    GameSettings::resetProgress();
    close();
    // Every screen shows the erased progress afresh: the menu from its start.
    LoadScene("MainMenu");
    return;
  } else {
    // An unknown command changed nothing, so the labels need no refresh.
    return;
  }
  // The labels are filled from GameSettings again, not from the values just passed in, so they
  // show what the settings now hold.
  refresh();
}

void SettingsPanel::refresh() {
  setText(SensitivityText, "SensitivityText", times(GameSettings::aimSensitivity()));
  setText(MusicText, "MusicText", percent(GameSettings::musicVolume()));
  setText(EffectsText, "EffectsText", percent(GameSettings::effectsVolume()));
  setText(VibrationText, "VibrationText", onOff(GameSettings::vibration()));
  std::string g = GameSettings::graphicsName(GameSettings::graphics());
  // The cast to unsigned char matters: toupper is undefined for a negative char.
  for (char& ch : g) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  setText(GraphicsText, "GraphicsText", g);
  setText(LeftHandedText, "LeftHandedText", onOff(GameSettings::leftHanded()));
}

// refresh() runs after nearly every click, so a missing label is logged once per field name:
// insert() reports true only the first time.
void SettingsPanel::setText(gr::Ref<gr::Text>& t, const char* field, const std::string& value) {
  if (t) {
    t->text = value;
  } else if (reported_.insert(field).second) {
    gr::Log::error("SettingsPanel on '" + gameObject()->name + "': " + field + " is not set; that value is not shown");
  }
}

GR_REGISTER(SettingsPanel, [](gr::TypeBuilder<SettingsPanel>& t) {
  t.base<Ace>();
  t.field("Panel", &SettingsPanel::Panel);
  t.field("Confirm", &SettingsPanel::Confirm);
  t.field("ReturnTo", &SettingsPanel::ReturnTo);
  t.field("SensitivityText", &SettingsPanel::SensitivityText);
  t.field("MusicText", &SettingsPanel::MusicText);
  t.field("EffectsText", &SettingsPanel::EffectsText);
  t.field("VibrationText", &SettingsPanel::VibrationText);
  t.field("GraphicsText", &SettingsPanel::GraphicsText);
  t.field("LeftHandedText", &SettingsPanel::LeftHandedText);
  t.method("open", &SettingsPanel::open);
  t.method("close", &SettingsPanel::close);
})
