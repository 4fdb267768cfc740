// Helpers the components share: random picks, a shuffle, a random point in a box and the
// timed wait-then-call routine that the results, failure and effect screens use for timing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace gr {
class BoxCollider;
}

class AceHelper {
 public:
  // Waits `time` seconds of game time (still while paused), then calls `callback` once. Start
  // it with StartCoroutine on a component; it stops if that component's object goes inactive.
  static gr::Routine waitThenCallback(float time, std::function<void()> callback);
  // Forward Fisher-Yates shuffle, in place.
  static void randomizeList(std::vector<gr::GameObject*>& AllObjects);
  static gr::Vec3 GetRandomPointInBoxCollider(gr::BoxCollider* box);
  // A random element, never the last (the upper bound count - 1 is excluded on purpose: the
  // scenes are tuned to it). Empty input fails with an index error.
  static gr::GameObject* GetOneFromArray(const std::vector<gr::GameObject*>& array);
  static std::string GetOneFromArray(const std::vector<std::string>& textures);
  static gr::GameObject* GetOneFromList(const std::vector<gr::GameObject*>& array);

  // Tells the player why a tap did nothing: raises ShowNotice with `text` (a NoticeBoard shows it).
  static void notice(const std::string& text);
  // Opens a link outside the game; when it could not be opened (no browser, a refused link) the
  // player reads "Couldn't open the browser". True when it opened.
  static bool openLink(const std::string& url);
  static constexpr const char* kLinkFailedNotice = "Couldn't open the browser";

  template <class T>
  static const T& pickNotLast(const std::vector<T>& a);
};

template <class T>
const T& AceHelper::pickNotLast(const std::vector<T>& a) {
  const int index = gr::Random::Range(0, static_cast<int>(a.size()) - 1);
  if (index < 0 || static_cast<size_t>(index) >= a.size()) throw std::out_of_range("Index was outside the bounds of the array.");
  return a[static_cast<size_t>(index)];
}
