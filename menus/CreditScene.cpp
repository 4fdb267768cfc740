/*
 * Registers the credits panel with an empty answer to button presses.
 */
#include "menus/CreditScene.h"

void CreditScene::OnButtonClick(const gr::Variant&, const gr::EventArgs*) {}

GR_REGISTER(CreditScene, [](gr::TypeBuilder<CreditScene>& t) { t.base<Ace>(); })
