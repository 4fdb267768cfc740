/*
 * Keeps generated meshes in one process-wide table, keyed by a hash of their content and counted
 * by holds. Each add needs one matching release, and a pointer from find is good until the last
 * hold is gone.
 */
#include "engine/assets/RuntimeMeshes.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace gr {

namespace {

struct Entry {
  MeshData mesh;
  int holds = 0;
};

std::map<std::string, Entry>& table() {
  // Created on first use, so it does not depend on the order of static initialisation.
  static std::map<std::string, Entry> t;
  return t;
}

// FNV-1a over the vertex and index bytes.
uint64_t hashOf(const MeshData& m) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(m.vertices.data(), m.vertices.size() * sizeof(Vertex));
  mix(m.indices.data(), m.indices.size() * sizeof(uint32_t));
  return h;
}

}  // namespace

std::string RuntimeMeshes::add(MeshData mesh) {
  char id[24];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(hashOf(mesh)));
  Entry& e = table()[id];
  // Moves the mesh in on the first hold; later equal ones just raise the count.
  if (e.holds++ == 0) e.mesh = std::move(mesh);
  return id;
}

void RuntimeMeshes::release(const std::string& id) {
  auto it = table().find(id);
  // An unknown id is ignored.
  if (it != table().end() && --it->second.holds <= 0) table().erase(it);
}

const MeshData* RuntimeMeshes::find(const std::string& id) {
  auto it = table().find(id);
  return it == table().end() ? nullptr : &it->second.mesh;
}

size_t RuntimeMeshes::count() { return table().size(); }

}  // namespace gr
