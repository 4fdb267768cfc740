// Checks of a UI layout as the player would read it, headless at any screen size: the texts on
// screen with their glyphs measured by the renderer's fonts and placed in their rectangles by
// their alignment, and the buttons that take taps, with their rectangles.
#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

namespace gr {
class GameObject;
class Text;
}  // namespace gr

namespace grtest {

struct DrawnText {
  std::string what;  // the text and its object's path
  gr::Rect glyphs, rect;
};
struct TapTarget {
  std::string what;
  gr::Rect rect;
};

std::string pathOf(const gr::GameObject* g);
std::string str(const gr::Rect& r);
bool overlap(const gr::Rect& a, const gr::Rect& b, float slack = 0.5f);

// The visible, non-blank texts in draw order; with `under`, only those below that object.
std::vector<DrawnText> drawnTexts(const gr::GameObject* under = nullptr);
// The buttons that take a tap now (game buttons and ad buttons); with `under`, only those below it.
std::vector<TapTarget> tapTargets(const gr::GameObject* under = nullptr);
// Every text fits its rectangle, lies on the screen and is clear of the other texts and of
// `keepOut` (a banner, say: texts whose path contains `keepOutName` are its own and exempt).
void expectReadable(const std::vector<DrawnText>& texts, const gr::Rect* keepOut = nullptr, const std::string& keepOutName = "");
// Every target lies on the screen, and clear of `keepOut` (a banner, say) when one is given;
// targets whose path contains `keepOutName` are its own and exempt.
void expectOnScreenAndClear(const std::vector<TapTarget>& targets, const gr::Rect* keepOut = nullptr, const std::string& keepOutName = "");
// No target of `now` stands where one of `before` stood.
void expectNoTargetWhereOneWas(const std::vector<TapTarget>& before, const std::vector<TapTarget>& now);

}  // namespace grtest
