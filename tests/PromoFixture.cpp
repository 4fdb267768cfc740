#include "PromoFixture.h"

#include <unistd.h>

#include "engine/Reflect.h"

// Returns a reference, so a caller can also zero the count; SetUp leaves it alone.
int& FakeMainMenuOpened() {
  static int n = 0;
  return n;
}
void FakeMainMenu::playGunSelection() { ++FakeMainMenuOpened(); }
GR_REGISTER(FakeMainMenu, [](gr::TypeBuilder<FakeMainMenu>& t) { t.method("playGunSelection", &FakeMainMenu::playGunSelection); })

namespace grtest {

std::string fullEntry(const LocalHttpServer& s) {
  return "imagep=\"" + s.url("/g7_p.png") + "\" imagel=\"" + s.url("/g7_l.png") +
         "\" linkto=\"https://studio.example/g7\" ratetext=\"Rate us, from the feed\" unlockmode=\"0\" downloadnow=\"" +
         s.url("/dn.png") + "\" downloadnow_goto=\"https://studio.example/other\"";
}

// `g7` is bare attribute text, wrapped here in its element; when empty the element is left out.
// `more` goes in as it is, so it must hold whole elements.
std::string promoFeed(const LocalHttpServer& s, const std::string& gameid, const std::string& g7, const std::string& more) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<quorvel gameid=\"" + gameid + "\" promo=\"SPRING\">\n" +
         "  <promo crossimagep=\"" + s.url("/promo_p.png") + "\" crossimagel=\"" + s.url("/promo_l.png") +
         "\" crosslinkto=\"https://studio.example/promo\"/>\n" + "  <g3 imagel=\"" + s.url("/g3.png") + "\" linkto=\"x\"/>\n" +
         (g7.empty() ? "" : "  <g7 " + g7 + "/>\n") + more + "</quorvel>\n";
}

void PromoTest::SetUp() {
  GameTest::SetUp();
  ReadXML::resetStaticsForTests();
  gr::Settings::reload();
  gr::Http::setMode(gr::Http::Mode::Network);
  gr::UrlOpener::setHeadless(true);
  static int n = 0;
  // The process id keeps test programs running side by side apart, the counter the tests within
  // one.
  dataDir = ::testing::TempDir() + "grpromo-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
  std::filesystem::remove_all(dataDir);
  gr::DataDir::setOverride(dataDir);
  gr::Settings::set("FeedUrl", server.url("/quorvel/quorvel.xml"));
  ExternalPromoHandling::mainMenuKind = "FakeMainMenu";
  // Pictures of distinct colours, so a test can tell which one is shown.
  server.serve("/promo_l.png", solidPng(300, 200, 250, 40, 40), "image/png");
  server.serve("/promo_p.png", solidPng(200, 300, 40, 250, 40), "image/png");
  server.serve("/g7_l.png", solidPng(320, 240, 240, 200, 20), "image/png");
  server.serve("/g7_p.png", solidPng(240, 320, 20, 200, 240), "image/png");
  server.serve("/g3.png", solidPng(10, 10, 0, 0, 0), "image/png");
  server.serve("/dn.png", solidPng(600, 120, 230, 60, 200), "image/png");
}

void PromoTest::TearDown() {
  // The engine and the network stop before the settings and the folder they were using are taken
  // away.
  engine().shutdown();
  gr::Http::shutdown();
  gr::Http::setMode(gr::Http::Mode::Auto);
  gr::Http::setAddressKindsForTests(nullptr);
  ExternalPromoHandling::mainMenuKind = "MainMenu";
  ReadXML::resetStaticsForTests();
  gr::DataDir::setOverride("");
  gr::Settings::reload();
  std::filesystem::remove_all(dataDir);
  GameTest::TearDown();
}

void PromoTest::serveGoodFeed(const std::string& gameid) { server.serve("/quorvel/quorvel.xml", promoFeed(server, gameid, fullEntry(server))); }

void PromoTest::openMenu(const std::string& feedPath) {
  // Must come before the scene loads, and replaces the address set by SetUp.
  gr::Settings::set("FeedUrl", server.url(feedPath));
  ASSERT_TRUE(engine().loadSceneFile(GLASSRANGE_TEST_DIR "/scenes/PromoMenu.json", "MainMenu"));
}

bool PromoTest::until(const std::function<bool()>& done, double realSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    frames(1);
    // Gives the downloads real time. Game time still moves 1/60 s a frame, so one real second can
    // hold up to 500 frames, over 8 game seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Asked once more, so that a condition met by the last frame still counts.
  return done();
}

bool PromoTest::settle(double realSeconds) {
  // The feed's routines and their picture downloads are the only routines of ReadXML.
  return until([this] {
    // Before the feed has started, no routines and no requests would look like the end, hence
    // started_. The two extra frames run only on success; a timeout returns false without them.
    ReadXML* r = feed();
    return r && r->started_ && engine().runningRoutines() <= 1 && gr::Http::inFlight() == 0;
  }, realSeconds) && (frames(2), true);
}

}  // namespace grtest
