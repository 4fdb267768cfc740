// The rate, share, free-coins and more-games popups of the main menu: each command by its
// effects on the saved keys, the panels and the links opened; the download-now reward paid
// once per save; the start routine's first-launch keys, its 5 s wait for the offer button and
// the direct way into the gun selection after a completed level.
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "core/PrefKeys.h"
#include "engine/Platform.h"
#include "engine/PlayerPrefs.h"

using namespace gr;

// The base SetUp runs first, then Http goes offline, so this happens before a test's own menu()
// call. Tests set feed values by writing to ReadXML directly.
class Popups : public grtest::PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    Http::setMode(Http::Mode::Offline);
  }
  // The two frames let the start routine begin before a test looks at keys or panels. A second
  // call within one test stands for a later visit with the same saved keys.
  void menu() {
    openMenu();
    frames(2);
  }
  ExternalPromoHandling* promo() { return ExternalPromoHandling::instance; }
  std::string rateText() { return get<Text>("Canvas/RateUsPopUp/RateUsPopUpPanel/RateText")->text; }
  const std::string storeLink = "https://play.google.com/store/apps/details?id=com.glassrange.game";
};

TEST_F(Popups, FirstLaunchCreatesTheKeysAndKeepsTheOfferUntilRatedAndShared) {
  menu();
  ASSERT_NE(promo(), nullptr);
  EXPECT_TRUE(active("Canvas/Mainmenu"));
  // The default of -1 tells a key created with 0 from a missing key, which would read as -1.
  EXPECT_EQ(PlayerPrefs::GetInt("RateDone", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("ShareDone", -1), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("otherGameLinkHit"));
  EXPECT_EQ(rateText(), "If you like our game, Please Rate Us! Thank You!");
  // This runs just past the 5 s wait. otherGameLinkHit was absent before it and is 0 after it, so
  // the key is created by the late part of the routine.
  seconds(5.1);
  EXPECT_EQ(PlayerPrefs::GetInt("otherGameLinkHit", -1), 0);
  EXPECT_TRUE(active("Canvas/Mainmenu/OfferButton"));

  find("Canvas/RateUsPopUp")->SetActive(true);
  press("Canvas/RateUsPopUp/RateUsPopUpPanel/RateUs");
  find("Canvas/SharePopUp")->SetActive(true);
  press("Canvas/SharePopUp/SharePopUpPanel/ShareFB");
  // Each flag is 1 once its button was pressed, so a sum of 2 means both are set. The rest of the
  // test depends on that, hence ASSERT.
  ASSERT_EQ(PlayerPrefs::GetInt("RateDone", 0) + PlayerPrefs::GetInt("ShareDone", 0), 2);
  menu();  // the next visit
  seconds(4.8);
  EXPECT_TRUE(active("Canvas/Mainmenu/OfferButton")) << "still there before the 5 s";
  seconds(0.3);
  EXPECT_FALSE(active("Canvas/Mainmenu/OfferButton"));
}

TEST_F(Popups, AfterACompletedLevelTheMenuOpensAtTheGunSelection) {
  // The counter is reset once and not between the passes, so the loop must run false before true:
  // the count stays 0, then becomes 1.
  FakeMainMenuOpened() = 0;
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "not complete");
    ExternalPromoHandling::isGameComplete = complete;
    // The scene is loaded here without menu(), because FakeMainMenu has to be attached before the
    // first frames run the start routine.
    ASSERT_TRUE(engine().loadSceneFile(GLASSRANGE_TEST_DIR "/scenes/PromoMenu.json", "MainMenu"));
    find("Promo")->AddComponent<FakeMainMenu>();
    frames(2);
    EXPECT_EQ(active("Canvas/Mainmenu"), !complete);
    EXPECT_EQ(FakeMainMenuOpened(), complete ? 1 : 0);
  }
  // Without a main menu in the scene the step is abandoned with a line.
  ExternalPromoHandling::isGameComplete = true;
  menu();
  EXPECT_TRUE(Log::contains("the scene has no FakeMainMenu; the gun selection is not opened"));
}

TEST_F(Popups, EachCommandChangesTheStoreAndThePanelsAsItSays) {
  menu();
  auto show = [this](const char* path) { find(path)->SetActive(true); };
  // Rate: the store page, the flag, the popup hidden; the feed's unlock mode decides gun 1.
  for (const char* mode : {"1", "", "0"}) {
    SCOPED_TRACE(std::string("unlock mode '") + mode + "'");
    ReadXML::rateme_id = mode;
    // Without the key, a pass that unlocks nothing reads the default 0, so no result carries over
    // from an earlier save.
    PlayerPrefs::DeleteKey("Player_Pucharse_status_of_1");
    show("Canvas/RateUsPopUp");
    opened.clear();
    promo()->OnClickComplete("RateUs");
    EXPECT_EQ(PlayerPrefs::GetInt("RateDone", 0), 1);
    EXPECT_FALSE(active("Canvas/RateUsPopUp"));
    EXPECT_EQ(opened, std::vector<std::string>{storeLink});
    EXPECT_EQ(PlayerPrefs::GetInt("Player_Pucharse_status_of_1", 0), std::string(mode) == "0" ? 1 : 0);
  }
  EXPECT_TRUE(Log::contains("Rate Us"));

  show("Canvas/RateUsPopUp");
  show("Canvas/SharePopUp");
  // Both popups are open on purpose: this one command has to hide the two of them.
  promo()->OnClickComplete("CloseRate");
  EXPECT_FALSE(active("Canvas/RateUsPopUp"));
  EXPECT_FALSE(active("Canvas/SharePopUp"));
  EXPECT_TRUE(Log::contains("Rate Close"));

  // Share: the link on the clipboard, a short note, the flag, the popup hidden.
  show("Canvas/SharePopUp");
  press("Canvas/SharePopUp/SharePopUpPanel/ShareFB");
  EXPECT_EQ(Platform::clipboard, storeLink);
  EXPECT_TRUE(active("Canvas/LinkCopiedNote"));
  EXPECT_EQ(PlayerPrefs::GetInt("ShareDone", 0), 1);
  EXPECT_FALSE(active("Canvas/SharePopUp"));
  // The note is up right after the press and must be gone 2.1 s later.
  seconds(2.1);
  EXPECT_FALSE(active("Canvas/LinkCopiedNote"));

  show("Canvas/SharePopUp");
  promo()->OnClickComplete("CloseShare");
  EXPECT_TRUE(Log::contains("Share close"));
  EXPECT_TRUE(active("Canvas/SharePopUp")) << "its button's own action hides it, not the command";

  promo()->OnClickComplete("BTN_FreeCoins");
  EXPECT_TRUE(active("Canvas/RewardPopUp"));
  promo()->OnClickComplete("RewardWatch");
  EXPECT_FALSE(active("Canvas/RewardPopUp"));
  EXPECT_TRUE(Log::contains("RewardWatch>>>>"));
  // The popup is opened again because RewardWatch has just hidden it, and RewardClose needs
  // something to close.
  promo()->OnClickComplete("BTN_FreeCoins");
  promo()->OnClickComplete("RewardClose");
  EXPECT_FALSE(active("Canvas/RewardPopUp"));

  promo()->OnClickComplete("BTN_Offer");
  EXPECT_TRUE(Log::contains("Offer"));

  opened.clear();
  ReadXML::crossPromoLink = "https://studio.example/promo";
  promo()->OnClickComplete("moregames");
  promo()->OnClickComplete("CrossPromo");
  // The order matters: moregames opens the developer page from the settings, then CrossPromo opens
  // the link from the feed.
  EXPECT_EQ(opened, (std::vector<std::string>{Settings::get("DeveloperPageUrl"), "https://studio.example/promo"}));
}

TEST_F(Popups, TheDownloadNowRewardIsPaidOncePerSave) {
  menu();
  ReadXML::downloadNow_gotolink = "https://studio.example/other";
  PlayerPrefs::SetInt("TotalCurrency", 250);
  for (int i = 0; i < 3; ++i) press("Canvas/Mainmenu/downloadOtherGame");
  // One reward of 10000 on top of 250 gives 10250; paying on each of the three presses would give
  // 30250.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", 0), 10250);
  EXPECT_EQ(get<Text>("Canvas/Mainmenu/Coins")->text, "10250") << "the wallet shows it at once";
  EXPECT_EQ(PlayerPrefs::GetInt("otherGameLinkHit", 0), 1);
  EXPECT_EQ(opened.size(), 3u) << "the link opens every time";
  menu();  // and on later visits too: the flag is saved
  press("Canvas/Mainmenu/downloadOtherGame");
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", 0), 10250);
}

TEST_F(Popups, TheMenusRateRequestShowsTheRatePopupUntilRated) {
  menu();
  ReadXML::rateme_text = "Rate us, from the feed";  // arrived after the menu opened
  // The text was changed after the scene opened, so the command has to read ReadXML again when it
  // shows the popup.
  promo()->OnClickComplete("rateUsPopUp");
  EXPECT_TRUE(active("Canvas/RateUsPopUp"));
  EXPECT_EQ(rateText(), "Rate us, from the feed");
  promo()->OnClickComplete("RateUs");
  // RateUs has set RateDone and hidden the popup, so this second request must leave it hidden.
  promo()->OnClickComplete("rateUsPopUp");
  EXPECT_FALSE(active("Canvas/RateUsPopUp"));
}

TEST_F(Popups, OtherNamesChangeNothing) {
  menu();
  // Waiting past 5 s lets the start routine write its last key, so the snapshot is taken after
  // those writes.
  seconds(5.1);
  const std::string before = PlayerPrefs::dumpJson();
  // Several names miss a real command by letter case, a trailing space or one extra letter, so a
  // match has to be exact and on the whole name.
  for (const char* name : {"Close", "rateus", "RateUs ", "Play", "", "downloadOtherGames"}) promo()->OnClickComplete(name);
  EXPECT_EQ(PlayerPrefs::dumpJson(), before);
  EXPECT_TRUE(opened.empty());
  for (const char* path : {"Canvas/RateUsPopUp", "Canvas/SharePopUp", "Canvas/RewardPopUp"}) EXPECT_FALSE(active(path)) << path;
}
