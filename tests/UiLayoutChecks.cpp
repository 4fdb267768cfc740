/*
 * Works out where texts and tap targets land on the screen and turns bad layouts into test
 * failures. drawnTexts and tapTargets walk the graphics in draw order and return plain lists of
 * names and rectangles, which the expect functions then check. As the lists are copies, one taken
 * before a screen change can be compared with one taken after. Rectangles are in screen pixels
 * with y going up.
 */
#include "UiLayoutChecks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ads/HouseAdOverlay.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"
#include "ui/AceButton.h"

using namespace gr;

namespace grtest {

std::string pathOf(const GameObject* g) {
  std::string p = g->name;
  for (const Transform* t = g->transform().parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

std::string str(const Rect& r) {
  std::ostringstream o;
  // The casts cut towards zero, so an edge at -0.6 prints as 0 though it fails the on-screen
  // check.
  o << "[" << static_cast<int>(r.x) << "," << static_cast<int>(r.y) << " " << static_cast<int>(r.width) << "x"
    << static_cast<int>(r.height) << "]";
  return o.str();
}

bool overlap(const Rect& a, const Rect& b, float slack) {
  // Rectangles must share more than `slack` on both axes; with 0, touching edges do not count.
  // Spans 0..10 and 9.5..20 share 0.5, so a slack of 1 lets them pass.
  return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
         b.y + slack < a.y + a.height;
}

namespace {
// The glyphs of a text placed in its rectangle as the renderer places them.
DrawnText drawn(const Text& t) {
  const Rect r = t.rectTransform()->screenRect();
  const Vec2 size = TextMetrics::drawnSize(t);
  // Alignments count row by row, three to a row: 5 gives h = 2 and v = 1, middle right.
  const int a = static_cast<int>(t.alignment);
  const int h = a % 3, v = a / 3;  // left, centre, right; top, middle, bottom
  const float x = h == 0 ? r.x : h == 1 ? r.x + (r.width - size.x) / 2 : r.x + r.width - size.x;
  // Top means the high end of y. A text 50 high in a rectangle at y 100 with height 40 starts at
  // 90, so it spills out at the bottom.
  const float y = v == 0 ? r.y + r.height - size.y : v == 1 ? r.y + (r.height - size.y) / 2 : r.y;
  return {"\"" + t.text + "\" (" + pathOf(t.gameObject()) + ")", {x, y, size.x, size.y}, r};
}
bool below(const GameObject* g, const GameObject* under) { return !under || g->transform().IsChildOf(&under->transform()); }
}  // namespace

std::vector<DrawnText> drawnTexts(const GameObject* under) {
  std::vector<DrawnText> out;
  for (Graphic* g : EventSystem::graphicsInDrawOrder()) {
    auto* t = dynamic_cast<Text*>(g);
    // Empty texts and those of spaces alone draw nothing that could collide.
    if (!t || t->text.find_first_not_of(' ') == std::string::npos || !t->rectTransform()) continue;
    // The text's own alpha times the displayed one decides: 0.5 times 0.08 is 0.04, too faint to
    // count.
    if (t->color.a * t->displayedAlpha() < 0.05f || !below(t->gameObject(), under)) continue;
    out.push_back(drawn(*t));
  }
  return out;
}

std::vector<TapTarget> tapTargets(const GameObject* under) {
  std::vector<TapTarget> out;
  for (Graphic* g : EventSystem::graphicsInDrawOrder()) {
    GameObject* o = g->gameObject();
    // The button must be on the graphic's own object, so a label on a child object is not listed
    // as a second target.
    if (!g->raycastTarget || (!o->GetComponent<AceButton>() && !o->GetComponent<HouseAdButton>())) continue;
    if (!below(o, under)) continue;
    out.push_back({pathOf(o), g->rectTransform()->screenRect()});
  }
  return out;
}

void expectReadable(const std::vector<DrawnText>& list, const Rect* keepOut, const std::string& keepOutName) {
  // An empty list fails, or a wrong root object would pass every check below.
  EXPECT_FALSE(list.empty());
  const Rect screen{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
  for (size_t i = 0; i < list.size(); ++i) {
    const DrawnText& d = list[i];
    EXPECT_LE(d.glyphs.width, d.rect.width + 1) << d.what << " is wider than its rectangle " << str(d.rect) << ": it would wrap";
    EXPECT_LE(d.glyphs.height, d.rect.height + 2) << d.what << " is taller than its rectangle " << str(d.rect);
    EXPECT_TRUE(d.glyphs.x >= -0.5f && d.glyphs.y >= -0.5f && d.glyphs.x + d.glyphs.width <= screen.width + 0.5f &&
                d.glyphs.y + d.glyphs.height <= screen.height + 0.5f)
        << d.what << " leaves the screen: " << str(d.glyphs);
    // Starting at i + 1 compares each pair once and no text with itself.
    for (size_t j = i + 1; j < list.size(); ++j) {
      EXPECT_FALSE(overlap(d.glyphs, list[j].glyphs))
          << d.what << " " << str(d.glyphs) << " runs into " << list[j].what << " " << str(list[j].glyphs);
    }
    // Texts whose description contains keepOutName are exempt, as they belong to the kept-out
    // area. An empty name exempts none; it is tested first because find("") matches everything.
    if (keepOut && (keepOutName.empty() || d.what.find(keepOutName) == std::string::npos)) {
      EXPECT_FALSE(overlap(d.glyphs, *keepOut)) << d.what << " is under " << keepOutName << " " << str(*keepOut);
    }
  }
}

// Unlike expectReadable, this accepts an empty list and does not compare the targets with each
// other.
void expectOnScreenAndClear(const std::vector<TapTarget>& targets, const Rect* keepOut, const std::string& keepOutName) {
  for (const TapTarget& t : targets) {
    const Rect& r = t.rect;
    EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= Screen::width + 0.5f && r.y + r.height <= Screen::height + 0.5f)
        << t.what << " leaves the screen: " << str(r);
    if (keepOut && (keepOutName.empty() || t.what.find(keepOutName) == std::string::npos)) {
      EXPECT_FALSE(overlap(r, *keepOut)) << t.what << " " << str(r) << " is under " << keepOutName << " " << str(*keepOut);
    }
  }
}

// Keeps a quick second tap on the same spot from pressing something new. A target present in both
// lists at the same place fails too, as it overlaps itself; an overlap of up to one pixel is
// allowed.
void expectNoTargetWhereOneWas(const std::vector<TapTarget>& before, const std::vector<TapTarget>& now) {
  EXPECT_FALSE(now.empty());
  for (const TapTarget& b : now)
    for (const TapTarget& a : before)
      EXPECT_FALSE(overlap(a.rect, b.rect, 1)) << b.what << " " << str(b.rect) << " stands where " << a.what << " " << str(a.rect) << " was";
}

}  // namespace grtest
