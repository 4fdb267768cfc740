// A table of the fields of a struct of shared state, written once beside the struct, so that the
// state dump (--dump-state) and the tests walk every field without naming each one again:
//
//   struct Score {
//     int32_t best = 0;
//     static constexpr auto fields() { return std::make_tuple(GR_STATE_FIELD(Score, "Score", best)); }
//   };
//   forEachStateField(score, [](const char* section, const char* name, auto& value) { ... });
//
// A field's name is its C++ name, which is also the name the game's rules and the dump use.
#pragma once
#include <tuple>
#include <type_traits>

template <class S, class T>
struct StateField {
  const char* section;  // the --dump-state object it is shown in
  const char* name;
  T S::*member;
};

template <class S, class T>
constexpr StateField<S, T> stateField(const char* section, const char* name, T S::*member) {
  return {section, name, member};
}

#define GR_STATE_FIELD(Struct, section, member) ::stateField(section, #member, &Struct::member)

// Calls f(section, name, value) for every field of s, in the table's order.
template <class S, class F>
void forEachStateField(S& s, F&& f) {
  std::apply([&](const auto&... field) { (f(field.section, field.name, s.*(field.member)), ...); }, std::remove_cv_t<S>::fields());
}
