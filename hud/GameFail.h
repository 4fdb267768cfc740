// The failure screen of a lost level, revealed when the continue offer's countdown runs out. When
// it starts it stops the level's music, says why the level was lost ("Time Over" when the time ran
// out, else "No Bullets Left"), asks the level controller for its paced interstitial and, 2 s of
// game time later, raises showAdd. Buttons: "Restart" (the same level again) and "MainMenu".
#pragma once
#include <string>

#include "core/Ace.h"

namespace gr {
class Text;
}

class GameFail : public Ace {
 public:
  gr::Ref<gr::Text> Message;

  void Start() override;
  void OnButtonClick(const gr::Variant& sender, const gr::EventArgs* args) override;
};
