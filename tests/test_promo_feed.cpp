// The promotion feed in the main menu: the right entry and pictures for this game, portrait or
// landscape; a broken, partial or hostile feed leaves what was read before and logs why; the
// pictures go on screen once, the download-now one cut to its placeholder; the last good feed
// shows again from the save folder when the network is gone.
#include <gtest/gtest.h>

#include <fstream>

#include "PromoFixture.h"
#include "engine/Reflect.h"
#include "engine/net/Http.h"
#include "engine/xml/XmlDocument.h"

using namespace gr;
using grtest::promoFeed;

// Each test serves a feed from a local HTTP server, opens the menu, lets the downloads settle and
// then looks at the ReadXML values, the sprites and the log. What was read from a feed sits in
// statics of ReadXML, and the last good copies sit in the save folder, so both outlive one opening
// of the menu. A test that needs a new run calls resetStaticsForTests() first; one about what
// stays leaves that call out. The order is therefore reset, serve, clear the log, open, settle and
// check, because the log checks would also match lines left by an earlier opening.
class PromoFeed : public grtest::PromoTest {};

TEST_F(PromoFeed, TheEntryAndPictureFollowThePromotedGameAndTheScreenShape) {
  struct Case {
    const char* gameid;
    bool portrait;
    const char* picture;
    const char* link;
    int width, height;
  };
  // With gameid 7 this game is itself the promoted one, so the picture and link are the promo
  // ones; with 3 they come from the entry g7. The four pictures differ in size, so the size checks
  // below also tell which of them was loaded.
  const Case cases[] = {
      {"7", false, "/promo_l.png", "https://studio.example/promo", 300, 200},
      {"7", true, "/promo_p.png", "https://studio.example/promo", 200, 300},
      {"3", false, "/g7_l.png", "https://studio.example/g7", 320, 240},
      {"3", true, "/g7_p.png", "https://studio.example/g7", 240, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("gameid ") + c.gameid + (c.portrait ? " portrait" : " landscape"));
    // The promo code and rating texts are the same in every case, so without the reset a case
    // could pass on what the one before it had read.
    ReadXML::resetStaticsForTests();
    serveGoodFeed(c.gameid);
    Log::clear();
    openMenu();
    // Goes between openMenu() and settle(): the component exists only once the scene is open, and
    // the shape has to be known before the feed arrives and a picture is chosen.
    feed()->isPortrait = c.portrait;
    // The popup stays hidden until its picture has arrived, so nothing may show this early.
    EXPECT_FALSE(active("Canvas/Mainmenu/CrossPopUp"));
    ASSERT_TRUE(settle());
    ReadXML* r = feed();
    EXPECT_EQ(r->promogameID, c.gameid);
    EXPECT_EQ(r->crossPromoImage, server.url(c.picture));
    EXPECT_EQ(ReadXML::crossPromoLink, c.link);
    EXPECT_EQ(ReadXML::promocode, "SPRING");
    EXPECT_EQ(ReadXML::rateme_text, "Rate us, from the feed");
    EXPECT_EQ(ReadXML::rateme_id, "0");
    EXPECT_EQ(r->downloadnow_link, server.url("/dn.png"));
    EXPECT_EQ(ReadXML::downloadNow_gotolink, "https://studio.example/other");
    EXPECT_NE(ReadXML::xmlDoc, nullptr);
    EXPECT_TRUE(Log::contains("Loading Successful from server"));
    EXPECT_TRUE(Log::contains("Crosspromo link: " + server.url(c.picture)));
    // The pictures are on screen, each once.
    EXPECT_TRUE(active("Canvas/Mainmenu/CrossPopUp"));
    ASSERT_NE(r->img, nullptr);
    EXPECT_EQ(r->img->width, c.width);
    EXPECT_EQ(crossImage()->sprite, Pictures::spriteOf(r->img));
    EXPECT_EQ(r->myRect.width, c.width);
    EXPECT_EQ(r->myRect.height, c.height);
    EXPECT_TRUE(r->onlyonce);
    // The download-now picture (600 x 120) is cut to its 512 x 96 placeholder.
    ASSERT_NE(r->imgdownloadnow, nullptr);
    EXPECT_TRUE(r->onlyonceagain);
    // From 600 to 512 is a factor of about 0.85 and from 120 to 96 one of 0.8, so an even scaling
    // could not give this size.
    EXPECT_EQ(r->imgdownloadnow->width, 512);
    EXPECT_EQ(r->imgdownloadnow->height, 96);
    EXPECT_EQ(downloadNowImage()->sprite, Pictures::spriteOf(r->imgdownloadnow));
    // The first byte is the red of the first pixel, so this looks at the pixels themselves and not
    // just at the size.
    EXPECT_EQ(Pictures::find(downloadNowImage()->sprite)->rgba[0], 230);
    // The placeholder's own tint and face make way for the picture.
    EXPECT_EQ(downloadNowImage()->color, Color::white());
    EXPECT_FALSE(active("Canvas/Mainmenu/downloadOtherGame/Face"));
  }
}

// Values are taken over one by one as the feed is read, so a break leaves the ones before it new
// and the ones after it old. Each row names where reading stops and which of the two texts has
// changed by then.
TEST_F(PromoFeed, APartialFeedStopsWhereItBreaksAndKeepsWhatWasReadBefore) {
  struct Case {
    const char* name;
    std::string feed;
    std::string logged;
    std::string rateText;  // expected after; "-" means still the earlier value
    std::string link;
  };
  const std::string earlierLink = "https://earlier.example/link";
  // In the first row gameid 7 takes the promo link before the missing entry is noticed, so the
  // link is new and the text old. In the third, linkto and ratetext are read and unlockmode stops
  // the rest. That entry has no imagep either, yet the log names unlockmode: on a landscape screen
  // the portrait picture is not asked for.
  const std::vector<Case> cases = {
      {"no element for this game, this game promoted", promoFeed(server, "7"), "the feed has no element 'quorvel/g7'", "-",
       "https://studio.example/promo"},
      {"no element for this game, another promoted", promoFeed(server, "3"), "the feed has no element 'quorvel/g7'", "-",
       earlierLink},
      {"an attribute missing half way", promoFeed(server, "3", "imagel=\"" + server.url("/g7_l.png") + "\" linkto=\"https://studio.example/g7\" ratetext=\"Half\""),
       "the element 'quorvel/g7' of the feed has no attribute 'unlockmode'", "Half", "https://studio.example/g7"},
      {"no root attribute", "<quorvel promo=\"X\"/>", "the element 'quorvel' of the feed has no attribute 'gameid'", "-",
       earlierLink},
      {"another root", "<feed gameid=\"7\"/>", "the feed has no element 'quorvel'", "-", earlierLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadXML::resetStaticsForTests();
    // These stand for values read earlier and have to be set after the reset, which would clear
    // them.
    ReadXML::rateme_text = "earlier text";
    ReadXML::rateme_id = "5";
    ReadXML::crossPromoLink = earlierLink;
    server.serve("/quorvel/quorvel.xml", c.feed);
    Log::clear();
    openMenu();
    ASSERT_TRUE(settle());
    // This line tells that the text was downloaded and parsed, not that the entry was complete, so
    // it appears for these feeds too.
    EXPECT_TRUE(Log::contains("Loading Successful from server"));
    EXPECT_TRUE(Log::contains("Internet Status : " + c.logged));
    EXPECT_EQ(ReadXML::rateme_text, c.rateText == "-" ? "earlier text" : c.rateText);
    // No row gets past unlockmode, so the id set above survives in all of them.
    EXPECT_EQ(ReadXML::rateme_id, "5");
    EXPECT_EQ(ReadXML::crossPromoLink, c.link);
  }
}

TEST_F(PromoFeed, ABrokenOrHostileFeedIsNeverUsedAndTheLastGoodOneStays) {
  serveGoodFeed("3");
  openMenu();
  ASSERT_TRUE(settle());
  // Kept to compare by pointer later: equality then means the very same document, not a new one
  // with equal content.
  const auto good = ReadXML::xmlDoc;
  ASSERT_NE(good, nullptr);
  // Fully expanded, lol2 would be 8 x 8 = 64 times "lol", 192 characters, which is harmless in
  // size. The feed has to be refused for having a document type declaration at all, not for
  // growing too large.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">]><quorvel gameid=\"&lol2;\" promo=\"&lol2;\"/>";
  struct Case {
    const char* name;
    std::string body;
    std::string logged;
  };
  // The junk row gives its length of 11 because the bytes end in three zeros; built from the
  // literal alone, the string would stop at the first zero, after 8 bytes. Its expected log text
  // is only the common prefix, so the parser's wording is left open there.
  const std::vector<Case> cases = {
      {"malformed", "<quorvel gameid=\"9\"><g7 ratetext=\"bad\"></quorvel>", "line 1"},
      {"an entity bomb", bomb, "document type declaration"},
      {"two roots", "<quorvel gameid=\"9\"/><quorvel gameid=\"8\"/>", "more than one root element"},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "Internet Status : "},
  };
  // The statics are not reset between these cases: the good document has to survive all four
  // failures in a row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.serve("/quorvel/quorvel.xml", c.body);
    Log::clear();
    openMenu();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ReadXML::xmlDoc, good) << "a feed that failed to parse is never used";
    EXPECT_TRUE(Log::contains("Internet Status : "));
    EXPECT_TRUE(Log::contains(c.logged)) << c.logged;
    EXPECT_FALSE(Log::contains("Loading Successful from server"));
    // The refused bodies carry the ids 9 and 8 or none that can be read, so a 3 in the newly
    // opened menu can only come from the good document.
    EXPECT_EQ(feed()->promogameID, "3") << "the earlier feed of this run is read again";
    EXPECT_EQ(ReadXML::rateme_text, "Rate us, from the feed");
  }
}

TEST_F(PromoFeed, WithoutAServerThePromotionStaysHiddenAndTheMenuGoesOn) {
  // Nothing is expected to listen on port 1, so the connection fails quickly. The scene is then
  // loaded directly, since openMenu() works with paths on the test server.
  Settings::set("FeedUrl", "http://127.0.0.1:1/quorvel/quorvel.xml");
  ASSERT_TRUE(engine().loadSceneFile(GLASSRANGE_TEST_DIR "/scenes/PromoMenu.json", "MainMenu"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(Log::contains("Internet Status : http://127.0.0.1:1/quorvel/quorvel.xml: "));
  // The second message follows from the first: the download failed and neither an earlier document
  // nor a kept copy can stand in.
  EXPECT_TRUE(Log::contains("Internet Status : no promotion feed has been loaded"));
  EXPECT_FALSE(active("Canvas/Mainmenu/CrossPopUp"));
  EXPECT_EQ(crossImage()->sprite, "roundedRect");
  EXPECT_EQ(ReadXML::crossPromoLink, "");
  EXPECT_TRUE(active("Canvas/Mainmenu"));
}

TEST_F(PromoFeed, ASilentServerNeverHoldsUpTheMenu) {
  // The pause is far longer than the test runs, so the request stays open throughout. That is why
  // frames are stepped by hand below instead of waiting for settle().
  server.route("/quorvel/quorvel.xml", [](grtest::LocalHttpServer::Connection& c) { c.pause(60000); });
  openMenu();
  for (int i = 0; i < 400; ++i) frames(1);  // more than the start routine's 5 s of game time
  EXPECT_TRUE(active("Canvas/Mainmenu"));
  // Exactly one request, because the picture addresses are known only once the feed has been read.
  EXPECT_EQ(Http::inFlight(), 1u) << "the feed is still on its way";
  press("Canvas/Mainmenu/BTN_FreeCoins");
  EXPECT_TRUE(active("Canvas/RewardPopUp")) << "the popups answer meanwhile";
}

TEST_F(PromoFeed, PicturesThatFailLeaveThePlaceholder) {
  struct Case {
    const char* name;
    std::function<void(grtest::LocalHttpServer&)> serve;
    std::string crossLogged, downloadLogged;
  };
  // In the second row the cross promotion picture is refused for its claimed size: 30000 x 30000
  // pixels at four bytes each would take 3.6 GB. The other one decodes well, but 200 x 50 cannot
  // fill the 512 x 96 cut.
  const std::vector<Case> cases = {
      {"pages instead of pictures",
       [](auto& s) {
         s.serve("/g7_l.png", "<html>not here</html>", "text/html");
         s.serve("/dn.png", "<html>not here</html>", "text/html");
       },
       "not a picture", "not a picture"},
      {"a 30000 x 30000 header and a picture too small for its placeholder",
       [](auto& s) {
         s.serve("/g7_l.png", grtest::pngHeaderClaiming(30000, 30000), "image/png");
         s.serve("/dn.png", grtest::solidPng(200, 50, 1, 2, 3), "image/png");
       },
       "30000 x 30000 pixels", "does not fit inside the 200 x 50 picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadXML::resetStaticsForTests();
    serveGoodFeed("3");
    // Runs after serveGoodFeed() so that its bodies replace the good pictures at the same paths;
    // the feed itself stays good.
    c.serve(server);
    Log::clear();
    openMenu();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Log::contains(c.crossLogged)) << c.crossLogged;
    EXPECT_TRUE(Log::contains(c.downloadLogged)) << c.downloadLogged;
    EXPECT_TRUE(Log::contains("the placeholder stays"));
    EXPECT_FALSE(active("Canvas/Mainmenu/CrossPopUp"));
    EXPECT_EQ(crossImage()->sprite, "roundedRect");
    EXPECT_EQ(downloadNowImage()->sprite, "roundedRect");
    EXPECT_TRUE(active("Canvas/Mainmenu/downloadOtherGame/Face"));
  }
}

TEST_F(PromoFeed, TheLastGoodFeedAndPicturesShowAgainWithoutNetwork) {
  serveGoodFeed("3");
  openMenu();
  ASSERT_TRUE(settle());
  const std::string shownSprite = crossImage()->sprite;
  // All three copies are needed: without a network the feed alone would name pictures that cannot
  // be fetched.
  for (const char* f : {ReadXML::kFeedCopy, ReadXML::kCrossPromoCopy, ReadXML::kDownloadNowCopy})
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/" + f)) << f;

  // A new run with the server gone: the copies stand in.
  ReadXML::resetStaticsForTests();
  Http::setMode(Http::Mode::Offline);
  Log::clear();
  openMenu();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(Log::contains("Internet Status : "));
  EXPECT_TRUE(Log::contains("Promotion feed: showing the copy kept from the last good download"));
  EXPECT_TRUE(active("Canvas/Mainmenu/CrossPopUp"));
  EXPECT_EQ(crossImage()->sprite, shownSprite);
  EXPECT_EQ(ReadXML::rateme_text, "Rate us, from the feed");
  EXPECT_EQ(feed()->imgdownloadnow->width, 512);

  // A damaged copy is ignored with a line saying so, and nothing of it is shown.
  {
    // Opening for both reading and writing keeps the content, where writing alone would empty the
    // file. One byte is overwritten in place, so the length stays the same and only the checksum
    // can tell.
    std::fstream f(dataDir + "/" + ReadXML::kFeedCopy, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(40);
    f.put('#');
  }
  // The network is still off and the statics are now empty, so the damaged copy is the only source
  // left and the document has to stay null.
  ReadXML::resetStaticsForTests();
  Log::clear();
  openMenu();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(Log::contains("is damaged: its checksum does not match"));
  EXPECT_FALSE(active("Canvas/Mainmenu/CrossPopUp"));
  EXPECT_EQ(ReadXML::xmlDoc, nullptr);
}

TEST_F(PromoFeed, LinksFromTheFeedOpenOnlyWhenSafe) {
  server.serve("/quorvel/quorvel.xml",
               promoFeed(server, "3",
                         "imagel=\"" + server.url("/g7_l.png") +
                             "\" linkto=\"javascript:alert(1)\" ratetext=\"r\" unlockmode=\"1\" downloadnow=\"file:///etc/passwd\" "
                             "downloadnow_goto=\"-oProxyCommand=evil\""));
  openMenu();
  ASSERT_TRUE(settle());
  // The link is stored just as the feed gave it; the check comes when it is about to be opened.
  // The download address is checked earlier, before its picture is fetched.
  EXPECT_EQ(ReadXML::crossPromoLink, "javascript:alert(1)");
  EXPECT_TRUE(Log::contains("only http and https links are downloaded"));
  press("Canvas/Mainmenu/CrossPopUp/CrossPromo");
  press("Canvas/Mainmenu/downloadOtherGame");
  // The handlers are also called directly, so the result does not depend on whether a press
  // reached its button.
  feed()->showCrossPromo();
  feed()->downloadOtherGames();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(Log::contains("Refused to open URL"));
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", 0), 0) << "no reward for a link that did not open";
}

TEST_F(PromoFeed, FeedTextsReachTheLogAsPlainShortLines) {
  // The value carries a line break followed by a copy of the success message, which would read as
  // a real log line if it were written out unchanged.
  const std::string sneaky = "http://x.example/a\nLoading Successful from server\n" + std::string(500, 'b');
  server.serve("/quorvel/quorvel.xml", promoFeed(server, "3", "imagel=\"" + sneaky + "\" linkto=\"l\" ratetext=\"" +
                                                                   std::string(5000, 'r') + "\" unlockmode=\"1\" downloadnow=\"d\" downloadnow_goto=\"g\""));
  openMenu();
  ASSERT_TRUE(settle());
  for (const auto& line : Log::lines()) {
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    // The address alone is over 500 characters and the rating text 5000, so this holds only if
    // long values are shortened on their way to the log.
    EXPECT_LT(line.text.size(), 400u);
  }
  // Equal to the limit, not just below it: a text that is too long is cut, not dropped.
  EXPECT_EQ(ReadXML::rateme_text.size(), ReadXML::kMaxRateText);
}

// Only this game's feed replaces the copy kept for offline runs: a captive portal's page or a
// feed cut short is logged and the last good copy stays.
TEST_F(PromoFeed, ATextThatIsNotThisGamesFeedNeverReplacesTheKeptCopy) {
  serveGoodFeed("3");
  openMenu();
  ASSERT_TRUE(settle());
  const std::string kept = dataDir + "/" + ReadXML::kFeedCopy;
  std::ifstream in(kept, std::ios::binary);
  // The empty braces make an end-of-stream iterator, so the whole file is read, byte for byte.
  const std::string good{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* name;
    std::string body;
    std::string logged;
  };
  // All four parse as XML, so being well formed is not enough to be kept. The last two may still
  // be used for the current run as far as they go, but a copy has to hold the complete entry.
  const std::vector<Case> cases = {
      {"a captive portal's page", "<other/>", "its root element is 'other', not 'quorvel'"},
      {"an error page in XHTML", "<html><body>Sign in to the hotel's network</body></html>", "its root element is 'html'"},
      {"a feed without this game's entry", promoFeed(server, "3"), "it has no element 'quorvel/g7'"},
      {"a feed cut short", promoFeed(server, "3", "imagep=\"a\" imagel=\"b\" linkto=\"c\" ratetext=\"Half\""),
       "its element 'quorvel/g7' has no attribute 'unlockmode'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadXML::resetStaticsForTests();
    // The previous case ended offline, so the network has to be switched on again or the new body
    // would never be fetched.
    Http::setMode(Http::Mode::Network);
    server.serve("/quorvel/quorvel.xml", c.body);
    Log::clear();
    openMenu();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Log::contains("Promotion feed: not kept in place of the last good copy: " + c.logged)) << c.logged;
    std::ifstream now(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), good) << "the kept copy was replaced";
    // The next run without network still shows the promotion from the good copy.
    ReadXML::resetStaticsForTests();
    Http::setMode(Http::Mode::Offline);
    openMenu();
    ASSERT_TRUE(settle());
    EXPECT_EQ(ReadXML::rateme_text, "Rate us, from the feed");
    EXPECT_TRUE(active("Canvas/Mainmenu/CrossPopUp"));
  }
}

TEST(AddressKinds, LoopbackLinkLocalAndPrivateAddressesAreToldFromPublicOnes) {
  using gr::AddressKind;
  const std::pair<const char*, AddressKind> cases[] = {
      {"127.0.0.1", AddressKind::Loopback},     {"127.255.1.2", AddressKind::Loopback},   {"0.0.0.0", AddressKind::Loopback},
      {"::1", AddressKind::Loopback},           {"::", AddressKind::Loopback},            {"::ffff:127.0.0.1", AddressKind::Loopback},
      {"169.254.169.254", AddressKind::LinkLocal}, {"fe80::1", AddressKind::LinkLocal},
      {"10.1.2.3", AddressKind::Private},       {"172.16.0.1", AddressKind::Private},     {"172.31.255.255", AddressKind::Private},
      {"192.168.1.1", AddressKind::Private},    {"100.64.0.1", AddressKind::Private},     {"fd12:3456::1", AddressKind::Private},
      {"::ffff:192.168.0.1", AddressKind::Private}, {"224.0.0.1", AddressKind::Private},
      {"172.32.0.1", AddressKind::Public},      {"8.8.8.8", AddressKind::Public},         {"192.169.0.1", AddressKind::Public},
      {"2001:db8::1", AddressKind::Public},     {"studio.example", AddressKind::Public},
  };
  for (const auto& [address, kind] : cases) EXPECT_EQ(Http::kindOf(address), kind) << address;
}

// A feed from the open internet must not send the game to the player's own machine or network:
// pictures it names and redirects it answers with are refused there, before anything connects.
// The test server on 127.0.0.1 stands for a public host; a second one on 127.0.0.2 is "local".
TEST_F(PromoFeed, APublicFeedCannotSendTheGameToALocalAddressByAPictureOrARedirect) {
  grtest::LocalHttpServer local("127.0.0.2");
  Http::setAddressKindsForTests([](const std::string& ip) { return ip == "127.0.0.1" ? gr::AddressKind::Public : Http::kindOf(ip); });
  struct Case {
    const char* name;
    std::string feedPath;
  };
  // The local host has real pictures and a full feed to give, so a connection that got through
  // would show up in its hit counts and on screen.
  local.serve("/g7_l.png", grtest::solidPng(64, 64, 1, 2, 3), "image/png");
  local.serve("/dn.png", grtest::solidPng(64, 64, 1, 2, 3), "image/png");
  local.serve("/quorvel/quorvel.xml", promoFeed(server, "3", grtest::fullEntry(server)));
  server.redirect("/to-local.png", local.url("/g7_l.png"));
  server.redirect("/feed-moved.xml", local.url("/quorvel/quorvel.xml"));
  // Pictures named straight at the local host, and through a redirect of the public one.
  const std::string direct = "imagep=\"x\" imagel=\"" + local.url("/g7_l.png") +
                             "\" linkto=\"https://studio.example/g7\" ratetext=\"R\" unlockmode=\"0\" downloadnow=\"" + local.url("/dn.png") +
                             "\" downloadnow_goto=\"https://studio.example/other\"";
  const std::string redirected = "imagep=\"x\" imagel=\"" + server.url("/to-local.png") +
                                 "\" linkto=\"https://studio.example/g7\" ratetext=\"R\" unlockmode=\"0\" downloadnow=\"" +
                                 server.url("/to-local.png") + "\" downloadnow_goto=\"https://studio.example/other\"";
  server.serve("/direct.xml", promoFeed(server, "3", direct));
  server.serve("/redirected.xml", promoFeed(server, "3", redirected));
  for (const char* path : {"/direct.xml", "/redirected.xml"}) {
    SCOPED_TRACE(path);
    ReadXML::resetStaticsForTests();
    Log::clear();
    openMenu(path);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(Log::contains("Loading Successful from server"));
    EXPECT_TRUE(Log::contains("refused to connect to 127.0.0.2 (a loopback address)"));
    EXPECT_EQ(crossImage()->sprite, "roundedRect") << "the placeholder stays";
  }
  EXPECT_EQ(local.hits("/g7_l.png") + local.hits("/dn.png"), 0) << "nothing reached the local host";
  // Shows that the redirect was really asked for, so the refusal came at the second step. Both
  // pictures name this path, hence at least one hit and not exactly one.
  EXPECT_GE(server.hits("/to-local.png"), 1);

  // The feed itself redirected to a local address.
  ReadXML::resetStaticsForTests();
  Log::clear();
  openMenu("/feed-moved.xml");
  ASSERT_TRUE(settle());
  EXPECT_TRUE(Log::contains("refused to connect to 127.0.0.2 (a loopback address) for a redirect"));
  EXPECT_FALSE(Log::contains("Loading Successful from server"));
  EXPECT_EQ(local.hits("/quorvel/quorvel.xml"), 0);

  // A feed that came from a loopback address may name pictures on another loopback address
  // (a studio's test server on the developer's own machine).
  Http::setAddressKindsForTests(nullptr);
  ReadXML::resetStaticsForTests();
  Log::clear();
  openMenu("/direct.xml");
  ASSERT_TRUE(settle());
  EXPECT_FALSE(Log::contains("refused to connect"));
  // Exactly one hit also confirms that the local server can be reached, so the zeros above came
  // from the refusal.
  EXPECT_EQ(local.hits("/g7_l.png"), 1);
}
