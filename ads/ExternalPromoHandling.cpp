#include "ads/ExternalPromoHandling.h"

void ExternalPromoHandling::Awake() { instance = this; }

void ExternalPromoHandling::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ExternalPromoHandling::OnClickComplete(const std::string&) {
  // The popup commands come with the popups themselves; until then no name is a command.
}

GR_REGISTER(ExternalPromoHandling, [](gr::TypeBuilder<ExternalPromoHandling>& t) {
  t.base<Ace>();
  t.field("Mainmenu", &ExternalPromoHandling::Mainmenu);
  t.field("gunSelection", &ExternalPromoHandling::gunSelection);
  t.field("Camera2d", &ExternalPromoHandling::Camera2d);
})
