// The studio's promotion feed: downloads the XML feed once when the main menu starts, reads this
// game's entry, downloads the cross-promotion and download-now pictures into their UI images,
// and leaves the links and the rate text in statics for the popups (ExternalPromoHandling).
//
// Feed (all values attributes, first match of each path):
//   quorvel             gameid (the promoted game's number), promo (a code)
//   quorvel/promo       crossimagep / crossimagel, crosslinkto   (when this game is the promoted one)
//   quorvel/g<game_id>  imagep / imagel, linkto                  (otherwise)
//                       ratetext, unlockmode, downloadnow, downloadnow_goto
// A missing element or attribute stops the reading where it occurs; what was read before stays.
//
// Nothing from outside is trusted: the feed and the pictures come through the HTTP service with
// its limits, a feed that fails to parse is never used, links open only through the safe URL
// opener, and feed texts reach the log only as printable ASCII. The last good feed and its two
// pictures are kept in the save folder, so a run without network still shows the promotion; a
// picture that fails shows nothing (the placeholder stays). Only a text that is this game's feed
// (the quorvel root and every field the menu reads) replaces the kept copy: a captive portal's
// page is logged and the old copy stays. The pictures may come from loopback, link-local or
// private addresses only when the feed itself came from an address of that kind.
//
// Statics outlive scene loads: xmlDoc is the last feed that downloaded and parsed without error.
#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/StaticResets.h"
#include "engine/image/Picture.h"
#include "engine/net/Download.h"

namespace gr {
class Download;
class Image;
class XmlDocument;
}  // namespace gr

class ReadXML : public gr::Component {
 public:
  static inline std::shared_ptr<const gr::XmlDocument> xmlDoc;
  static inline std::string crossPromoLink;
  static inline std::string rateme_text;
  static inline std::string rateme_id;
  static inline std::string promocode;
  static inline ReadXML* instance = nullptr;
  static inline std::string downloadNow_gotolink;
  // Back to a fresh program (tests).
  static void resetStaticsForTests();
  GR_STATIC_RESET(resetStaticsForTests);

  bool isPortrait = false;
  std::string crossPromoImage;
  gr::PicturePtr img;
  gr::PicturePtr imgdownloadnow;
  gr::Ref<gr::Image> crossImageSprite;
  gr::Ref<gr::Image> donwloadNowImageSprite;
  gr::Ref<gr::GameObject> CrossPopUp;
  int32_t game_id = 0;
  gr::Rect myRect;
  bool onlyonce = false;
  bool onlyonceagain = false;
  std::string promogameID;
  std::string downloadnow_link;

  // Longest rate text taken from a feed (bytes); the rest is cut at a character boundary.
  static constexpr size_t kMaxRateText = 400;
  // Where the last good feed and pictures are kept, in the save folder.
  static constexpr const char* kFeedCopy = "promo-feed.cache";
  static constexpr const char* kCrossPromoCopy = "promo-crosspromo.cache";
  static constexpr const char* kDownloadNowCopy = "promo-downloadnow.cache";

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  gr::Routine LoadXMLData();
  // Reads xmlDoc into the fields; empty when all was read, else what stopped it.
  std::string readDataToVariables();
  gr::Routine loadImg();
  gr::Routine loadImgDownloadNow();
  void showCrossPromo();
  void downloadOtherGames();

 private:
  void startPictures(bool fromCopiesOnly);
  std::shared_ptr<gr::Download> requestPicture(const std::string& url, const char* copy) const;
  static gr::PicturePtr pictureOf(const gr::Download& d, const char* what);
  bool picturesFromCopies_ = false;
  gr::AddressKind feedAddress_ = gr::AddressKind::Public;  // the kind of address the feed came from
};
