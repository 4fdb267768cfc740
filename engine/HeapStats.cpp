/*
 * Reads glibc's allocator counters and appends them to a log file at a limited rate.
 */
#include "engine/HeapStats.h"

#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gr {

HeapStats HeapStats::now() {
  HeapStats s;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 m = mallinfo2();
  // Blocks mapped on their own lie outside the arena figures, so they are added to both sums.
  s.liveBytes = m.uordblks + m.hblkhd;
  s.heldBytes = m.arena + m.hblkhd;
#endif
  return s;
}

void HeapStats::logEvery(double seconds, double everySeconds) {
  static const char* path = std::getenv("GLASSRANGE_HEAP_LOG");
  static double last = -1e9;
  // The very low start value lets the first call write.
  if (!path || !*path || seconds - last < everySeconds) return;
  last = seconds;
  if (FILE* f = std::fopen(path, "a")) {
    const HeapStats s = now();
    std::fprintf(f, "%.1f %zu %zu\n", seconds, s.liveBytes, s.heldBytes);
    std::fclose(f);
  }
}

}  // namespace gr
