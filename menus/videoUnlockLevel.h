// The level-unlock video panel: a rewarded video completes the numbered level held in
// "nextLevel" (default "Level_2") with 3 stars and moves "nextLevel" on by one. Its message
// carries the placeholder "#####", replaced by the offered level while the panel shows and put
// back when it closes. Commands: any name containing "watchVideo" asks the ad bridge for a video
// (whether or not the caption says one is ready); "backToLevelSelection" returns to the levels.
#pragma once
#include <optional>
#include <string>

#include "core/RewardedVideoRequester.h"
#include "core/Ace.h"

namespace gr {
class Text;
}

class videoUnlockLevel : public Ace, public RewardedVideoRequester {
 public:
  std::string nextLevel;  // the level offered, read when the panel opens
  gr::Ref<gr::Text> infoText;
  gr::Ref<gr::Text> buttonText;
  gr::Ref<gr::GameObject> LevelSelMenu;

  void OnEnable() override;
  void OnDisable() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void OnVideoWatched();

  // The offer is the level on show; a video pays only while the panel still shows it.
  std::string rewardedVideoOffer() const override;
  void rewardedVideoWatched() override { OnVideoWatched(); }

 private:
  void close();
  // The number of the level offered, when "nextLevel" is a numbered level's key.
  std::optional<int> offeredLevel() const;
  std::string template_, shown_;  // the message before and after the level went in
};
