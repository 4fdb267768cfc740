// What the page may ask the running game in the browser (its browser tests do): the state that
// --dump-state prints, and where a UI object is on the screen. Nothing here changes the game.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/StateDump.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

extern "C" {

// The state as JSON text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* glassrange_state() {
  static std::string text;
  text = stateDump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}

// The active UI object `name` (a name or a path from the top of the scene) as JSON
// {"x", "y", "width", "height"} in window pixels from the lower-left corner, with the window's
// size; "null" when there is none.
EMSCRIPTEN_KEEPALIVE const char* glassrange_screen_rect(const char* name) {
  static std::string text;
  nlohmann::json j = nullptr;
  gr::Scene* s = gr::Engine::get().scene();
  gr::GameObject* g = s && name ? s->Find(name) : nullptr;
  gr::RectTransform* r = g && g->activeInHierarchy() ? g->GetComponent<gr::RectTransform>() : nullptr;
  if (r) {
    const gr::Rect rect = r->screenRect();
    j = {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height},
         {"screenWidth", gr::Screen::width}, {"screenHeight", gr::Screen::height}};
  }
  text = j.dump();
  return text.c_str();
}

// What a press at (x, y) window pixels from the lower-left corner would land on: JSON
// {"hit": the path of the topmost Graphic taking touches, "target": the object that would get the
// press, "keeps": whether it keeps its pointer (a button)}; nulls where nothing is.
EMSCRIPTEN_KEEPALIVE const char* glassrange_hit(float x, float y) {
  static std::string text;
  const auto path = [](gr::GameObject* g) {
    std::string p;
    for (; g; g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr) p = "/" + g->name + p;
    return p.empty() ? nlohmann::json(nullptr) : nlohmann::json(p.substr(1));
  };
  gr::Graphic* hit = gr::EventSystem::raycast({x, y});
  nlohmann::json j = {{"hit", path(hit ? hit->gameObject() : nullptr)},
                      {"target", path(gr::EventSystem::pressTarget({x, y}))},
                      {"keeps", gr::EventSystem::keepsPointerAt({x, y})}};
  text = j.dump();
  return text.c_str();
}
}
#endif
