#include "ads/ReadXML.h"

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/net/Http.h"
#include "engine/ui/Graphic.h"
#include "engine/xml/XmlDocument.h"

namespace {

// A feed text cut to `max` bytes without splitting a UTF-8 character.
std::string capped(std::string s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte to be dropped. While it is a continuation byte the cut would fall
  // inside a character, so n moves back to that character's lead byte, which is dropped too. For
  // the bytes 61 C3 A9 with max 2, s[2] is A9, n becomes 1, C3 stops the loop and only 61 is kept.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

// Gives the parser the form of a download validator. Its document is thrown away, so LoadXMLData
// parses the accepted text again.
bool parsesAsXml(const std::string& text, std::string& error) { return gr::XmlDocument::parse(text, &error) != nullptr; }

// Whether a text that parses is this game's feed: the quorvel root and every field the menu
// reads for this game, in either screen shape. Anything else (a captive portal's page, an error
// document, a feed cut short) may still be read for this run, but is never kept in place of the
// last good copy.
bool isFeedFor(int32_t gameId, const std::string& text, std::string& error) {
  auto doc = gr::XmlDocument::parse(text, &error);
  if (!doc) return false;
  const gr::XmlElement root = doc->root();
  if (!root || root.name() != "quorvel") {
    error = "its root element is '" + gr::Http::shown(root ? root.name() : "") + "', not 'quorvel'";
    return false;
  }
  auto need = [&](const gr::XmlElement& e, const std::string& path, std::initializer_list<const char*> names) {
    if (!e) return error = "it has no element '" + path + "'", false;
    for (const char* n : names)
      if (!e.attribute(n)) return error = "its element '" + path + "' has no attribute '" + n + "'", false;
    return true;
  };
  const std::string mine = "quorvel/g" + std::to_string(gameId);
  const gr::XmlElement entry = doc->select(mine);
  if (!need(root, "quorvel", {"gameid", "promo"})) return false;
  const bool promoted = root.attribute("gameid").value_or("") == std::to_string(gameId);
  if (promoted && !need(doc->select("quorvel/promo"), "quorvel/promo", {"crossimagep", "crossimagel", "crosslinkto"})) return false;
  if (!promoted && !need(entry, mine, {"imagep", "imagel", "linkto"})) return false;
  return need(entry, mine, {"ratetext", "unlockmode", "downloadnow", "downloadnow_goto"});
}

}  // namespace

void ReadXML::resetStaticsForTests() {
  xmlDoc.reset();
  crossPromoLink.clear();
  rateme_text.clear();
  rateme_id.clear();
  promocode.clear();
  instance = nullptr;
  downloadNow_gotolink.clear();
}

void ReadXML::Start() {
  instance = this;
  StartCoroutine(LoadXMLData());
}

void ReadXML::OnDestroy() {
  if (instance == this) instance = nullptr;
}

gr::Routine ReadXML::LoadXMLData() {
  co_await gr::NextFrame();
  gr::DownloadRequest request;
  request.url = gr::Settings::get("FeedUrl");
  request.kind = gr::DownloadKind::Text;
  request.limits = gr::DownloadLimits::text();
  request.cacheFile = gr::DataDir::file(kFeedCopy);
  request.validate = parsesAsXml;  // only a text that parses is read, or read back
  request.keepIf = [id = game_id](const std::string& text, std::string& why) { return isFeedFor(id, text, why); };
  request.trustFirstAddress = true;  // the feed's own address is the build's
  auto download = gr::Http::get(request);
  co_await gr::WaitFor(download);
  if (download->error().empty()) {
    std::string why;
    auto doc = gr::XmlDocument::parse(download->text(), &why);
    if (!doc) {
      gr::Log::warning("Internet Status : the promotion feed does not parse: " + why);
      co_return;
    }
    xmlDoc = doc;
    gr::Log::info("Loading Successful from server");
    if (!download->note().empty()) gr::Log::warning("Promotion feed: " + download->note());
    feedAddress_ = download->firstAddress();
    startPictures(false);
  } else {
    gr::Log::warning("Internet Status : " + download->error());
    if (download->ok() && !xmlDoc) {
      // No network: the feed kept from the last good download stands in, with its pictures.
      if (auto doc = gr::XmlDocument::parse(download->text(), nullptr)) {
        xmlDoc = doc;
        gr::Log::info("Promotion feed: showing the copy kept from the last good download");
        startPictures(true);
      }
    }
  }
  if (const std::string why = readDataToVariables(); !why.empty()) gr::Log::warning("Internet Status : " + why);
}

void ReadXML::startPictures(bool fromCopiesOnly) {
  // Set before the coroutines start, because requestPicture reads it a frame later. Pictures of a
  // kept feed are then taken from kept copies too.
  picturesFromCopies_ = fromCopiesOnly;
  StartCoroutine(loadImg());
  StartCoroutine(loadImgDownloadNow());
}

// Returns an empty string on success, otherwise the reason. Values go into the fields as they are
// read, so a failure halfway leaves the earlier fields new and the later ones as they were.
std::string ReadXML::readDataToVariables() {
  if (!xmlDoc) return "no promotion feed has been loaded";
  // Each step reads one attribute; the first one missing stops the rest.
  auto read = [](const gr::XmlElement& e, const std::string& path, const char* name, std::string& out) -> std::string {
    if (!e) return "the feed has no element '" + path + "'";
    std::optional<std::string> v = e.attribute(name);
    if (!v) return "the element '" + path + "' of the feed has no attribute '" + name + "'";
    out = std::move(*v);
    return "";
  };
  const gr::XmlElement root = xmlDoc->select("quorvel");
  const std::string mine = "quorvel/g" + std::to_string(game_id);
  const gr::XmlElement entry = xmlDoc->select(mine);
  std::string why;
  if (!(why = read(root, "quorvel", "gameid", promogameID)).empty()) return why;
  // With game_id 7, mine is "quorvel/g7". If the feed's gameid is also "7", picture and link come
  // from the promo element, so the game does not promote itself; with gameid "3" they come from
  // g7.
  if (promogameID == std::to_string(game_id)) {
    const gr::XmlElement promo = xmlDoc->select("quorvel/promo");
    if (!(why = read(promo, "quorvel/promo", isPortrait ? "crossimagep" : "crossimagel", crossPromoImage)).empty()) return why;
    if (!(why = read(promo, "quorvel/promo", "crosslinkto", crossPromoLink)).empty()) return why;
  } else {
    if (!(why = read(entry, mine, isPortrait ? "imagep" : "imagel", crossPromoImage)).empty()) return why;
    if (!(why = read(entry, mine, "linkto", crossPromoLink)).empty()) return why;
  }
  if (!(why = read(root, "quorvel", "promo", promocode)).empty()) return why;
  gr::Log::info("Crosspromo link: " + gr::Http::shown(crossPromoImage));
  // Read into a local first, so that rateme_text never holds a text above the byte limit.
  std::string rate;
  if (!(why = read(entry, mine, "ratetext", rate)).empty()) return why;
  rateme_text = capped(std::move(rate), kMaxRateText);
  if (!(why = read(entry, mine, "unlockmode", rateme_id)).empty()) return why;
  if (!(why = read(entry, mine, "downloadnow", downloadnow_link)).empty()) return why;
  if (!(why = read(entry, mine, "downloadnow_goto", downloadNow_gotolink)).empty()) return why;
  return "";
}

std::shared_ptr<gr::Download> ReadXML::requestPicture(const std::string& url, const char* copy) const {
  gr::DownloadRequest r{url, gr::DownloadKind::Picture, gr::DownloadLimits::picture(), gr::DataDir::file(copy), nullptr,
                        picturesFromCopies_};
  // A picture is a link the feed named: it may reach the player's own machine or network only
  // when the feed itself came from there.
  r.trustFirstAddress = false;
  r.localKind = feedAddress_;
  return gr::Http::get(r);
}

gr::PicturePtr ReadXML::pictureOf(const gr::Download& d, const char* what) {
  if (!d.ok()) {
    gr::Log::warning(std::string(what) + ": " + d.error() + "; the placeholder stays");
    return nullptr;
  }
  if (!d.error().empty()) gr::Log::info(std::string(what) + ": showing the copy kept from the last good download");
  return d.picture();
}

gr::Routine ReadXML::loadImg() {
  co_await gr::NextFrame();  // the feed's fields are read by then
  auto download = requestPicture(crossPromoImage, kCrossPromoCopy);
  co_await gr::WaitFor(download);
  img = pictureOf(*download, "Cross-promotion picture");
  // The popup is opened only with a picture in hand; a null img leaves it alone and also keeps
  // Update from applying anything.
  if (!img) co_return;
  if (CrossPopUp)
    CrossPopUp->SetActive(true);
  else
    gr::Log::error("ReadXML on '" + gameObject()->name + "': CrossPopUp is not set; the cross-promotion popup is not shown");
}

gr::Routine ReadXML::loadImgDownloadNow() {
  co_await gr::NextFrame();
  auto download = requestPicture(downloadnow_link, kDownloadNowCopy);
  co_await gr::WaitFor(download);
  imgdownloadnow = pictureOf(*download, "Download-now picture");
}

void ReadXML::Update() {
  if (img && !onlyonce) {
    // Set before the reference is checked, so an unset crossImageSprite is logged once and not on
    // every frame.
    onlyonce = true;
    if (!crossImageSprite) {
      gr::Log::error("ReadXML on '" + gameObject()->name + "': crossImageSprite is not set; the cross-promotion picture is not shown");
    } else {
      // A sprite here always covers its whole texture, so the old sprite's rectangle starts at
      // 0, 0 and the new one is the whole picture.
      myRect = gr::Rect{0, 0, static_cast<float>(img->width), static_cast<float>(img->height)};
      crossImageSprite->sprite = gr::Pictures::spriteOf(img);
      crossImageSprite->spriteParams = nullptr;
    }
  }
  if (imgdownloadnow && !onlyonceagain) {
    onlyonceagain = true;
    if (gr::Image* target = donwloadNowImageSprite.get()) {
      // Cut to the placeholder's rectangle: a smaller picture does not fit and is not shown.
      const gr::Vec2 size = gr::Pictures::spriteSize(target->sprite, target->spriteParams);
      std::string why;
      // For a 256 x 128 placeholder, a 512 x 256 picture gives its 256 x 128 part at 0, 0, while a
      // 200 x 100 one gives null and fills why.
      if (gr::PicturePtr part = gr::Pictures::cut(*imgdownloadnow, gr::Rect{0, 0, size.x, size.y}, &why)) {
        // The cut part replaces the full picture in the field, and onlyonceagain keeps it from
        // being cut a second time.
        imgdownloadnow = part;
        target->sprite = gr::Pictures::spriteOf(part);
        target->spriteParams = nullptr;
        // The placeholder's tint and face give way to the picture's own colours.
        target->color = gr::Color::white();
        if (gr::Transform* face = target->transform().Find("Face")) face->gameObject()->SetActive(false);
      } else {
        gr::Log::error("Download-now picture: " + why + " of its placeholder; the placeholder stays");
      }
    }
  }
}

void ReadXML::showCrossPromo() { gr::Platform::OpenURL(crossPromoLink); }
// Opens the same link as the "downloadOtherGame" command of ExternalPromoHandling, but pays no
// coins and sets no flag.
void ReadXML::downloadOtherGames() { gr::Platform::OpenURL(downloadNow_gotolink); }

GR_REGISTER(ReadXML, [](gr::TypeBuilder<ReadXML>& t) {
  GR_FIELDS(t, isPortrait, crossImageSprite, donwloadNowImageSprite, CrossPopUp, game_id);
  t.method("showCrossPromo", &ReadXML::showCrossPromo);
  t.method("downloadOtherGames", &ReadXML::downloadOtherGames);
})
