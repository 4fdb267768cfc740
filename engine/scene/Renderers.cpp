/*
 * Builds the materials that mesh renderers draw with, sets up the sky material from the render
 * settings, and simulates particles and trails on the CPU. A renderer turns its own fields into a
 * material on first need; renderers naming the same shared material find it through a table kept
 * for the active scene, and asking for a private material splits off a copy. Particles and trail
 * points advance in LateUpdate, from frame time and the object's transform. The registrations at
 * the end list the fields and methods of each component type.
 */
#include "engine/scene/Renderers.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Reflect.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace gr {

namespace {

// Shared materials of the active scene by name. Renderers own them; the table only finds them.
struct MaterialTable {
  Scene* scene = nullptr;
  std::map<std::string, std::weak_ptr<Material>> byName;
};

// The table is emptied lazily, at the first lookup after the active scene changes. Only weak
// pointers are dropped, so renderers holding a material keep it.
MaterialTable& materialTable() {
  static MaterialTable* t = new MaterialTable;  // never freed: renderers may go after it at exit
  MaterialTable& table = *t;
  if (table.scene != Scene::active()) {
    table.byName.clear();
    table.scene = Scene::active();
  }
  return table;
}

Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A small, fast random source per emitter (effects do not draw from the game's random source,
// so turning them off changes no gameplay).
float nextUnit(uint32_t& state) {
  // A state of zero would stay zero forever, which is why seeds are forced odd. Dropping the low 8
  // bits leaves 24, which a float holds exactly, so the result is in [0, 1) and never reaches 1.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Material

uint64_t Material::newVersion() {
  // The counter is shared by all materials, so two of them never get the same number; the first
  // one handed out is 1.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void Material::SetColor(const std::string& prop, Color c) {
  if (prop == "_Color")
    color = c;
  else
    colors[prop] = c;
  touch();
}

Color Material::GetColor(const std::string& prop) const {
  if (prop == "_Color") return color;
  auto it = colors.find(prop);
  return it == colors.end() ? Color::white() : it->second;
}

void Material::SetFloat(const std::string& prop, float v) {
  floats[prop] = v;
  touch();
}

// An unset property reads as 0, just like one set to 0; HasProperty() tells them apart.
float Material::GetFloat(const std::string& prop) const {
  auto it = floats.find(prop);
  return it == floats.end() ? 0.0f : it->second;
}

void Material::SetTexture(const std::string& prop, const std::string& tex) {
  if (prop == "_MainTex")
    texture = tex;
  else
    textures[prop] = tex;
  touch();
}

std::string Material::GetTexture(const std::string& prop) const {
  if (prop == "_MainTex") return texture;
  auto it = textures.find(prop);
  return it == textures.end() ? std::string() : it->second;
}

bool Material::HasProperty(const std::string& prop) const {
  return prop == "_Color" || prop == "_MainTex" || floats.count(prop) || colors.count(prop) || textures.count(prop);
}

void Material::setMainColor(Color c) {
  color = c;
  touch();
}

// ---------------------------------------------------------------------------------------------
// MeshRenderer

void MeshRenderer::Awake() { ensureShared(); }

// Runs its body once per renderer: later changes to the renderer's fields do not reach the
// material. With a shared name, the first renderer to get here decides the look, and the others
// take its material and ignore their own colour, texture and flags.
void MeshRenderer::ensureShared() const {
  if (shared_) return;
  MaterialTable& table = materialTable();
  if (!sharedMaterialName.empty()) {
    auto it = table.byName.find(sharedMaterialName);
    if (it != table.byName.end())
      if (auto m = it->second.lock()) {
        shared_ = std::move(m);
        return;
      }
  }
  auto m = std::make_shared<Material>(!sharedMaterialName.empty() ? sharedMaterialName : (mesh.empty() ? "Default" : mesh));
  m->color = color;
  m->texture = texture;
  m->textureParams = textureParams;
  m->textureScale = textureScale;
  m->transparent = transparent;
  m->unlit = unlit;
  m->doubleSided = doubleSided;
  // A rim colour with zero alpha is not stored at all, so HasProperty("_RimColor") stays false.
  if (rimColor.a > 0) m->colors["_RimColor"] = rimColor;
  if (!sharedMaterialName.empty()) table.byName[sharedMaterialName] = m;
  shared_ = std::move(m);
}

// The first call copies the shared material, and from then on drawnMaterial() returns the copy.
// Later edits to the shared material no longer show on this renderer.
Material& MeshRenderer::material() {
  if (!own_) {
    ensureShared();
    own_ = std::make_shared<Material>(*shared_);
    own_->name += " (Instance)";
    own_->touch();
  }
  return *own_;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  ensureShared();
  return shared_;
}

const Material& MeshRenderer::drawnMaterial() const {
  if (own_) return *own_;
  ensureShared();
  return *shared_;
}

// Never creates a material: null means the name is unknown in this scene or its last owner has
// gone.
std::shared_ptr<Material> MeshRenderer::findSharedMaterial(const std::string& name) {
  MaterialTable& table = materialTable();
  auto it = table.byName.find(name);
  return it == table.byName.end() ? nullptr : it->second.lock();
}

// ---------------------------------------------------------------------------------------------
// RenderSettings

void RenderSettings::Awake() {
  sky_.color = skyHorizon;
  sky_.unlit = true;
  sky_.SetColor("_TopColor", skyTop);
  sky_.SetColor("_HorizonColor", skyHorizon);
  sky_.SetColor("_GroundColor", skyBottom);
  sky_.SetFloat("_Rotation", skyRotation);
}

RenderSettings* RenderSettings::current() {
  Scene* s = Scene::active();
  if (!s) return nullptr;
  for (RenderSettings* r : s->FindObjectsOfType<RenderSettings>())
    if (r->isActiveAndEnabled()) return r;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// ParticleSystem

void ParticleSystem::Awake() {
  // The final `| 1u` keeps the seed from being zero, which nextUnit() could not leave.
  rng_ = static_cast<uint32_t>(instanceId() * 2654435761u) | 1u;
  if (playOnAwake) playing_ = true;
}

// Local particles follow the object's position and rotation, but its scale is not applied.
Vec3 ParticleSystem::worldPosition(const Particle& p) const {
  if (worldSpace) return p.position;
  const Transform& t = transform();
  return t.position() + t.rotation() * p.position;
}

void ParticleSystem::Emit(int count) {
  if (count <= 0 || !gameObject()) return;
  // Covers an Emit() that comes before Awake() has seeded the source.
  if (rng_ == 0) rng_ = static_cast<uint32_t>(instanceId() * 2654435761u) | 1u;
  const Transform& t = transform();
  // World-space particles take the emitter's pose at birth and then move independently; local ones
  // start at zero, and worldPosition() applies the pose when read.
  const Vec3 origin = worldSpace ? t.position() : Vec3(0.0f);
  const Quat rot = worldSpace ? t.rotation() : Quat(1, 0, 0, 0);
  // The angle is measured from the axis: 0 sends everything straight along +z, 180 covers the
  // whole sphere.
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  // Particles beyond maxParticles are dropped, not emitted later.
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    // A direction uniform over the cone's cap around +z.
    const float cosT = 1.0f - nextUnit(rng_) * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = nextUnit(rng_) * 6.2831853f;
    const Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    Particle p;
    p.position = origin;
    p.velocity = rot * dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0;
    p.lifetime = lifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::LateUpdate() {
  const float dt = Time::deltaTime;
  if (playing_ && rateOverTime > 0) {
    // Carries the fraction of a particle over between frames: at rate 10 and dt 0.25 the debt is
    // 2.5, so 2 are emitted and 0.5 waits.
    emitDebt_ += rateOverTime * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  if (particles_.empty()) return;
  // Local particles are simulated in the emitter's frame, so gravity is turned into that frame to
  // keep its world direction.
  const Vec3 g = worldSpace ? gravity : glm::inverse(transform().rotation()) * gravity;
  // Survivors are moved down over expired particles in place, which keeps their order and needs no
  // second buffer.
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    const float f = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    p.color = lerp(startColor, endColor, f);
    p.size = startSize + (endSize - startSize) * f;
    particles_[kept++] = p;
  }
  particles_.resize(kept);
}

// ---------------------------------------------------------------------------------------------
// TrailRenderer

void TrailRenderer::Clear() {
  points_.clear();
  draw_.clear();
}

// Starting afresh avoids a streak from where the object was when it was disabled.
void TrailRenderer::OnEnable() {
  Clear();
  points_.push_back({transform().position(), Time::time});
}

void TrailRenderer::LateUpdate() {
  const double now = Time::time;
  const Vec3 here = transform().position();
  // Points are stored oldest first, so the expired ones form a prefix.
  size_t expired = 0;
  while (expired < points_.size() && now - points_[expired].born > time) ++expired;
  if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
  if (points_.empty() || glm::distance(points_.back().position, here) > minVertexDistance) points_.push_back({here, now});
  draw_.clear();
  // The line runs newest to oldest and starts at the object itself, so its head keeps up even
  // before minVertexDistance is exceeded. Points equal to the current position are skipped to
  // avoid a zero-length first segment.
  draw_.push_back(here);
  for (size_t i = points_.size(); i-- > 0;)
    if (points_[i].position != here) draw_.push_back(points_[i].position);
  if (draw_.size() < 2) draw_.clear();  // a single point draws nothing
}

// ---------------------------------------------------------------------------------------------
// Scene-file kinds

GR_REGISTER(MeshRenderer, [](TypeBuilder<MeshRenderer>& t) {
  GR_FIELDS(t, mesh, meshParams, part, castShadows, color, texture, textureParams, textureScale, transparent, unlit, rimColor,
            doubleSided, sharedMaterialName);
})
GR_REGISTER(Light, [](TypeBuilder<Light>& t) {
  GR_FIELDS(t, color, intensity, ambient);
})
GR_REGISTER(RenderSettings, [](TypeBuilder<RenderSettings>& t) {
  GR_FIELDS(t, fog, fogColor, fogStart, fogEnd, skyTop, skyHorizon, skyBottom, skyRotation);
})
GR_REGISTER(ParticleSystem, [](TypeBuilder<ParticleSystem>& t) {
  GR_FIELDS(t, startColor, endColor, startSize, endSize, startSpeed, lifetime, coneAngle, gravity, maxParticles, worldSpace,
            additive, rateOverTime, playOnAwake);
  t.method("Play", &ParticleSystem::Play);
  t.method("Stop", &ParticleSystem::Stop);
  t.method("Clear", &ParticleSystem::Clear);
})
GR_REGISTER(TrailRenderer, [](TypeBuilder<TrailRenderer>& t) {
  GR_FIELDS(t, time, startWidth, endWidth, startColor, endColor, minVertexDistance, additive);
  t.method("Clear", &TrailRenderer::Clear);
})

}  // namespace gr
