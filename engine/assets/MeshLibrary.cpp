#include "engine/assets/MeshLibrary.h"

#include <utility>

#include "engine/assets/MeshGenerators.h"
#include "engine/assets/RuntimeMeshes.h"

namespace gr {

namespace {

using Generator = Model (*)(ParamReader&);

const std::vector<std::pair<std::string, Generator>>& generators() {
  static const std::vector<std::pair<std::string, Generator>> table = {
      {"bottle", buildBottle},     {"shard", buildShard},     {"gun", buildGun},
      {"tree", buildTree},         {"rock", buildRock},       {"fence", buildFence},
      {"building", buildBuilding}, {"car", buildCar},         {"crate", buildCrate},
      {"table", buildTable},       {"barrel", buildBarrel},   {"wall", buildWall},
      {"runway", buildRunway},     {"plane", buildPlane},     {"tower", buildTower},
      {"streetlamp", buildStreetlamp}, {"ground", buildGround}, {"skydome", buildSkydome},
      {"spectator", buildSpectator}};
  return table;
}

// A mesh made while the game runs (see RuntimeMeshes.h), as a one-part model.
Model runtimeModel(const nlohmann::json& params, std::string* error) {
  const std::string id = params.is_object() && params.contains("id") && params["id"].is_string() ? params["id"].get<std::string>() : "";
  const MeshData* m = RuntimeMeshes::find(id);
  if (!m) {
    if (error) *error = "mesh 'runtime': no mesh with id \"" + id + "\"";
    return {};
  }
  if (error) error->clear();
  Model model;
  model.parts.push_back({"mesh", "", {0, 0, 0}, *m, ""});
  return model;
}

}  // namespace

Model MeshLibrary::buildModel(const std::string& kind, const nlohmann::json& params, std::string* error) {
  if (kind == "runtime") return runtimeModel(params, error);
  for (const auto& [name, generate] : generators()) {
    if (name != kind) continue;
    ParamReader reader("mesh '" + kind + "'", params);
    Model model = generate(reader);
    if (!reader.finish(error)) return {};
    return model;
  }
  if (error) *error = "unknown mesh kind '" + kind + "'; known: " + joinNames(kinds());
  return {};
}

MeshData MeshLibrary::build(const std::string& kind, const nlohmann::json& params, std::string* error) {
  const Model model = buildModel(kind, params, error);
  return model.empty() ? MeshData{} : model.merged();
}

const std::vector<std::string>& MeshLibrary::kinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& g : generators()) n.push_back(g.first);
    return n;
  }();
  return names;
}

// ---- shared building blocks ----

ModelPart& ModelBuilder::part(const std::string& name, const std::string& texture, Vec3 offset,
                              const std::string& parent) {
  for (ModelPart& p : model_.parts)
    if (p.name == name) return p;
  model_.parts.push_back({name, parent, offset, {}, texture});
  return model_.parts.back();
}

void ModelBuilder::add(const std::string& partName, const MeshData& piece, const Mat4& at) {
  part(partName).mesh.append(piece, at);
}

void ModelBuilder::add(const std::string& partName, const MeshData& piece, Vec3 position, Vec3 eulerDegrees) {
  add(partName, piece, composeTransform(position, eulerDegrees));
}

Model ModelBuilder::finish() {
  for (ModelPart& p : model_.parts) p.mesh.computeBounds();
  return std::move(model_);
}

MeshData cylinderZ(float x, float y, float z0, float z1, float radius, Color color, int segments, float radiusFront) {
  MeshData c = Primitives::cylinder(radius, radiusFront < 0 ? radius : radiusFront, z1 - z0, color, segments);
  // Euler x = 90 turns the cylinder's y axis onto +z.
  c.transform(composeTransform({x, y, (z0 + z1) * 0.5f}, {90, 0, 0}));
  return c;
}

MeshData cylinderY(float x, float z, float y0, float y1, float radius, Color color, int segments, float radiusTop) {
  MeshData c = Primitives::cylinder(radius, radiusTop < 0 ? radius : radiusTop, y1 - y0, color, segments);
  c.transform(composeTransform({x, (y0 + y1) * 0.5f, z}));
  return c;
}

MeshData boxAt(Vec3 centre, Vec3 size, Color color, float uvPerMetre) {
  MeshData b = Primitives::box(size, color, uvPerMetre);
  b.transform(composeTransform(centre));
  return b;
}

MeshData taperZ(float zBack, float yBack, Vec2 sb, float zFront, float yFront, Vec2 sf, Color color) {
  const float wb = sb.x * 0.5f, hb = sb.y * 0.5f, wf = sf.x * 0.5f, hf = sf.y * 0.5f;
  return Primitives::hexahedron({Vec3(-wb, yBack - hb, zBack), Vec3(wb, yBack - hb, zBack),
                                 Vec3(wf, yFront - hf, zFront), Vec3(-wf, yFront - hf, zFront),
                                 Vec3(-wb, yBack + hb, zBack), Vec3(wb, yBack + hb, zBack),
                                 Vec3(wf, yFront + hf, zFront), Vec3(-wf, yFront + hf, zFront)},
                                color);
}

MeshData taperY(float yBottom, float zBottom, float depthBottom, float yTop, float zTop, float depthTop, float width,
                Color color) {
  const float w = width * 0.5f, db = depthBottom * 0.5f, dt = depthTop * 0.5f;
  return Primitives::hexahedron({Vec3(-w, yBottom, zBottom - db), Vec3(w, yBottom, zBottom - db),
                                 Vec3(w, yBottom, zBottom + db), Vec3(-w, yBottom, zBottom + db),
                                 Vec3(-w, yTop, zTop - dt), Vec3(w, yTop, zTop - dt),
                                 Vec3(w, yTop, zTop + dt), Vec3(-w, yTop, zTop + dt)},
                                color);
}

}  // namespace gr
