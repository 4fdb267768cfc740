// The studio's house-ad cards: a full-screen card for the interstitial, the countdown screen
// of the rewarded video and the banner strip, drawn with the engine's UI in canvas units.
//
// The full-screen cards lay out in a 720 x 720 square that expands along the longer side of the
// screen, as the level's panels do, so they read in every shape from 21:9 to upright 9:16; their
// buttons keep clear of where the level's buttons stand (SHOOT in the lower right corner, the
// pause button in the upper right, the continue offer's and the failure screen's buttons in the
// middle, the menu's sound switch in its upper right corner): MORE GAMES high on the card, the
// close button at the right under the pause button and the sound switch (and above the pause
// button where a narrow screen moves it under the level's counters).
// The banner is 720 x 70 units of a 900 x 900 square in the middle of the top edge: on a
// landscape screen the corners beside it stay free; an upright or square one leaves them too
// narrow for a round button, and the level's corner buttons step down out of its way.
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ads/HouseAdCard.h"
#include "engine/ads/HouseAdOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace gr {

namespace {

// A few UI building blocks.
GameObject* node(Scene& s, const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                 Vec2 size) {
  GameObject* g = s.CreateGameObject(name, parent);
  auto* r = g->AddComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return g;
}
GameObject* fill(Scene& s, const std::string& name, Transform* parent) {
  return node(s, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}
GameObject* centred(Scene& s, const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
  return node(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}
Image* image(GameObject* g, const std::string& sprite, Color c, bool takesTouches) {
  auto* i = g->AddComponent<Image>();
  i->sprite = sprite;
  if (sprite == "roundedRect") {
    // Made at half the element's size, so the corners stay round when it is stretched.
    const Vec2 size = g->GetComponent<RectTransform>()->sizeDelta;
    const int w = std::clamp(static_cast<int>(size.x / 2), 8, 1024), h = std::clamp(static_cast<int>(size.y / 2), 8, 1024);
    i->spriteParams = nlohmann::json{{"width", w}, {"height", h}, {"radius", std::min(12, std::min(w, h) / 2)}};
  }
  i->color = c;
  i->raycastTarget = takesTouches;
  return i;
}
Text* text(GameObject* g, const std::string& t, int size, Color c, bool bold = false) {
  auto* x = g->AddComponent<Text>();
  x->text = t;
  x->fontSize = size;
  x->color = c;
  x->bold = bold;
  return x;
}
GameObject* button(Scene& s, const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& label, Color c, std::function<void()> onClick) {
  GameObject* g = node(s, name, parent, anchor, anchor, pos, size);
  image(g, "roundedRect", c, true);
  g->AddComponent<HouseAdButton>()->onClick = std::move(onClick);
  text(fill(s, "Label", &g->transform()), label, static_cast<int>(size.y * 0.42f), Color(1, 1, 1), true);
  return g;
}

void squareCanvas(GameObject* root, float side) {
  if (auto* c = root->GetComponent<Canvas>()) {
    c->referenceResolution = {side, side};
    c->expand = true;
  }
}
// Where a full-screen card's close button stands (from the upper right corner): below the
// level's pause button and the menu's sound switch, above where a narrow screen puts the pause
// button.
const Vec2 kClosePos{-60, -180};

const Color kInk(0.05f, 0.07f, 0.10f, 0.97f);
const Color kTeal(0.11f, 0.40f, 0.50f);
const Color kAmber(0.95f, 0.58f, 0.12f);
const Color kGlass[] = {{0.20f, 0.62f, 0.30f, 0.9f}, {0.55f, 0.33f, 0.12f, 0.9f}, {0.25f, 0.50f, 0.85f, 0.9f},
                        {0.85f, 0.85f, 0.80f, 0.9f}, {0.20f, 0.62f, 0.30f, 0.9f}};

HouseAdCard::Parts interstitialCard(HouseAdCard::Context& ctx) {
  Scene& s = ctx.scene;
  squareCanvas(ctx.root, 720);
  Transform* r = &ctx.root->transform();
  image(fill(s, "Backdrop", r), "white", kInk, true);  // takes every touch meant for the game

  GameObject* card = centred(s, "Card", r, {0, 0}, {640, 560});
  image(card, "roundedRect", kTeal, true);
  Transform* c = &card->transform();
  text(centred(s, "Title", c, {0, 222}, {600, 64}), "GLASS RANGE STUDIO", 44, Color(1, 1, 1), true);
  button(s, "MoreGames", c, {0.5f, 0.5f}, {0, 150}, {320, 76}, "MORE GAMES", kAmber, ctx.click);
  // A row of bottles on a shelf.
  const float shelf = -70;
  image(centred(s, "Shelf", c, {0, shelf}, {520, 14}), "white", Color(0.45f, 0.30f, 0.16f), false);
  for (int i = 0; i < 5; ++i) {
    const float x = -200.0f + 100.0f * i;
    const float h = (i % 2) ? 78.0f : 96.0f;
    const float foot = shelf + 7;
    image(centred(s, "Bottle" + std::to_string(i), c, {x, foot + h / 2}, {34, h}), "roundedRect", kGlass[i], false);
    image(centred(s, "Neck" + std::to_string(i), c, {x, foot + h + 10}, {14, 24}), "roundedRect", kGlass[i], false);
  }
  text(centred(s, "Line", c, {0, -160}, {600, 44}), "Three ranges. One steady hand.", 28, Color(0.85f, 0.95f, 1.0f));

  text(node(s, "AdLabel", r, {0, 1}, {0, 1}, {40, -28}, {60, 32}), "Ad", 22, Color(1, 1, 1, 0.7f));
  HouseAdCard::Parts parts;
  parts.closeButton = button(s, "Close", r, {1, 1}, kClosePos, {64, 64}, "X", Color(0.2f, 0.2f, 0.22f), ctx.close);
  parts.closeButton->SetActive(false);  // until the ad can be closed
  parts.closeHint = node(s, "CloseIn", r, {1, 1}, {1, 1}, {kClosePos.x - 30, kClosePos.y - 56}, {160, 40});  // under the button, on the screen
  text(parts.closeHint, "", 24, Color(1, 1, 1, 0.8f));
  return parts;
}

HouseAdCard::Parts videoCard(HouseAdCard::Context& ctx) {
  Scene& s = ctx.scene;
  squareCanvas(ctx.root, 720);
  Transform* r = &ctx.root->transform();
  image(fill(s, "Backdrop", r), "white", Color(0.02f, 0.02f, 0.03f, 1.0f), true);
  text(centred(s, "Title", r, {0, 190}, {520, 96}), "GLASS RANGE STUDIO\nPRESENTS", 34, Color(1, 1, 1), true);
  GameObject* ringBack = centred(s, "RingBack", r, {0, 0}, {240, 240});
  Image* back = image(ringBack, "ring", Color(1, 1, 1, 0.15f), false);
  back->spriteParams = {{"size", 128}, {"thickness", 12}};
  Image* ring = image(centred(s, "Ring", r, {0, 0}, {240, 240}), "ring", kAmber, false);
  ring->spriteParams = {{"size", 128}, {"thickness", 12}};
  ring->type = ImageType::Filled;
  ring->fillMethod = FillMethod::Radial360;
  ring->fillOrigin = 2;
  HouseAdCard::Parts parts;
  parts.progress = ring;
  parts.countdown = text(centred(s, "Countdown", r, {0, 0}, {200, 120}), "", 96, Color(1, 1, 1), true);
  text(centred(s, "Hint", r, {0, -200}, {680, 44}), "Watch to the end to get your reward", 28, Color(0.85f, 0.85f, 0.9f));
  text(node(s, "AdLabel", r, {0, 1}, {0, 1}, {40, -28}, {60, 32}), "Ad", 22, Color(1, 1, 1, 0.7f));
  button(s, "Close", r, {1, 1}, kClosePos, {64, 64}, "X", Color(0.2f, 0.2f, 0.22f), ctx.close);
  return parts;
}

HouseAdCard::Parts bannerCard(HouseAdCard::Context& ctx) {
  Scene& s = ctx.scene;
  squareCanvas(ctx.root, 900);
  const float y = ctx.top ? 1.0f : 0.0f;
  GameObject* strip = node(s, "Strip", &ctx.root->transform(), {0.5f, y}, {0.5f, y}, {0, ctx.top ? -35.0f : 35.0f}, {720, 70});
  image(strip, "roundedRect", kTeal, true);
  strip->AddComponent<HouseAdButton>()->onClick = ctx.click;
  text(fill(s, "Label", &strip->transform()), "GLASS RANGE STUDIO  -  more games", 30, Color(1, 1, 1), true);
  return {};
}

const bool gr_houseAdCardsDefined = [] {
  HouseAdCard::define(HouseAdCardKind::Interstitial, interstitialCard);
  HouseAdCard::define(HouseAdCardKind::Video, videoCard);
  HouseAdCard::define(HouseAdCardKind::Banner, bannerCard);
  return true;
}();

}  // namespace

}  // namespace gr
