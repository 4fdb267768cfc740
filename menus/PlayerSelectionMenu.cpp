#include "menus/PlayerSelectionMenu.h"

#include <nlohmann/json.hpp>

#include "ads/ExternalPromoHandling.h"
#include "core/AceHelper.h"
#include "core/Commands.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Transform.h"
#include "engine/ValueTween.h"
#include "engine/ui/Graphic.h"
#include "hud/TotalCurrency.h"
#include "menus/Menus.h"

using namespace gr;

namespace gr {
// Reads one gun from its JSON object. Fields are read in a fixed order and the first bad one ends
// the reading, with its name put before the error text, so members read earlier may already have
// changed when this returns false.
bool FieldCodec<players>::read(players& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = "expected {\"playerObject\": path, \"playerInfo\": path, \"price\": coins, \"percentage\": [...], \"info\": [...]}";
    return false;
  }
  std::string e;
  auto field = [&](const char* name, auto& member) {
    // A missing key is no error: the member keeps the value it had.
    if (!j.contains(name)) return true;
    using F = std::decay_t<decltype(member)>;
    if (FieldCodec<F>::read(member, j[name], ctx, e)) return true;
    err = std::string(name) + ": " + e;
    return false;
  };
  if (!field("playerObject", v.playerObject) || !field("playerInfo", v.playerInfo) || !field("price", v.price) ||
      !field("percentage", v.percentage) || !field("info", v.info))
    return false;
  // A negative price would pay the player: at -50 the purchase would pass the balance check and
  // coins - price would add 50.
  if (v.price < 0) {
    err = "price: a price is a number of coins, not " + std::to_string(v.price);
    return false;
  }
  return true;
}
}  // namespace gr

namespace {
void setActive(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}
// The first opening of a popup activates it; later openings toggle its slide.
void openPopup(const Ref<GameObject>& popup, const char* field, const char* group) {
  Menus::openOrToggle(popup, std::string("PlayerSelectionMenu: ") + field, group);
}
}  // namespace

// Just a stored 1 means owned; a gun without a saved entry reads as 0 and is locked.
bool PlayerSelectionMenu::owned(int gun) { return PlayerPrefs::GetInt(PrefKeys::PurchaseStatus(gun), 0) == 1; }

// Gives gun 0 no videos and each later gun one more than its index: gun 1 needs 2, gun 9 needs 10.
// Once the firstRun key exists nothing is written, so counts already worked down are not reset.
// The key is set last, after all the counts.
void PlayerSelectionMenu::seedVideoCounts() {
  if (PlayerPrefs::HasKey(PrefKeys::firstRun)) return;
  for (int i = 0; i < kGuns; ++i) PlayerPrefs::SetInt(PrefKeys::TrainVideoCount(i), i == 0 ? 0 : i + 1);
  PlayerPrefs::SetInt(PrefKeys::firstRun, 1);
}

void PlayerSelectionMenu::Awake() {
  instance = this;
  if (PlayerPrefs::GetInt(PrefKeys::isYoutubeChannelSubscribed, 0) != 0) setActive(youTubeBtn, false);
  // The counts are seeded before CheckVideoAdCount, which may put one of them in its caption.
  seedVideoCounts();
  CheckVideoAdCount();
}

// Goes back to the first gun and closes both popups. It neither draws the gun nor stores
// PlayerIndex; that is left to updateInfo.
void PlayerSelectionMenu::OnEnable() {
  Ace::OnEnable();
  playerIndex = 0;
  PlayerPrefs::SetInt(PrefKeys::PurchaseStatus(0), 1);  // the first gun is always owned
  setActive(PurchacePopUp, false);
  setActive(InsufficientFundPopUp, false);
  setActive(SelectionMenu, true);
}

void PlayerSelectionMenu::OnButtonClick(const Variant& sender, const EventArgs*) {
  const std::string name = sender.toString();
  if (name == Commands::Select) {
    OnSelectPress();
  } else if (name == Commands::backToplayerMenu) {
    Menus::raiseGroup(TweenGroups::PlayerSelection);
    Menus::raiseGroup(TweenGroups::PlayerSelectInfficient);
  } else if (name == Commands::PYes) {
    OnPlayerConfirmation();
    Menus::raiseGroup(TweenGroups::PlayerSelectBuy);
    Menus::raiseGroup(TweenGroups::PlayerSelection);
  } else if (name == Commands::PNo) {
    Menus::raiseGroup(TweenGroups::PlayerSelectBuy);
    Menus::raiseGroup(TweenGroups::PlayerSelection);
  } else if (name == Commands::FreeCoin) {
    Menus::raiseGroup(TweenGroups::PlayerSelection);
    openFreeCoins();
  } else if (name == Commands::GetCoins) {
    Menus::raiseGroup(TweenGroups::PlayerSelectInfficient);
    openFreeCoins();
  } else if (name == Commands::WatchGunVideo) {
    if (!rewardedVideoOffer().empty()) ShowVideoReWard();
  }
}

// The free-coins panel over the gun selection (which has slid away); its back returns here with
// the same gun on display. The gun stage hides meanwhile, as it does for the level selection.
void PlayerSelectionMenu::openFreeCoins() {
  Menus::currentMenu = MenuStates::FreeCoinsScene;
  Menus::previousMenu = MenuStates::PlaySelections;
  if (ExternalPromoHandling* promo = ExternalPromoHandling::instance) setActive(promo->Camera2d, false);
  Menus::openOrToggle(FreeCoinObj, "PlayerSelectionMenu: FreeCoinObj", "FreeCurrency");
}

// Wraps the index around the list and hides every gun: with 5 guns, 5 becomes 0 and -1 becomes 4.
// Hiding them all lets updateInfo show one without knowing which was visible before. An empty list
// has no valid index, so updateInfo tests for that before it uses the index.
void PlayerSelectionMenu::limitBoundsForIndex() {
  const int n = static_cast<int>(AllPlayers.size());
  if (playerIndex > n - 1)
    playerIndex = 0;
  else if (playerIndex < 0)
    playerIndex = n - 1;
  for (players& p : AllPlayers) {
    setActive(p.playerObject, false);
    setActive(p.playerInfo, false);
  }
}

void PlayerSelectionMenu::updateInfo() {
  // The panel stays active between openings (its slide hides it), so the first gun is made owned
  // again here too: a cleared save never leaves the player without a gun.
  if (!owned(0)) PlayerPrefs::SetInt(PrefKeys::PurchaseStatus(0), 1);
  limitBoundsForIndex();
  // Each thumbnail shows its lock while its gun is not owned.
  for (size_t k = 0; k < gunLocks.size(); ++k)
    if (gunLocks[k]) gunLocks[k]->SetActive(!owned(static_cast<int>(k)));
  if (AllPlayers.empty()) return Log::error("PlayerSelectionMenu on '" + gameObject()->name + "': AllPlayers is empty");
  const players& g = AllPlayers[static_cast<size_t>(playerIndex)];
  const std::string price = std::to_string(g.price);
  if (priceText) priceText->text = price;
  if (popUpPriceText) popUpPriceText->text = "Do you want to purchace this for " + price + "?";
  const std::string where = "PlayerSelectionMenu on '" + gameObject()->name + "', gun " + std::to_string(playerIndex);
  bool complete = true;
  for (size_t k = 0; k < infoTexts.size() && complete; ++k) {
    if (k >= g.info.size()) {
      Log::error(where + ": info has " + std::to_string(g.info.size()) + " texts for " + std::to_string(infoTexts.size()) + " infoTexts");
      complete = false;
    } else if (infoTexts[k]) {
      infoTexts[k]->text = g.info[k];
    }
  }
  for (size_t k = 0; k < FillImages.size() && complete; ++k) {
    if (k >= g.percentage.size()) {
      Log::error(where + ": percentage has " + std::to_string(g.percentage.size()) + " values for " +
                 std::to_string(FillImages.size()) + " FillImages");
      complete = false;
    } else if (FillImages[k]) {
      FillImages[k]->fillAmount = g.percentage[k];
    }
  }
  if (complete) {
    if (owned(playerIndex)) {
      if (selectButtonText) selectButtonText->text = "select";
      if (priceText) priceText->text = "Purchased";
    } else if (selectButtonText) {
      selectButtonText->text = "buy";
    }
    setActive(g.playerObject, true);
    setActive(g.playerInfo, true);
  }
  PlayerPrefs::SetInt(PrefKeys::PlayerIndex, playerIndex);
}

// Shows the gun with this index. The ring is set by comparing each position with the index:
// OnNext(3) lights ring 3 and turns the others off. The loop stops at kGuns and skips positions a
// shorter ring list doesn't have.
void PlayerSelectionMenu::OnNext(int index) {
  playerIndex = index;
  for (int k = 0; k < kGuns; ++k)
    if (static_cast<size_t>(k) < gunSelectionRing.size()) setActive(gunSelectionRing[static_cast<size_t>(k)], k == playerIndex);
  CheckVideoAdCount();
  updateInfo();
}

// Sets the video panel for the gun on display. The first gun needs no videos, so its panel is
// hidden; an index outside the ten guns changes nothing. For gun 3 with its seeded count, the text
// reads "Watch 4 Videos to Unlock!".
void PlayerSelectionMenu::CheckVideoAdCount() {
  if (playerIndex == 0) return setActive(WatchVideoObj, false);
  if (playerIndex < 1 || playerIndex >= kGuns) return;
  if (videoad_count_text)
    videoad_count_text->text =
        "Watch " + std::to_string(PlayerPrefs::GetInt(PrefKeys::TrainVideoCount(playerIndex), 0)) + " Videos to Unlock!";
  // The video panel shows for every locked gun: hidden once, it would leave no way to the
  // video unlock on the way back to a locked gun.
  setActive(WatchVideoObj, !owned(playerIndex));
  // After a video unlock this turns the caption from "buy" to "select". updateInfo does not call
  // back into this method, so the two cannot loop.
  if (owned(playerIndex)) updateInfo();
}

void PlayerSelectionMenu::OnSelectPress() {
  const std::string caption = selectButtonText ? selectButtonText->text : "";
  // The caption, not the command, decides, by substring as the rules ask ("select", "buy").
  if (caption.find("select") != std::string::npos) {
    if (ExternalPromoHandling* promo = ExternalPromoHandling::instance)
      if (GameObject* cam = promo->Camera2d.get()) cam->SetActive(false);
    // Like the popups: the first opening activates the level panel, later ones toggle it.
    if (LevelSelect && LevelSelect->activeSelf()) Menus::raiseGroup(TweenGroups::LevelSelection);
    Menus::raiseGroup(TweenGroups::PlayerSelection);
    Menus::currentMenu = MenuStates::LevelSelection;
    Menus::previousMenu = MenuStates::PlaySelections;
    setActive(LevelSelect, true);
  }
  if (caption.find("buy") != std::string::npos && !AllPlayers.empty()) {
    const int p = AllPlayers[static_cast<size_t>(playerIndex)].price;
    const int c = TotalCurrency::Static ? TotalCurrency::Static->getCurrencyCount() : PlayerPrefs::GetInt(PrefKeys::TotalCurrency, 0);
    if (c >= p)
      openPopup(PurchacePopUp, "PurchacePopUp", TweenGroups::PlayerSelectBuy);
    else
      openPopup(InsufficientFundPopUp, "InsufficientFundPopUp", TweenGroups::PlayerSelectInfficient);
    Menus::raiseGroup(TweenGroups::PlayerSelection);
  }
}

void PlayerSelectionMenu::OnPlayerConfirmation() {
  if (AllPlayers.empty() || playerIndex < 0 || playerIndex >= static_cast<int>(AllPlayers.size())) return;
  const int price = AllPlayers[static_cast<size_t>(playerIndex)].price;
  const std::string ownKey = PrefKeys::PurchaseStatus(playerIndex);
  // The coins and the gun are saved together: the balance is checked, lowered and the gun marked
  // owned in one transaction, so a second confirmation or a balance spent meanwhile takes nothing.
  int32_t before = 0;
  bool bought = false;
  if (!owned(playerIndex)) {
    bought = PlayerPrefs::UpdateIntWith(
        PrefKeys::TotalCurrency, 0,
        [price, &before](int coins) -> std::optional<int> {
          before = coins;
          if (coins < price) return std::nullopt;
          return coins - price;
        },
        {{ownKey, 1}});
    if (!bought) Log::info("The gun " + std::to_string(playerIndex) + " was not bought: not enough coins");
  }
  if (bought)
    celebratePurchase(playerIndex, before);
  else if (TotalCurrency* wallet = TotalCurrency::Static.get())
    wallet->UpdateCurrency();
  updateInfo();
  CheckVideoAdCount();  // a bought gun needs no videos
}

void PlayerSelectionMenu::celebratePurchase(int gun, int32_t balanceBefore) {
  PlayerSingleShotSound(Sounds::GunBought);
  if (Image* flash = buyFlash.get()) {
    flash->gameObject()->SetActive(true);
    flash->CrossFadeAlpha(1, 0, true);
    flash->CrossFadeAlpha(0, kCelebrationSeconds, true);
  }
  if (gun >= 0 && gun < static_cast<int>(AllPlayers.size()))
    if (GameObject* model = AllPlayers[static_cast<size_t>(gun)].playerObject.get()) {
      // Once round on top of the turntable's own slow turn, easing out.
      Transform& t = model->transform();
      const Vec3 start = t.localEulerAngles();
      ValueTween::Start(model, 0, 1, kCelebrationSeconds, 0, [&t, start](float k) {
        const float eased = 1 - (1 - k) * (1 - k);
        t.setLocalEulerAngles(Vec3(start.x, start.y + 360.0f * eased, start.z));
      });
    }
  if (TotalCurrency* wallet = TotalCurrency::Static.get()) wallet->countFrom(balanceBefore, kCelebrationSeconds);
}

// Names the offer by the gun's index as text. An empty text means no offer, which the
// "WatchGunVideo" command tests before asking for a video.
std::string PlayerSelectionMenu::rewardedVideoOffer() const {
  if (playerIndex < 1 || playerIndex >= kGuns || owned(playerIndex)) return "";
  return std::to_string(playerIndex);
}

// Counts one watched video for the gun on display. Gun 1 starts at 2: the first video leaves 1,
// the second leaves 0, which is below 1 and marks it owned. The first gun is kept out of the
// unlock because it doesn't depend on videos.
void PlayerSelectionMenu::GetRewardAd() {
  if (playerIndex < 0 || playerIndex >= kGuns) return;
  const int left = PlayerPrefs::AddInt(PrefKeys::TrainVideoCount(playerIndex), -1);
  if (playerIndex >= 1 && left < 1) PlayerPrefs::SetInt(PrefKeys::PurchaseStatus(playerIndex), 1);
  CheckVideoAdCount();
}

void PlayerSelectionMenu::goToYouTubeChannel() {
  if (PlayerPrefs::GetInt(PrefKeys::isYoutubeChannelSubscribed, 0) != 0) return setActive(youTubeBtn, false);
  // Paid only for a channel page that really opened; otherwise the player reads why and the
  // link stays for another try.
  if (!AceHelper::openLink(Settings::get("VideoChannelUrl"))) return;
  // The flag and the coins are saved together, so the grant is paid once.
  PlayerPrefs::UpdateIntWith(
      PrefKeys::TotalCurrency, 0,
      [](int coins) -> std::optional<int> { return static_cast<int>(std::min<int64_t>(int64_t{coins} + 100000, INT32_MAX)); },
      {{PrefKeys::isYoutubeChannelSubscribed, 1}});
  if (TotalCurrency* wallet = TotalCurrency::Static.get()) wallet->UpdateCurrency();
  setActive(youTubeBtn, false);
}

GR_REGISTER(PlayerSelectionMenu, [](TypeBuilder<PlayerSelectionMenu>& t) {
  using M = PlayerSelectionMenu;
  t.base<Ace>();
  GR_FIELDS(t, AllPlayers, playerIndex, priceText, popUpPriceText, infoTexts, FillImages, selectButtonText, SelectionMenu,
            PurchacePopUp, InsufficientFundPopUp, LevelSelect, WatchVideoObj, gunSelectionRing, videoad_count_text, youTubeBtn,
            FreeCoinObj, buyFlash, gunLocks);
  t.method("updateInfo", &M::updateInfo);
  t.method("goToYouTubeChannel", &M::goToYouTubeChannel);
  t.method("previousGun", &M::previousGun);
  t.method("nextGun", &M::nextGun);
  t.method("OnNext0", &M::OnNext0);
  t.method("OnNext1", &M::OnNext1);
  t.method("OnNext2", &M::OnNext2);
  t.method("OnNext3", &M::OnNext3);
  t.method("OnNext4", &M::OnNext4);
  t.method("OnNext5", &M::OnNext5);
  t.method("OnNext6", &M::OnNext6);
  t.method("OnNext7", &M::OnNext7);
  t.method("OnNext8", &M::OnNext8);
  t.method("OnNext9", &M::OnNext9);
})
