// The gun selection on the game's own main menu: buying after the confirmation (coins and gun
// saved together), the not-enough-coins popup, the video unlock paid to the gun that asked, the
// first gun always owned, the channel link paid once, and a scene whose gun lacks its texts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "GameTest.h"
#include "core/AceEvents.h"
#include "core/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/ads/HouseAds.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "hud/TotalCurrency.h"
#include "menus/GunStageFit.h"
#include "menus/PlayerSelectionMenu.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ModelRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/Input.h"

using namespace gr;

namespace {
const std::string kPanel = "Canvas/PlayerSelectionPanel";

class GunSelection : public grtest::GameTest {
 protected:
  void openGuns(int coins = 0) {
    PlayerPrefs::SetInt(PrefKeys::TotalCurrency, coins);
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1);
    press("Canvas/MainMenuPanel/Play");
    seconds(0.6);
    guns = PlayerSelectionMenu::instance.get();
    ASSERT_NE(guns, nullptr);
  }
  void browse(int gun) {
    press(kPanel + "/Thumb" + std::to_string(gun));
    seconds(0.3);
  }
  void tap(const std::string& path) {
    press(path);
    seconds(0.6);
  }
  std::string textOf(const std::string& path) { return get<Text>(path)->text; }
  bool active(const std::string& path) { return find(path)->activeInHierarchy(); }
  int coins() { return PlayerPrefs::GetInt(PrefKeys::TotalCurrency, 0); }
  PlayerSelectionMenu* guns = nullptr;
};
}  // namespace

TEST_F(GunSelection, SelectOnALockedGunAsksToConfirmWhenTheCoinsCoverItAndSaysSoWhenNot) {
  struct Case {
    int coins;
    const char* popup;
    const char* other;
  } cases[] = {{300, "Canvas/PurchacePopUp", "Canvas/InsufficientFundPopUp"},
               {299, "Canvas/InsufficientFundPopUp", "Canvas/PurchacePopUp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    openGuns(c.coins);
    browse(1);  // the revolver, 300 coins
    EXPECT_EQ(textOf(kPanel + "/Select/Label"), "buy");
    EXPECT_EQ(textOf(kPanel + "/PricePlate/Price"), "300");
    tap(kPanel + "/Select");
    EXPECT_TRUE(active(c.popup));
    EXPECT_FALSE(active(c.other));
    EXPECT_FALSE(active("Canvas/LevelSelectionPanel")) << "a locked gun never leads to the levels";
    EXPECT_EQ(coins(), c.coins);
  }
}

TEST_F(GunSelection, ConfirmingTakesThePriceOnceAndTheGunIsOwnedForGood) {
  openGuns(1000);
  browse(1);
  tap(kPanel + "/Select");
  EXPECT_EQ(textOf("Canvas/PurchacePopUp/Box/Question"), "Do you want to purchace this for 300?");
  tap("Canvas/PurchacePopUp/Box/PYes");
  seconds(0.3);  // the wallet has counted down
  EXPECT_EQ(coins(), 700);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PurchaseStatus(1)), 1);
  EXPECT_EQ(textOf(kPanel + "/Select/Label"), "select");
  EXPECT_EQ(textOf(kPanel + "/PricePlate/Price"), "Purchased");
  EXPECT_EQ(textOf("Canvas/TopBar/Coins/Amount"), "700");
  EXPECT_FALSE(active(kPanel + "/VideoPanel")) << "a bought gun needs no videos";
  // A second confirmation (a double tap) takes nothing more.
  guns->OnPlayerConfirmation();
  EXPECT_EQ(coins(), 700);
  // Coins spent elsewhere after the popup opened: the confirmation buys nothing.
  browse(3);  // the shotgun, 1000 coins
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 999);
  guns->OnPlayerConfirmation();
  EXPECT_EQ(coins(), 999);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PurchaseStatus(3)), 0);
  EXPECT_EQ(textOf(kPanel + "/Select/Label"), "buy");
  // The owned gun is the one the level will create.
  browse(1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PlayerIndex), 1);
  tap(kPanel + "/Select");
  EXPECT_TRUE(active("Canvas/LevelSelectionPanel"));
}

TEST_F(GunSelection, BuyingAGunCelebratesItWithASoundAFlashATurnAndTheCoinsCountingDown) {
  openGuns(1000);
  browse(1);
  tap(kPanel + "/Select");
  std::vector<std::string> sounds;
  AceEvents::PlaySingleShotSound.add(&sounds, 0, [&](const Variant& s, const EventArgs*) { sounds.push_back(s.toString()); });
  GameObject* model = guns->AllPlayers[1].playerObject.get();
  ASSERT_NE(model, nullptr);
  const float yaw = model->transform().localEulerAngles().y;
  press("Canvas/PurchacePopUp/Box/PYes");
  frames(1);
  AceEvents::PlaySingleShotSound.remove(&sounds, 0);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "GunBought"), 1);
  auto* flash = get<Image>("Canvas/BuyFlash");
  ASSERT_NE(flash, nullptr);
  EXPECT_TRUE(flash->gameObject()->activeInHierarchy());
  EXPECT_GT(flash->displayedAlpha(), 0.5f);
  seconds(0.35);
  const int shown = std::stoi(textOf("Canvas/TopBar/Coins/Amount"));
  EXPECT_LT(shown, 1000);
  EXPECT_GT(shown, 700) << "the wallet counts down, not jumps";
  EXPECT_GT(std::abs(model->transform().localEulerAngles().y - yaw), 20.0f) << "the gun turns on its stand";
  seconds(0.6);
  EXPECT_EQ(textOf("Canvas/TopBar/Coins/Amount"), "700");
  EXPECT_LT(flash->displayedAlpha(), 0.05f);
  EXPECT_NEAR(std::remainder(model->transform().localEulerAngles().y - yaw, 360.0f), 0.0f, 0.5f) << "once round";
}

TEST_F(GunSelection, TheThirdGunIsOwnedAfterThreeWatchedVideosAndAClosedOneCountsNothing) {
  openGuns();
  EXPECT_EQ(PlayerPrefs::GetInt("Train10_video_count"), 10);
  browse(2);
  EXPECT_TRUE(active(kPanel + "/VideoPanel"));
  EXPECT_EQ(textOf(kPanel + "/VideoPanel/Count"), "Watch 3 Videos to Unlock!");
  HouseAds::script({"ready", "closed early"});
  tap(kPanel + "/VideoPanel/WatchGunVideo");
  EXPECT_EQ(PlayerPrefs::GetInt("Train3_video_count"), 3);
  for (int left = 2; left >= 0; --left) {
    HouseAds::script({"ready", "watched"});
    tap(kPanel + "/VideoPanel/WatchGunVideo");
    EXPECT_EQ(PlayerPrefs::GetInt("Train3_video_count"), left);
  }
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PurchaseStatus(2)), 1);
  EXPECT_FALSE(active(kPanel + "/VideoPanel"));
  EXPECT_EQ(textOf(kPanel + "/Select/Label"), "select");
  // No offer once owned: a further video is not even asked for.
  guns->OnButtonClick(Variant(std::string("WatchGunVideo")), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("Train3_video_count"), 0);
  // The first gun has no video panel; the ring follows the gun on display.
  browse(0);
  EXPECT_FALSE(active(kPanel + "/VideoPanel"));
  EXPECT_TRUE(active(kPanel + "/Thumb0/Ring"));
  EXPECT_FALSE(active(kPanel + "/Thumb2/Ring"));
}

TEST_F(GunSelection, AVideoForOneGunPaysNothingWhenThePlayerBrowsedOnBeforeItEnded) {
  HouseAds::setInstant(false);
  openGuns();
  browse(4);
  tap(kPanel + "/VideoPanel/WatchGunVideo");
  browse(5);
  seconds(6);
  EXPECT_EQ(PlayerPrefs::GetInt("Train5_video_count"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Train6_video_count"), 6);
}

TEST_F(GunSelection, OpeningShowsTheFirstGunOwnedEvenAfterTheSaveWasCleared) {
  openGuns();
  browse(4);
  PlayerPrefs::DeleteAll();
  tap(kPanel + "/PlayerSelectionBack");
  tap("Canvas/MainMenuPanel/Play");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PurchaseStatus(0)), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PlayerIndex, -1), 4) << "the panel reopens on the gun last shown";
  browse(0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PlayerIndex, -1), 0);
  EXPECT_EQ(textOf(kPanel + "/Select/Label"), "select");
  EXPECT_TRUE(active("GunStage/Turntable/Gun0"));
  EXPECT_FALSE(active("GunStage/Turntable/Gun4"));
}

// Without a browser to open the channel page there is nothing to pay for: the player reads why
// and the link stays for another try.
TEST_F(GunSelection, TheChannelLinkPaysNothingWhenThePageCouldNotOpen) {
  Settings::set("VideoChannelUrl", "");  // refused by the link opener, as a missing browser fails
  openGuns(50);
  tap(kPanel + "/ChannelLink");
  EXPECT_EQ(coins(), 50);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::isYoutubeChannelSubscribed, 0), 0);
  EXPECT_TRUE(active(kPanel + "/ChannelLink"));
  EXPECT_TRUE(active("Canvas/Notice/Plate"));
  EXPECT_EQ(textOf("Canvas/Notice/Plate/Label"), "Couldn't open the browser");
  Settings::reload();
}

TEST_F(GunSelection, TheChannelLinkPaysOnceAndStaysHiddenOnLaterRuns) {
  openGuns(50);
  tap(kPanel + "/ChannelLink");
  EXPECT_EQ(coins(), 100050);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(active(kPanel + "/ChannelLink"));
  guns->goToYouTubeChannel();
  EXPECT_EQ(coins(), 100050);
  openGuns(coins());
  EXPECT_FALSE(active(kPanel + "/ChannelLink"));
}

TEST_F(GunSelection, AGunWithFewerTextsThanTheScreenIsAnErrorNamingTheGun) {
  openGuns();
  guns->AllPlayers[3].info.resize(1);
  browse(3);
  EXPECT_TRUE(Log::contains("gun 3: info has 1 texts for 2 infoTexts", LogLevel::Error));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PlayerIndex), 3);
}

// The store on the same menu: an upgrade takes its cost and rises a level in one save, shows the
// next cost, says so when the coins fall short, and hides its buy button once complete.
TEST_F(GunSelection, AnUpgradeRisesALevelForItsCostUntilItIsComplete) {
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 1400);
  ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
  seconds(1);
  tap("Canvas/MainMenuPanel/Store");
  const std::string row = "Canvas/StorePanel/Box/BulletUpgrade";
  EXPECT_EQ(textOf(row + "/BuyBulletUpgrade/Cost"), "500");
  tap(row + "/BuyBulletUpgrade");
  EXPECT_EQ(coins(), 900);
  EXPECT_EQ(PlayerPrefs::GetInt("BulletUpgrade"), 1);
  EXPECT_EQ(textOf(row + "/BuyBulletUpgrade/Cost"), "1000");
  EXPECT_FLOAT_EQ(get<Image>(row + "/Bar/Fill")->fillAmount, 0.2f);
  tap(row + "/BuyBulletUpgrade");  // 1000 > 900
  EXPECT_EQ(coins(), 900);
  EXPECT_EQ(PlayerPrefs::GetInt("BulletUpgrade"), 1);
  EXPECT_TRUE(active("Canvas/StoreInsufficientPopUp"));
  tap("Canvas/StoreInsufficientPopUp/Box/ok");
  PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 100000);
  for (int i = 0; i < 4; ++i) tap(row + "/BuyBulletUpgrade");
  EXPECT_EQ(PlayerPrefs::GetInt("BulletUpgrade"), 5);
  EXPECT_EQ(coins(), 100000 - 1000 - 2000 - 4000 - 8000);
  EXPECT_FALSE(active(row + "/BuyBulletUpgrade"));
  EXPECT_EQ(textOf(row + "/Gives"), "Complete!");
  EXPECT_EQ(PlayerPrefs::GetInt("TimeUpgrade"), 0) << "each upgrade keeps its own level";
}

// Free coins, from the free-coins panel and from the gift popup (GIFT, then WATCH): each video
// watched to its end pays 5000 once; one closed early pays nothing.
TEST_F(GunSelection, AWatchedVideoForFreeCoinsOrTheGiftPaysFiveThousandOnce) {
  struct Source {
    const char* what;
    std::vector<std::string> open;
    std::string watch;
  } sources[] = {{"the free-coins panel", {"Canvas/MainMenuPanel/FreeCoins"}, "Canvas/FreeCoinsPanel/Box/Video/WatchCoinsVideo"},
                 {"the gift", {}, "Canvas/RewardPopUp/RewardPopUpPanel/RewardWatch"}};
  for (const Source& src : sources) {
    SCOPED_TRACE(src.what);
    PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 10);
    ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
    seconds(1);
    for (const std::string& o : src.open) tap(o);
    for (const char* result : {"watched", "closed early", "watched"}) {
      if (src.open.empty()) tap("Canvas/MainMenuPanel/BTN_FreeCoins");
      HouseAds::script({"ready", result});
      tap(src.watch);
    }
    EXPECT_EQ(coins(), 10010) << "two watched, one closed early";
    EXPECT_EQ(textOf("Canvas/TopBar/Coins/Amount"), "10010");
    EXPECT_FALSE(active("Canvas/RewardPopUp"));
  }
}

// The player buys, and the program dies before the next frame (a crash, the phone killing the
// game): the save on disk holds the purchase whole, coins taken and the gun or upgrade owned.
TEST_F(GunSelection, AProgramKilledRightAfterABuyKeepsTheCoinsAndThePurchaseTogether) {
  struct Case {
    const char* what;
    std::vector<std::string> taps;  // the last one buys
    int price;
    std::string key;
    int value;
  } cases[] = {
      {"a gun", {"Canvas/MainMenuPanel/Play", kPanel + "/Thumb1", kPanel + "/Select", "Canvas/PurchacePopUp/Box/PYes"}, 300,
       PrefKeys::PurchaseStatus(1), 1},
      {"an upgrade", {"Canvas/MainMenuPanel/Store", "Canvas/StorePanel/Box/TimeUpgrade/BuyTimeUpgrade"}, 500, "TimeUpgrade", 1},
  };
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("glassrange-killed-buy-" + std::to_string(::getpid()) + ".sqlite");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    ASSERT_TRUE(PlayerPrefs::open(file.string()));
    PlayerPrefs::SetInt(PrefKeys::TotalCurrency, 1000);
    PlayerPrefs::close();  // the buyer opens the file itself
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Log::stopCapture();
      if (!PlayerPrefs::open(file.string()) || !engine().loadSceneNow("MainMenu")) _exit(2);
      seconds(1);
      for (size_t i = 0; i < c.taps.size(); ++i) {
        GameObject* g = find(c.taps[i]);
        AceButton* b = g ? g->GetComponent<AceButton>() : nullptr;
        if (!b) _exit(3);
        b->press();
        if (i + 1 == c.taps.size()) raise(SIGKILL);  // the buy's frame never ends
        seconds(0.6);
      }
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the buyer ended otherwise: " << status;
    ASSERT_TRUE(PlayerPrefs::open(file.string()));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalCurrency), 1000 - c.price);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.value);
    PlayerPrefs::close();
    PlayerPrefs::openInMemory();
  }
  std::filesystem::remove(file);
}

// The gun on display turns between the panels: at every angle of its turn, on every screen
// shape, its model stays on the screen, under the title, over the row of guns and clear of the
// plates beside it, and it fills the free space it was given (an upright phone shows it large).
TEST_F(GunSelection, TheGunOnDisplayTurnsInTheFreeSpaceBetweenThePanelsOnEveryScreenShape) {
  struct Shape {
    int w, h;
  };
  const Shape shapes[] = {{1280, 720}, {720, 1280}, {2520, 1080}, {412, 915}, {915, 412}, {960, 720}};
  const std::vector<std::string> plates = {"Info", "PricePlate", "VideoPanel", "ChannelLink", "FreeCoin"};
  for (const Shape sh : shapes) {
    Screen::width = sh.w;
    Screen::height = sh.h;
    openGuns();
    if (HasFatalFailure()) return;
    auto* fit = find("GunStage")->GetComponent<GunStageFit>();
    ASSERT_NE(fit, nullptr);
    Camera* cam = fit->viewCamera.get();
    ASSERT_NE(cam, nullptr);
    for (int g = 0; g < 10; ++g) {
      SCOPED_TRACE(std::to_string(sh.w) + "x" + std::to_string(sh.h) + " gun " + std::to_string(g));
      browse(g);
      seconds(0.5);  // the panel is in place
      GameObject* gun = find("GunStage/Turntable/Gun" + std::to_string(g));
      ASSERT_TRUE(gun->activeInHierarchy());
      Vec3 lo, hi;
      ASSERT_TRUE(gun->GetComponent<ModelRenderer>()->restBounds(lo, hi));
      Transform& table = find("GunStage/Turntable")->transform();
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (int a = 0; a < 24; ++a) {
        table.setLocalRotation(Quat(glm::radians(Vec3(0, 15.0f * a, 0))));
        for (int c = 0; c < 8; ++c) {
          const Vec3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
          const Vec3 p = cam->WorldToScreenPoint(gun->transform().TransformPoint(corner));
          ASSERT_GT(p.z, 0);
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
      }
      EXPECT_GE(x0, 0);
      EXPECT_LE(x1, sh.w);
      const Rect title = get<RectTransform>(kPanel + "/TitlePlate")->screenRect();
      const Rect row = get<RectTransform>(kPanel + "/Thumb0")->screenRect();
      EXPECT_LE(y1, title.y) << "the gun reaches up into the title";
      EXPECT_GE(y0, row.y + row.height) << "the gun reaches down into the row of guns";
      for (const std::string& name : plates) {
        const Rect r = get<RectTransform>(kPanel + "/" + name)->screenRect();
        const bool apart = x1 <= r.x || x0 >= r.x + r.width || y1 <= r.y || y0 >= r.y + r.height;
        EXPECT_TRUE(apart) << "the gun [" << x0 << "," << y0 << " to " << x1 << "," << y1 << "] reaches behind " << name;
      }
      const Rect free = fit->freeSpace();
      EXPECT_TRUE(x1 - x0 >= 0.8f * free.width || y1 - y0 >= 0.8f * free.height)
          << "the gun [" << (x1 - x0) << " x " << (y1 - y0) << "] is small in its free space " << free.width << " x " << free.height;
    }
  }
}

// Each thumbnail names its own gun's picture and each picture's camera frames that gun, whether
// or not anything draws it (headless, the request waits and the numbered circle shows); the lock
// shows on exactly the guns not owned, and goes when one is bought.
TEST_F(GunSelection, EachThumbnailFramesItsOwnGunAndLocksTheGunsNotOwned) {
  openGuns(5000);
  if (HasFatalFailure()) return;
  for (int g = 0; g < 10; ++g) {
    SCOPED_TRACE("gun " + std::to_string(g));
    const std::string i = std::to_string(g);
    auto* shot = get<Image>(kPanel + "/Thumb" + i + "/Model");
    auto* cam = find("GunThumbStudio/Stand" + i + "/Camera")->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(shot->renderTexture, cam->targetTexture);
    EXPECT_EQ(cam->pendingRenders(), 1) << "drawn once, when a renderer takes it";
    EXPECT_NE(Camera::main(), cam);
    // The camera looks at its own gun, from close enough that the model fills the picture.
    GameObject* gun = find("GunThumbStudio/Stand" + i + "/Gun");
    Vec3 lo, hi;
    ASSERT_TRUE(gun->GetComponent<ModelRenderer>()->restBounds(lo, hi));
    const Vec3 mid = gun->transform().TransformPoint((lo + hi) * 0.5f);
    const Vec3 toGun = glm::normalize(mid - cam->transform().position());
    EXPECT_GT(glm::dot(toGun, cam->transform().forward()), 0.999f);
    const float size = glm::length(gun->transform().TransformPoint(hi) - gun->transform().TransformPoint(lo));
    const float seen = 2 * glm::length(mid - cam->transform().position()) * std::tan(glm::radians(cam->fieldOfView) / 2);
    EXPECT_GT(size, 0.7f * seen) << "the gun is small in its picture";
    EXPECT_LE(size, 1.01f * seen) << "the gun is cut off";
    EXPECT_EQ(active(kPanel + "/Thumb" + i + "/Lock"), g != 0);
  }
  browse(1);
  tap(kPanel + "/Select");
  tap("Canvas/PurchacePopUp/Box/PYes");
  EXPECT_FALSE(active(kPanel + "/Thumb1/Lock")) << "a bought gun loses its lock";
  EXPECT_TRUE(active(kPanel + "/Thumb2/Lock"));
}
