// What the allocator holds: the bytes the program has allocated and not freed, and the room the
// allocator has taken from the system for them (its arenas and large blocks). The long-session
// soak logs both: a heap whose live bytes stay flat while its room grows is fragmenting, one
// whose live bytes grow keeps something. Zero where the allocator cannot tell (the browser).
#pragma once
#include <cstddef>
#include <string>

namespace gr {

struct HeapStats {
  size_t liveBytes = 0;
  size_t heldBytes = 0;
  static HeapStats now();
  // When $GLASSRANGE_HEAP_LOG names a file, appends "<seconds> <live bytes> <held bytes>" to it
  // at most every `everySeconds` of `seconds` (a window's real time); otherwise does nothing.
  static void logEvery(double seconds, double everySeconds = 5.0);
};

}  // namespace gr
