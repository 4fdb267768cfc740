// What is drawn in the 3D view: meshes with materials, the light and the scene's look, particle
// emitters and trails. The data lives here and behaves the same headless (particles and trails
// are simulated on the game clock); the renderer (engine/render) draws it when there is a window.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/JsonValue.h"
#include "engine/Math.h"

namespace gr {

// A material: colour, an optional made-by-code texture, and named properties ("_TintColor",
// "_Rotation", "_mask3", ...; their meaning to the renderer is listed in
// engine/render/RenderMaterial.h). Renderers share a material until one asks for its own copy.
// Textures are named by their made-by-code kind ("bark", "asphalt", ...); the renderer makes
// them. Every setter gives `version` a new stamp; after writing a field directly, call touch().
// Stamps come from one counter for the whole run, so a material made where another one was freed
// never carries the stamp under which the renderer converted the old one.
struct Material {
  Material() = default;
  explicit Material(std::string n) : name(std::move(n)) {}

  std::string name;
  Color color = Color::white();
  std::string texture;  // a made-by-code texture kind ("bark", "asphalt", ...), empty for none
  JsonValue textureParams;
  Vec2 textureScale{1, 1};
  bool transparent = false;
  bool unlit = false;
  bool doubleSided = false;
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, std::string> textures;
  uint64_t version = newVersion();  // a new stamp at every change, so the renderer can refresh what it holds

  // "_Color" is the main colour and "_MainTex" the main texture; other names are properties.
  void SetColor(const std::string& prop, Color c);
  Color GetColor(const std::string& prop) const;  // white when unset
  void SetFloat(const std::string& prop, float v);
  float GetFloat(const std::string& prop) const;  // 0 when unset
  void SetTexture(const std::string& prop, const std::string& tex);
  std::string GetTexture(const std::string& prop) const;  // "" when unset
  bool HasProperty(const std::string& prop) const;
  void setMainColor(Color c);
  void touch() { version = newVersion(); }
  static uint64_t newVersion();
};

// Draws a made-by-code mesh (`mesh` names the MeshLibrary kind, `meshParams` its parameters;
// `part` picks a named part of a multi-part model) with a material.
//
// The shared material is built from the material fields below at Awake: renderers of the active
// scene with the same sharedMaterialName share one material (made from the fields of the first
// of them to wake); without a name each renderer has its own. material() gives the renderer its
// own copy on first call, which it draws from then on; changes to it touch no other renderer.
class MeshRenderer : public Component {
 public:
  std::string mesh;
  JsonValue meshParams;
  std::string part;
  bool castShadows = true;
  // Material values from the scene file.
  Color color = Color::white();
  std::string texture;
  JsonValue textureParams;
  Vec2 textureScale{1, 1};
  bool transparent = false;
  bool unlit = false;
  bool doubleSided = false;
  Color rimColor{0, 0, 0, 0};  // a light edge on the silhouette (alpha: strength; 0: none)
  std::string sharedMaterialName;  // renderers with the same name share one material

  void Awake() override;
  // The renderer's own material (copied from the shared one on first use).
  Material& material();
  std::shared_ptr<Material> sharedMaterial() const;
  // Draws `m` (shared with whoever else holds it) from now on; drops the renderer's own copy.
  void setSharedMaterial(std::shared_ptr<Material> m) { shared_ = std::move(m), own_.reset(); }
  // What is drawn: the own copy if there is one, else the shared material.
  const Material& drawnMaterial() const;
  bool hasOwnMaterial() const { return own_ != nullptr; }
  // Bump after changing mesh or meshParams at run time, so the renderer rebuilds the mesh.
  uint64_t meshVersion = 0;

  // A shared material of the active scene by name (made by a renderer's Awake), or none.
  static std::shared_ptr<Material> findSharedMaterial(const std::string& name);

 private:
  void ensureShared() const;
  mutable std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> own_;
};

class Light : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  Color ambient{0.35f, 0.38f, 0.45f, 1};
  // The light shines along its object's forward axis.
};

// The look of the scene: fog, sky colours and the sky's rotation (degrees around y). The sky is a
// material ("_TopColor", "_HorizonColor", "_GroundColor", "_Rotation") made from these fields
// at Awake; components that turn the sky set its "_Rotation".
class RenderSettings : public Component {
 public:
  bool fog = false;
  Color fogColor{0.7f, 0.75f, 0.8f, 1};
  float fogStart = 30, fogEnd = 150;
  Color skyTop{0.25f, 0.45f, 0.85f, 1};
  Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
  Color skyBottom{0.45f, 0.45f, 0.42f, 1};
  float skyRotation = 0;

  void Awake() override;
  Material& skyMaterial() { return sky_; }
  // The enabled one of the active scene, if any.
  static RenderSettings* current();

 private:
  Material sky_{"Sky"};
};

struct Particle {
  Vec3 position, velocity;
  Color color;
  float size, age, lifetime;
};

// A cheap emitter on the CPU: Emit(n) sends n particles out of the object's forward cone
// (coneAngle is the half angle) at startSpeed; while playing it also emits rateOverTime per
// second. Each particle lives `lifetime` seconds of game time, falls with `gravity`, and its
// colour and size go from the start to the end values over its life. At most maxParticles
// live at once (further ones are not emitted). Simulated in LateUpdate, headless too.
// worldSpace: particles stay where they were emitted; else they move with the object
// (positions are then in the object's frame).
class ParticleSystem : public Component {
 public:
  Color startColor{1, 0.85f, 0.4f, 1};
  Color endColor{1, 0.3f, 0.1f, 0};
  float startSize = 0.05f, endSize = 0.02f;
  float startSpeed = 2.0f;
  float lifetime = 0.3f;
  float coneAngle = 15;  // degrees
  Vec3 gravity{0, 0, 0};
  int maxParticles = 64;
  bool worldSpace = true;
  bool additive = true;  // flashes and sparks add light
  float rateOverTime = 0;
  bool playOnAwake = false;

  void Awake() override;
  void Emit(int count);
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's world position (worldSpace or not).
  Vec3 worldPosition(const Particle& p) const;
  void LateUpdate() override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitDebt_ = 0;
  uint32_t rng_ = 0;
};

// A ribbon left behind a moving object. In LateUpdate it records the object's world position
// when it has moved more than minVertexDistance since the last point, and drops points older
// than `time` seconds of game time. Enabling it starts afresh from where the object is.
class TrailRenderer : public Component {
 public:
  float time = 0.15f;
  float startWidth = 0.04f, endWidth = 0.0f;
  Color startColor{1, 0.95f, 0.7f, 0.9f};
  Color endColor{1, 0.6f, 0.2f, 0};
  float minVertexDistance = 0.05f;
  bool additive = false;

  struct Point {
    Vec3 position;
    double born;
  };
  void Clear();
  // Recorded points, oldest first.
  const std::vector<Point>& points() const { return points_; }
  // What to draw: the object's place, then the recorded points newest first (for TrailDraw).
  const std::vector<Vec3>& drawPoints() const { return draw_; }
  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<Point> points_;
  std::vector<Vec3> draw_;
};

}  // namespace gr
