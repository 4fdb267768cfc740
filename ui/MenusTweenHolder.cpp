/*
 * Turns a menu event into reversed tweens: the sender's text is matched against each group's name,
 * and every matching group reverses its tweeners. The groups come from scene data through the
 * codec below, which checks the name and passes the tweener list to the generic vector codec.
 */
#include "ui/MenusTweenHolder.h"

#include <nlohmann/json.hpp>

#include "core/AceEvents.h"
#include "core/Commands.h"

using namespace gr;

void MenuTween::PlayTween() {
  for (const Ref<AceTweener>& t : tweens)
    if (AceTweener* tw = t.get()) tw->RevereTween();
}

void MenusTweenHolder::OnEnable() { AceEvents::PlayMenuTween.add(this, &MenusTweenHolder::PlayMenuTween); }
void MenusTweenHolder::OnDisable() { AceEvents::PlayMenuTween.remove(this, &MenusTweenHolder::PlayMenuTween); }

void MenusTweenHolder::PlayMenuTween(const Variant& sender, const EventArgs*) {
  // A sender that is not a string is matched as empty text.
  const std::string name = sender.isString() ? sender.toString() : std::string();
  for (MenuTween& m : MenuTweens)
    // The group's name is the haystack, as the rules ask: "Menu" plays "MainMenu".
    if (containsCommand(m.MenuName, name)) m.PlayTween();
}

namespace gr {
bool FieldCodec<MenuTween>::read(MenuTween& v, const nlohmann::json& j, BindContext& ctx, std::string& err) {
  if (!j.is_object() || !j.contains("MenuName") || !j["MenuName"].is_string()) {
    err = "expected {\"MenuName\": name, \"tweens\": [...]}";
    return false;
  }
  v.MenuName = j["MenuName"].get<std::string>();
  // A group without "tweens" is valid; clearing drops whatever the list held before the read.
  if (!j.contains("tweens")) return v.tweens.clear(), true;
  std::string e;
  if (!FieldCodec<std::vector<Ref<AceTweener>>>::read(v.tweens, j["tweens"], ctx, e)) {
    // The prefix tells the scene's author which key of the group was wrong.
    err = "tweens: " + e;
    return false;
  }
  return true;
}
}  // namespace gr

GR_REGISTER(MenusTweenHolder, [](TypeBuilder<MenusTweenHolder>& t) { GR_FIELDS(t, MenuTweens); })
