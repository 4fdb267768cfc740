// The SETTINGS panel, the same on the main menu and on a level's pause panel: aim sensitivity
// (0.5x to 2x), music and effects volumes, vibration, graphics (Auto, Low, High), the
// left-handed layout and "Reset progress" behind a confirmation. Every change applies at once
// and is saved (core/GameSettings.h). Its buttons' names are its commands:
//   "OpenSettings" opens it (hiding `ReturnTo`, the panel it was opened from, if set), "SettingsDone"
//   or the back key closes it (showing `ReturnTo` again); "SettingsAimLess" / "SettingsAimMore",
//   "SettingsMusicLess" / "SettingsMusicMore", "SettingsEffectsLess" / "SettingsEffectsMore" step
//   a value; "SettingsVibration" and "SettingsLeftHanded" switch; "SettingsGraphics" goes Auto ->
//   Low -> High -> Auto; "SettingsReset" asks, "SettingsKeep" keeps, "SettingsErase"
//   erases the progress and opens the main menu afresh. (A button's own action runs for every
//   pressed name that contains its name, so no name here holds another button's name.)
// While it is open it owns the back key: the menu's and the level's back handling leave it be.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "core/Ace.h"
#include "engine/StaticResets.h"

namespace gr {
class Text;
}

class SettingsPanel : public Ace {
 public:
  gr::Ref<gr::GameObject> Panel;     // the panel itself, inactive in the scene
  gr::Ref<gr::GameObject> Confirm;   // the reset's question, inactive in the scene
  gr::Ref<gr::GameObject> ReturnTo;  // hidden while the panel shows (the pause panel); optional
  gr::Ref<gr::Text> SensitivityText;
  gr::Ref<gr::Text> MusicText;
  gr::Ref<gr::Text> EffectsText;
  gr::Ref<gr::Text> VibrationText;
  gr::Ref<gr::Text> GraphicsText;
  gr::Ref<gr::Text> LeftHandedText;

  static constexpr float kSensitivityStep = 0.25f;
  static constexpr float kVolumeStep = 0.1f;

  void OnDisable() override;
  void Update() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void open();
  void close();
  bool isOpen() const;
  // Shows every value as it is stored.
  void refresh();

  // True while a settings panel is open, and in the frame the back key's release closed one.
  static bool ownsBackKey();

 private:
  static inline int openCount_ = 0;
  static inline uint64_t backKeyFrame_ = UINT64_MAX;
  GR_STATIC_RESET([] {
    openCount_ = 0;
    backKeyFrame_ = UINT64_MAX;
  });
  bool open_ = false;
  void setOpen(bool on);
  void setText(gr::Ref<gr::Text>& t, const char* field, const std::string& value);
  std::set<std::string> reported_;
};
