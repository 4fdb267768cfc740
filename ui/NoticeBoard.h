// A short line that tells the player why a tap did nothing ("Couldn't open the browser", "Win
// Forest 2 to unlock"). Any component raises AceEvents::ShowNotice with the text as sender (AceHelper::notice); the
// board shows it in its label for `showSeconds` and hides it again (a newer notice replaces an
// older one and starts the time again). The board's own object stays active; its plate is the
// one shown and hidden.
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace gr {
class Text;
}

class NoticeBoard : public gr::Component {
 public:
  gr::Ref<gr::Text> label;
  gr::Ref<gr::GameObject> plate;  // shown and hidden with the text (the label's object when unset)
  float showSeconds = 2.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowNotice(const gr::Variant& sender, const gr::EventArgs* args);
  void hideNotice();

 private:
  gr::GameObject* shown() const;
};
