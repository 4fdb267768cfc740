// A main menu with the promotion feed, its pictures and the popups (tests/scenes/PromoMenu.json),
// served by a local HTTP server, with the save folder in a fresh temporary directory.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "GameTest.h"
#include "LocalHttpServer.h"
#include "TestPictures.h"
#include "ads/ReadXML.h"
#include "engine/DataDir.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"
#include "engine/ui/Graphic.h"

// Stands in for the main menu: what its gun selection opener would do is counted.
class FakeMainMenu : public gr::Component {
 public:
  void playGunSelection();
};
int& FakeMainMenuOpened();

namespace grtest {

// A feed for game 7 whose promoted game is `gameid`; `extra` goes inside g7's element, `more`
// after it. Pictures point at the server.
std::string promoFeed(const LocalHttpServer& s, const std::string& gameid, const std::string& g7 = "",
                      const std::string& more = "");
// g7's attributes, all of them.
std::string fullEntry(const LocalHttpServer& s);

class PromoTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the menu scene (its feed comes from `feedPath` on the server).
  void openMenu(const std::string& feedPath = "/quorvel/quorvel.xml");
  // Runs frames, waiting real time between them, until `done` or `realSeconds` have passed.
  bool until(const std::function<bool()>& done, double realSeconds = 8);
  // Frames until the feed's routines are over (the pictures arrived or failed).
  bool settle(double realSeconds = 8);
  // Puts the feed with the usual pictures on the server.
  void serveGoodFeed(const std::string& gameid = "3");
  ReadXML* feed() { return get<ReadXML>("Promo"); }
  gr::Image* crossImage() { return get<gr::Image>("Canvas/Mainmenu/CrossPopUp/CrossPromo"); }
  gr::Image* downloadNowImage() { return get<gr::Image>("Canvas/Mainmenu/downloadOtherGame"); }
  bool active(const std::string& path) {
    gr::GameObject* g = find(path);
    return g && g->activeInHierarchy();
  }

  LocalHttpServer server;
  std::string dataDir;
};

}  // namespace grtest
