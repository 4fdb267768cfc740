/*
 * Raises the menu tween event and opens panels for the menu scripts.
 */
#include "menus/Menus.h"

#include "core/AceEvents.h"
#include "engine/Log.h"

void Menus::raiseGroup(const char* group) { AceEvents::PlayMenuTween.raiseIfSubscribed(group); }

bool Menus::openOrToggle(const gr::Ref<gr::GameObject>& panel, const std::string& what, const char* group) {
  gr::GameObject* p = panel.get();
  if (!p) {
    gr::Log::error(what + " is not set; the command stops here");
    return false;
  }
  if (p->activeSelf())
    raiseGroup(group);
  else
    p->SetActive(true);
  // True also when an active panel was only toggled, so a caller can tell just the unset panel
  // apart.
  return true;
}

GR_REGISTER(Menus, [](gr::TypeBuilder<Menus>&) {})
