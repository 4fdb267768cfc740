/*
 * Searches the active scene for a tagged object or for a component of a given kind. Both searches
 * pass over inactive objects and those already marked for destruction, and find nothing when no
 * scene is active.
 */
#include "gameplay/LevelLookup.h"

#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Scene.h"

namespace LevelLookup {

namespace {
gr::GameObject* findTaggedIn(gr::GameObject* g, const std::string& tag) {
  // Returning here skips the whole subtree. As the walk starts at the roots, testing activeSelf at
  // each level amounts to being active in the hierarchy.
  if (g->destroyRequested() || !g->activeSelf()) return nullptr;
  if (g->tag == tag) return g;
  for (gr::Transform* c : g->transform().children())
    if (gr::GameObject* hit = findTaggedIn(c->gameObject(), tag)) return hit;
  return nullptr;
}
}  // namespace

gr::GameObject* findTagged(const std::string& tag) {
  gr::Scene* s = gr::Scene::active();
  if (!s) return nullptr;
  for (gr::GameObject* root : s->roots())
    if (gr::GameObject* hit = findTaggedIn(root, tag)) return hit;
  return nullptr;
}

bool hasComponentOfKind(const std::string& kind) {
  gr::Scene* s = gr::Scene::active();
  if (!s) return false;
  for (gr::Component* c : s->components())
    if (!c->destroyRequested() && c->type() && c->type()->isA(kind) && c->gameObject()->activeInHierarchy()) return true;
  return false;
}

}  // namespace LevelLookup
