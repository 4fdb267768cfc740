// Program-wide statics (the level's counters, the open menu, shared events, a service's state)
// outlive scenes by design: a scene load never resets them, and the game's own rules say when
// they change. Each one registers, next to its declaration, how to put it back to its start
// value, and resetAll() does that for all of them: a fresh game in the same process, as every
// test starts with. Nothing in a normal run calls it. (The clocks and the input queue are the
// engine's own: Engine::reset starts them afresh.)
//
//   struct Score {
//     static inline int best = 0;
//     GR_STATIC_RESET([] { best = 0; });
//   };
#pragma once
#include <cstddef>

namespace gr {

struct StaticResets {
  using Fn = void (*)();
  // Registers a reset under its source location; a location registers once, however many
  // translation units see it. Returns true, to initialise the flag GR_STATIC_RESET declares.
  static bool add(const char* where, Fn reset);
  // Runs every registered reset, in the order they were registered.
  static void resetAll();
  static size_t count();
};

}  // namespace gr

#define GR_STATIC_RESET_JOIN2(a, b) a##b
#define GR_STATIC_RESET_JOIN(a, b) GR_STATIC_RESET_JOIN2(a, b)
#define GR_STATIC_RESET_STR2(x) #x
#define GR_STATIC_RESET_STR(x) GR_STATIC_RESET_STR2(x)
// Registers a function (or a lambda that captures nothing) that resets the statics beside it.
// Place it in the class body that declares them, or at namespace scope in a source file; not at
// namespace scope in a header.
#define GR_STATIC_RESET(...)                                                        \
  static inline const bool GR_STATIC_RESET_JOIN(grStaticReset_, __LINE__) =         \
      ::gr::StaticResets::add(__FILE__ ":" GR_STATIC_RESET_STR(__LINE__), __VA_ARGS__)
