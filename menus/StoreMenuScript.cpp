/*
 * Answers "ok" by raising the popup's group and then the store's, the same two groups a refused
 * purchase uses; other senders are ignored.
 */
#include "menus/StoreMenuScript.h"

#include "core/Commands.h"
#include "menus/Menus.h"

void StoreMenuScript::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  if (sender.toString() != Commands::ok) return;
  Menus::raiseGroup(TweenGroups::InsufficientPopUp);
  Menus::raiseGroup(TweenGroups::Store);
}

GR_REGISTER(StoreMenuScript, [](gr::TypeBuilder<StoreMenuScript>& t) { t.base<Ace>(); })
