// The feed reader under a fixed budget of mutated feeds: a deterministic mutation loop (seeded,
// so a failure replays) over good and partial feeds, with XML's sharp edges spliced in. Every
// input either parses into a document the reader walks to the end or a clean stop, or is
// refused with an error; nothing crashes, and no text from a feed grows past its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "TestPictures.h"
#include "TestScene.h"
#include "engine/image/Picture.h"
#include "ads/ReadXML.h"
#include "engine/Log.h"
#include "engine/xml/XmlDocument.h"

using namespace gr;

namespace {

// GLASSRANGE_FUZZ_SEED and GLASSRANGE_FUZZ_ROUNDS (a multiplier) widen a run by hand.
uint32_t fuzzSeed(uint32_t fixed) {
  const char* e = std::getenv("GLASSRANGE_FUZZ_SEED");
  return e && *e ? static_cast<uint32_t>(std::strtoul(e, nullptr, 10)) : fixed;
}
int fuzzRounds() {
  const char* e = std::getenv("GLASSRANGE_FUZZ_ROUNDS");
  return e && *e ? std::max(1, std::atoi(e)) : 1;
}

const std::vector<std::string> kSeeds = {
    R"(<?xml version="1.0" encoding="utf-8"?>
<quorvel gameid="7" promo="SPRING">
  <promo crossimagep="http://h/p.png" crossimagel="http://h/l.png" crosslinkto="https://s/promo"/>
  <g7 imagep="http://h/7p.png" imagel="http://h/7l.png" linkto="https://s/7" ratetext="Rate &amp; win" unlockmode="0" downloadnow="http://h/d.png" downloadnow_goto="https://s/d"/>
</quorvel>)",
    R"(<quorvel gameid="3" promo="X"><g3 imagel="a"/><g7 imagel="b" linkto="c" ratetext="&#x41;&#65;" unlockmode="1"/></quorvel>)",
    R"(<quorvel gameid="7"><promo crossimagel="z"/><!-- a comment --><![CDATA[ <g7/> ]]></quorvel>)",
};

const std::vector<std::string> kTokens = {
    "<", ">", "/>", "</quorvel>", "<g7 ", "\"", "'", "=", "&", "&amp;", "&lt;", "&#0;", "&#x10FFFF;", "&#xD800;",
    "&lol;", "<!DOCTYPE x [<!ENTITY lol \"lol\">]>", "<!ENTITY", "<![CDATA[", "]]>", "<!--", "-->", "<?xml ", "?>",
    std::string("\0", 1), "\xff\xfe", "\xef\xbb\xbf", "\xc3", "\xe2\x82", " gameid=\"7\"", " ratetext=\"", "\n", "\r",
    "<quorvel>", "<promo>", "<a><a><a><a><a><a><a><a>",
};

std::string mutate(std::string s, std::mt19937& rng) {
  auto pick = [&rng](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  const int steps = 1 + static_cast<int>(pick(4));
  for (int i = 0; i < steps; ++i) {
    const size_t at = pick(s.size() + 1);
    switch (pick(7)) {
      case 0:  // flip a byte
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 1:  // splice in a token
        s.insert(at, kTokens[pick(kTokens.size())]);
        break;
      case 2:  // cut a run
        s.erase(at, pick(32));
        break;
      case 3:  // repeat a run
        if (at < s.size()) s.insert(at, s.substr(at, pick(64)));
        break;
      case 4:  // truncate
        s.resize(at);
        break;
      case 5:  // a random byte
        s.insert(at, 1, static_cast<char>(pick(256)));
        break;
      default:  // deep nesting
        s.insert(at, std::string(pick(2000), '<'));
        break;
    }
  }
  return s;
}

}  // namespace

TEST(FeedFuzz, MutatedFeedsParseCleanlyOrAreRefusedAndTheReaderNeverFails) {
  Log::setEcho(false);
  Log::startCapture();
  std::mt19937 rng(fuzzSeed(20261223));
  ReadXML reader;
  int parsed = 0, refused = 0, readToTheEnd = 0;
  const int kBudget = 200000 * fuzzRounds();
  for (int i = 0; i < kBudget; ++i) {
    const std::string& seed = kSeeds[static_cast<size_t>(i) % kSeeds.size()];
    const std::string input = mutate(seed, rng);
    std::string error;
    auto doc = XmlDocument::parse(input, &error);
    if (!doc) {
      ++refused;
      ASSERT_FALSE(error.empty()) << "input " << i;
      continue;
    }
    ++parsed;
    ASSERT_TRUE(error.empty());
    ReadXML::resetStaticsForTests();  // what this input leaves, not an earlier one
    reader.crossPromoImage.clear();
    reader.downloadnow_link.clear();
    reader.promogameID.clear();
    ReadXML::xmlDoc = doc;
    reader.game_id = static_cast<int32_t>(i % 10);
    reader.isPortrait = (i & 1) != 0;
    if (reader.readDataToVariables().empty()) ++readToTheEnd;
    for (const std::string* v : {&reader.crossPromoImage, &ReadXML::crossPromoLink, &ReadXML::rateme_id,
                                 &reader.downloadnow_link, &ReadXML::downloadNow_gotolink, &reader.promogameID})
      ASSERT_LE(v->size(), input.size()) << "input " << i;
    ASSERT_LE(ReadXML::rateme_text.size(), ReadXML::kMaxRateText);
    if (i % 1000 == 0) Log::clear();
  }
  ReadXML::resetStaticsForTests();
  Log::stopCapture();
  Log::setEcho(true);
  // The loop reached both sides and the reader's whole path, so the budget was not wasted.
  EXPECT_GT(parsed, kBudget / 20);
  EXPECT_GT(refused, kBudget / 20);
  EXPECT_GT(readToTheEnd, 10);
  std::cout << "[ fuzz ] " << kBudget << " feeds: " << parsed << " parsed (" << readToTheEnd << " read to the end), "
            << refused << " refused\n";
}

TEST(FeedFuzz, MutatedPicturesDecodeWithinTheirLimitsOrAreRefused) {
  std::mt19937 rng(fuzzSeed(1223));
  // JPEGs are refused whole; they stay among the seeds so that mutated ones are refused too.
  const std::vector<std::string> seeds = {grtest::solidPng(24, 16, 200, 30, 30), grtest::solidPng(7, 9, 10, 30, 200),
                                          grtest::solidJpeg(24, 16, 30, 200, 30), grtest::pngHeaderClaiming(30000, 30000)};
  auto pick = [&rng](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  int decoded = 0, refused = 0;
  const int kBudget = 100000 * fuzzRounds();
  for (int i = 0; i < kBudget; ++i) {
    std::string input = seeds[static_cast<size_t>(i) % seeds.size()];
    for (int k = 1 + static_cast<int>(pick(6)); k > 0; --k) {
      const size_t at = pick(input.size());
      switch (pick(4)) {
        case 0: input[at] ^= static_cast<char>(1 << pick(8)); break;
        case 1: input[at] = static_cast<char>(pick(256)); break;
        case 2: input.erase(at, pick(16)); break;
        default: input.insert(at, 1 + pick(4), static_cast<char>(pick(2) ? 0xFF : 0x00)); break;
      }
      if (input.empty()) break;
    }
    std::string error;
    PicturePtr p = Pictures::decode(input.data(), input.size(), Pictures::kMaxSide, &error);
    if (!p) {
      ++refused;
      ASSERT_FALSE(error.empty()) << "input " << i;
      continue;
    }
    ++decoded;
    ASSERT_GT(p->width, 0);
    ASSERT_LE(p->width, Pictures::kMaxSide);
    ASSERT_LE(p->height, Pictures::kMaxSide);
    ASSERT_EQ(p->rgba.size(), static_cast<size_t>(p->width) * p->height * 4);
  }
  EXPECT_GT(decoded, kBudget / 100);
  EXPECT_GT(refused, kBudget / 20);
  std::cout << "[ fuzz ] " << kBudget << " pictures: " << decoded << " decoded, " << refused << " refused\n";
}
