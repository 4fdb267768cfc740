// The line that tells the player their progress is not being saved ("Progress can't be saved:
// the disk is full"), on the main menu and the results. It shows the box while the store has a
// problem and hides it otherwise; a problem that starts mid-session (the disk fills up during a
// level) shows from the next frame on.
#pragma once
#include <string>

#include "engine/Component.h"

namespace gr {
class Text;
}

class SaveNotice : public gr::Component {
 public:
  gr::Ref<gr::GameObject> box;  // the plate that holds the text, shown only with a problem
  gr::Ref<gr::Text> message;

  void Start() override;
  void Update() override;

 private:
  void refresh();
  std::string shown_;
  bool first_ = true;
};
