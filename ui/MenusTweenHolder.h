// Menu groups: a name and the tweeners that slide one panel. PlayMenuTween with a text reverses
// every group whose name contains that text (a substring match, on purpose: "Menu" toggles
// "MainMenu"), so the same event hides a panel that slid in and brings it back the next time.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflect.h"
#include "ui/AceTweener.h"

struct MenuTween {
  std::string MenuName;
  std::vector<gr::Ref<AceTweener>> tweens;
  // Reverses every tweener of the group, in order.
  void PlayTween();
};

namespace gr {
template <>
struct FieldCodec<MenuTween> {
  static bool read(MenuTween& v, const nlohmann::json& j, BindContext& ctx, std::string& err);
  static void copy(MenuTween& d, const MenuTween& s, const CloneMap& m) {
    d.MenuName = s.MenuName;
    FieldCodec<std::vector<Ref<AceTweener>>>::copy(d.tweens, s.tweens, m);
  }
  static std::string show(const MenuTween& v) { return v.MenuName; }
};
}  // namespace gr

class MenusTweenHolder : public gr::Component {
 public:
  std::vector<MenuTween> MenuTweens;

  void OnEnable() override;
  void OnDisable() override;
  void PlayMenuTween(const gr::Variant& sender, const gr::EventArgs* args);
};
