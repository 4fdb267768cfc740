/*
 * Finds a gun's video-count key by zero-based index in a table of pointers to the header's
 * strings, so index 0 gives Train1_video_count.
 */
#include "core/GameEnums.h"

#include <type_traits>
#include <stdexcept>

#include "content/GunRoster.h"

const std::string& GameEnums::videoCountKey(int index) {
  static const std::string* keys[] = {&Train1_video_count, &Train2_video_count, &Train3_video_count, &Train4_video_count,
                                      &Train5_video_count, &Train6_video_count, &Train7_video_count, &Train8_video_count,
                                      &Train9_video_count, &Train10_video_count};
  // A roster larger than the table stops the build here, before any gun can lack a key.
  static_assert(gr::GunRoster::kCount <= static_cast<int>(std::extent_v<decltype(keys)>), "every gun needs its video-count key");
  if (index < 0 || index >= static_cast<int>(std::extent_v<decltype(keys)>)) throw std::out_of_range("Index was outside the bounds of the array.");
  return *keys[index];
}
