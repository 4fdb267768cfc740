/*
 * Static helpers that keep no state of their own. The notice path logs a text and raises an event,
 * and a link that fails to open takes that same path. The random helpers draw from gr::Random,
 * whose integer range leaves out its upper bound.
 */
#include "core/AceHelper.h"

#include <stdexcept>
#include <utility>

#include "core/AceEvents.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/scene/Physics.h"

void AceHelper::notice(const std::string& text) {
  gr::Log::info("Notice: " + text);
  if (AceEvents::ShowNotice.hasSubscribers()) AceEvents::ShowNotice.raise(text);
}

bool AceHelper::openLink(const std::string& url) {
  if (gr::Platform::OpenURL(url)) return true;
  notice(kLinkFailedNotice);
  return false;
}

gr::Routine AceHelper::waitThenCallback(float time, std::function<void()> callback) {
  co_await gr::WaitForSeconds(time);
  // Checked only after the wait, so an empty callback throws when the time is up, not at the call.
  if (!callback) throw std::invalid_argument("waitThenCallback: the callback is missing");
  callback();
}

void AceHelper::randomizeList(std::vector<gr::GameObject*>& list) {
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    // Starting at i lets an element stay in place: with 4 elements and i = 1, r is 1, 2 or 3, and
    // slot 0 is already settled.
    const int r = gr::Random::Range(i, count);
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r)]);
  }
}

gr::Vec3 AceHelper::GetRandomPointInBoxCollider(gr::BoxCollider* box) {
  if (!box) throw std::invalid_argument("GetRandomPointInBoxCollider: the box is missing");
  const gr::Vec3 s = box->transform().localScale();
  const gr::Vec3 p = box->transform().position();
  const gr::Vec3 q = p + s * box->center;
  // Half the scaled size: position 10, scale 2, center 1 and size 3 give q = 12 and e = 3, so 9 to
  // 15 on that axis.
  const gr::Vec3 e = s * box->size / 2.0f;
  return {gr::Random::Range(q.x - e.x, q.x + e.x), gr::Random::Range(q.y - e.y, q.y + e.y),
          gr::Random::Range(q.z - e.z, q.z + e.z)};
}

gr::GameObject* AceHelper::GetOneFromArray(const std::vector<gr::GameObject*>& array) { return pickNotLast(array); }
std::string AceHelper::GetOneFromArray(const std::vector<std::string>& textures) { return pickNotLast(textures); }
gr::GameObject* AceHelper::GetOneFromList(const std::vector<gr::GameObject*>& array) { return pickNotLast(array); }
