// The level selection: one page of level buttons per place (Forest, Street, Airport), flipped
// with wrap-around: "LNext" and "LevelType" turn one page forward, "LPrevious" one page back.
// A level button is named after its scene ("ForestLevel3"); pressing a playable one stores the
// level under "LevelToload" and opens the control-mode panel, which leads on to loading, and
// whose back (the back key, "ControlSelectionBack") returns here. A star level's button
// ("Level_3", on the star panel) leads on the same way. The panel shows the total of stars won.
#pragma once
#include <string>
#include <vector>

#include "core/Ace.h"

namespace gr {
class Text;
}

class LevelSelection : public Ace {
 public:
  std::vector<gr::Ref<gr::GameObject>> Levels;  // the pages, in display order
  std::vector<std::string> LevelNames;          // each page's title
  gr::Ref<gr::Text> LevelTypeText;
  int LevelIndex = 0;                           // the page on show; kept while the panel is off
  gr::Ref<gr::GameObject> LoadingScene;         // the control-mode panel ("ControllerSelection")
  gr::Ref<gr::Text> StarTotal;                  // the stars won over all levels, of the most there are

  void OnEnable() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
  void updateInfo();
  void limitBoundsForIndex();
  // The total of stars, anew (the star levels' video adds to it while the panel is open).
  void showStarTotal();
};
