// What is drawn in the 3D view: meshes with materials, the light and the scene's look, particle
// emitters and trails. The data lives here; the renderer (engine/render) draws it when there is a
// window, and nothing happens headless.
#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {

// A material: colour, an optional made-by-code texture, and named properties ("_TintColor",
// "_Rotation", "_mask3", ...). Renderers share a material until one asks for its own copy.
struct Material {
  std::string name;
  Color color = Color::white();
  std::string texture;  // a made-by-code texture kind ("bark", "asphalt", ...), empty for none
  nlohmann::json textureParams;
  Vec2 textureScale{1, 1};
  bool transparent = false;
  bool unlit = false;
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, std::string> textures;
  uint64_t version = 0;  // bumped by every change, so the renderer can refresh what it holds

  void SetColor(const std::string& prop, Color c);
  Color GetColor(const std::string& prop) const;
  void SetFloat(const std::string& prop, float v);
  float GetFloat(const std::string& prop) const;
  void SetTexture(const std::string& prop, const std::string& tex);
  void setMainColor(Color c);
};

// Draws a made-by-code mesh (`mesh` names the kind, `meshParams` its parameters; `part` picks a
// named part of a multi-part model) with a material.
class MeshRenderer : public Component {
 public:
  std::string mesh;
  nlohmann::json meshParams;
  std::string part;
  bool castShadows = true;
  // Material values from the scene file.
  Color color = Color::white();
  std::string texture;
  nlohmann::json textureParams;
  Vec2 textureScale{1, 1};
  bool transparent = false;
  bool unlit = false;
  std::string sharedMaterialName;  // renderers with the same name share one material

  void Awake() override;
  // The renderer's own material (copied from the shared one on first use).
  Material& material();
  std::shared_ptr<Material> sharedMaterial() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> m) { shared_ = std::move(m), own_.reset(); }
  const Material& drawnMaterial() const { return own_ ? *own_ : *shared_; }
  uint64_t meshVersion = 0;  // bumped when mesh or meshParams change after start

 private:
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> own_;
};

class Light : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  Color ambient{0.35f, 0.38f, 0.45f, 1};
  // The light shines along its object's forward axis.
};

// The look of the scene: fog, sky colours and the sky's rotation ("_Rotation", degrees).
class RenderSettings : public Component {
 public:
  bool fog = false;
  Color fogColor{0.7f, 0.75f, 0.8f, 1};
  float fogStart = 30, fogEnd = 150;
  Color skyTop{0.25f, 0.45f, 0.85f, 1};
  Color skyHorizon{0.75f, 0.85f, 0.95f, 1};
  Color skyBottom{0.45f, 0.45f, 0.42f, 1};
  float skyRotation = 0;
  static RenderSettings* current();
};

struct Particle {
  Vec3 position, velocity;
  Color color;
  float size, age, lifetime;
};

// A cheap emitter: Emit(n) sends n particles out of the object's forward cone.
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

  void Emit(int count);
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  void LateUpdate() override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
};

// A ribbon left behind a moving object, points fading over `time` seconds.
class TrailRenderer : public Component {
 public:
  float time = 0.15f;
  float startWidth = 0.04f, endWidth = 0.0f;
  Color startColor{1, 0.95f, 0.7f, 0.9f};
  Color endColor{1, 0.6f, 0.2f, 0};
  float minVertexDistance = 0.05f;

  struct Point {
    Vec3 position;
    double born;
  };
  void Clear() { points_.clear(); }
  const std::vector<Point>& points() const { return points_; }
  void OnEnable() override;
  void LateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace gr
