/*
 * Answers just the "ok" command, raising the popup's group first and the store's group second.
 */
#include "menus/StoreMenuScript.h"

#include "menus/Menus.h"

void StoreMenuScript::OnButtonClick(const gr::Variant& sender, const gr::EventArgs*) {
  if (sender.toString() != "ok") return;
  Menus::raiseGroup("InsufficientPopUp");
  Menus::raiseGroup("Store");
}

GR_REGISTER(StoreMenuScript, [](gr::TypeBuilder<StoreMenuScript>& t) { t.base<Ace>(); })
