/*
 * Gathers mesh pieces into named parts and supplies common shapes for them. The cylinder and box
 * helpers make a primitive around the origin and then move it into place, while the tapers compute
 * their eight corners directly. A generator declares parts, adds pieces and points, and calls
 * finish last.
 */
#include "engine/assets/ModelBuilder.h"

#include <utility>

namespace gr {

// The first call for a name fixes texture, offset and parent; later calls ignore those arguments.
// The returned reference can dangle once another part is added, because the vector may reallocate.
ModelPart& ModelBuilder::part(const std::string& name, const std::string& texture, Vec3 offset,
                              const std::string& parent) {
  for (ModelPart& p : model_.parts)
    if (p.name == name) return p;
  model_.parts.push_back({name, parent, offset, {}, texture});
  return model_.parts.back();
}

void ModelBuilder::add(const std::string& partName, const MeshData& piece, const Mat4& at) {
  // An undeclared name becomes a part at the root with no texture, so a part that needs an offset
  // or parent must be declared before its first piece.
  part(partName).mesh.append(piece, at);
}

void ModelBuilder::add(const std::string& partName, const MeshData& piece, Vec3 position, Vec3 eulerDegrees) {
  add(partName, piece, composeTransform(position, eulerDegrees));
}

Model ModelBuilder::finish() {
  // Covers meshes filled directly through the reference from part(), whose bounds may be stale.
  // The model is then moved out, so the builder is finished with.
  for (ModelPart& p : model_.parts) p.mesh.computeBounds();
  return std::move(model_);
}

MeshData cylinderZ(float x, float y, float z0, float z1, float radius, Color color, int segments, float radiusFront) {
  // A negative front radius means the same radius at both ends; zero is kept as a real value. z0 =
  // 0.2 and z1 = 0.6 give a length of 0.4 centred on 0.4.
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
  // Lower four corners first, then the upper four in the same turn around the block; taperY lists
  // its corners in this order too.
  return Primitives::hexahedron({Vec3(-wb, yBack - hb, zBack), Vec3(wb, yBack - hb, zBack),
                                 Vec3(wf, yFront - hf, zFront), Vec3(-wf, yFront - hf, zFront),
                                 Vec3(-wb, yBack + hb, zBack), Vec3(wb, yBack + hb, zBack),
                                 Vec3(wf, yFront + hf, zFront), Vec3(-wf, yFront + hf, zFront)},
                                color);
}

MeshData taperY(float yBottom, float zBottom, float depthBottom, float yTop, float zTop, float depthTop, float width,
                Color color) {
  // Width stays constant; only depth and the z centre change, so zTop different from zBottom leans
  // the block.
  const float w = width * 0.5f, db = depthBottom * 0.5f, dt = depthTop * 0.5f;
  return Primitives::hexahedron({Vec3(-w, yBottom, zBottom - db), Vec3(w, yBottom, zBottom - db),
                                 Vec3(w, yBottom, zBottom + db), Vec3(-w, yBottom, zBottom + db),
                                 Vec3(-w, yTop, zTop - dt), Vec3(w, yTop, zTop - dt),
                                 Vec3(w, yTop, zTop + dt), Vec3(-w, yTop, zTop + dt)},
                                color);
}

}  // namespace gr
