#include "engine/StaticResets.h"

#include <string>
#include <vector>

namespace gr {
namespace {

struct Entry {
  std::string where;
  StaticResets::Fn reset;
};

// Filled during static initialisation, from any translation unit: built on first use.
std::vector<Entry>& entries() {
  static std::vector<Entry> e;
  return e;
}

}  // namespace

bool StaticResets::add(const char* where, Fn reset) {
  std::vector<Entry>& e = entries();
  for (const Entry& x : e)
    if (x.where == where) return true;
  e.push_back({where, reset});
  return true;
}

void StaticResets::resetAll() {
  for (const Entry& x : entries()) x.reset();
}

size_t StaticResets::count() { return entries().size(); }

}  // namespace gr
