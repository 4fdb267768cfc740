// The gun selection: browse the guns, see each one's model, stat bars and texts, and choose an
// owned one to play with, or unlock a locked one with coins (after a confirmation) or with
// rewarded videos (a count per gun, seeded once per installation). The gun on display is stored
// under "PlayerIndex", which the level reads to create the player's gun.
//
// Commands (button names): "Select", "backToplayerMenu", "PYes", "PNo", "FreeCoin" (the
// free-coins panel, whose back returns here), "GetCoins" (the same from the not-enough-coins
// popup) and "WatchGunVideo", which asks the ad bridge for a video for the gun on display
// ("RewardWatch" belongs to the gift popup and does nothing here). The channel link pays its
// coins only when the channel page opened.
#pragma once
#include <string>
#include <vector>

#include "core/RewardedVideoRequester.h"
#include "core/Ace.h"
#include "engine/Reflect.h"

namespace gr {
class Text;
class Image;
}  // namespace gr

// One gun of the selection, as the scene describes it.
struct players {
  gr::Ref<gr::GameObject> playerObject;  // the model shown while the gun is on display
  gr::Ref<gr::GameObject> playerInfo;    // its info panel
  int price = 0;                         // whole coins
  std::vector<float> percentage;         // stat bar fills, one per FillImages element
  std::vector<std::string> info;         // texts, one per infoTexts element
};

namespace gr {
template <>
struct FieldCodec<players> {
  static bool read(players& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(players& d, const players& s, const CloneMap& m) {
    d.price = s.price;
    d.percentage = s.percentage;
    d.info = s.info;
    FieldCodec<Ref<GameObject>>::copy(d.playerObject, s.playerObject, m);
    FieldCodec<Ref<GameObject>>::copy(d.playerInfo, s.playerInfo, m);
  }
  static std::string show(const players& v) { return "gun priced " + std::to_string(v.price); }
};
}  // namespace gr

class PlayerSelectionMenu : public Ace, public RewardedVideoRequester {
 public:
  static constexpr int kGuns = 10;  // video counts, ownership keys and rings exist for ten guns

  std::vector<players> AllPlayers;
  int playerIndex = 0;
  gr::Ref<gr::Text> priceText;
  gr::Ref<gr::Text> popUpPriceText;
  std::vector<gr::Ref<gr::Text>> infoTexts;
  std::vector<gr::Ref<gr::Image>> FillImages;
  gr::Ref<gr::Text> selectButtonText;
  gr::Ref<gr::GameObject> SelectionMenu;
  gr::Ref<gr::GameObject> PurchacePopUp;
  gr::Ref<gr::GameObject> InsufficientFundPopUp;
  gr::Ref<gr::GameObject> LevelSelect;
  gr::Ref<gr::GameObject> WatchVideoObj;
  std::vector<gr::Ref<gr::GameObject>> gunSelectionRing = std::vector<gr::Ref<gr::GameObject>>(kGuns);
  static inline gr::Ref<PlayerSelectionMenu> instance;
  GR_STATIC_RESET([] { instance.reset(); });
  gr::Ref<gr::Text> videoad_count_text;
  gr::Ref<gr::GameObject> youTubeBtn;
  gr::Ref<gr::GameObject> FreeCoinObj;  // the free-coins panel ("FreeCurrency")
  // A bought gun is celebrated: the "GunBought" sound, this white sheet flashing and fading, the
  // gun turning once on its stand and the wallet counting down to the new balance.
  gr::Ref<gr::Image> buyFlash;
  static constexpr float kCelebrationSeconds = 0.8f;
  // The lock over each gun's thumbnail, shown while the gun is not owned (by gun index).
  std::vector<gr::Ref<gr::GameObject>> gunLocks;

  void Awake() override;
  void OnEnable() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;

  void OnNext(int index);
  void updateInfo();
  void limitBoundsForIndex();
  void CheckVideoAdCount();
  void OnSelectPress();
  void OnPlayerConfirmation();
  void GetRewardAd();
  void goToYouTubeChannel();
  void openFreeCoins();
  void celebratePurchase(int gun, int32_t balanceBefore);

  // The thumbnails' calls, one per gun (buttons call methods without arguments).
  void OnNext0() { OnNext(0); }
  void OnNext1() { OnNext(1); }
  void OnNext2() { OnNext(2); }
  void OnNext3() { OnNext(3); }
  void OnNext4() { OnNext(4); }
  void OnNext5() { OnNext(5); }
  void OnNext6() { OnNext(6); }
  void OnNext7() { OnNext(7); }
  void OnNext8() { OnNext(8); }
  void OnNext9() { OnNext(9); }
  void previousGun() { OnNext(playerIndex - 1 < 0 ? static_cast<int>(AllPlayers.size()) - 1 : playerIndex - 1); }
  void nextGun() { OnNext(playerIndex + 1 >= static_cast<int>(AllPlayers.size()) ? 0 : playerIndex + 1); }

  // The video offer is the gun on display, while it still needs videos.
  std::string rewardedVideoOffer() const override;
  void rewardedVideoWatched() override { GetRewardAd(); }

  // Whether gun i is owned.
  static bool owned(int gun);
  // The first run's video counts, stored once ("firstRun" guards them).
  static void seedVideoCounts();
};
