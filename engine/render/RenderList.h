// What one frame shows, as plain data: the scene's cameras, light, fog and sky, the meshes to draw
// with their materials, particles, trails, and the UI drawn over everything in screen pixels.
// Whoever walks the scene fills a RenderList each frame (clear() keeps the capacity, so a steady
// scene allocates nothing) and hands it to Renderer::render. Pointers and views in it (materials,
// trail points, text strings) must stay valid until render() returns.
//
// World space is the game's: x right, y up, z forward, left-handed. Screen space for the UI is
// drawable pixels with the origin at the bottom-left corner and y up (the convention of Rect).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/RenderTypes.h"

namespace gr {

// What a camera does with its viewport before drawing.
enum class ClearMode {
  Sky,         // the list's sky (its horizon colour for an orthographic camera; `background`
               // when the list has no sky), depth cleared
  SolidColor,  // `background`, depth cleared
  DepthOnly,   // keeps the colour of cameras drawn before, clears depth
  Nothing      // draws over whatever is there
};

struct RenderCamera {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};        // looks along rotation * (0, 0, 1), up is rotation * (0, 1, 0)
  bool orthographic = false;
  float fieldOfView = 60.0f;        // vertical, degrees (perspective)
  // A narrow viewport (portrait) widens the vertical field so that at least this much is seen
  // across; 0 keeps the vertical field whatever the shape.
  float minHorizontalFieldOfView = 0.0f;
  float orthographicSize = 5.0f;    // half the view height in world units (orthographic)
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Rect viewport{0, 0, 1, 1};        // fractions of the target, lower-left origin
  ClearMode clear = ClearMode::Sky;
  Color background{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;               // cameras draw in increasing depth; ties keep list order
  uint32_t cullingMask = 0xffffffffu;  // draws whose layer bit is not set are skipped
};

struct DirectionalLight {
  bool enabled = true;
  Vec3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels (the light object's forward)
  Color color = Color::white();
  float intensity = 1.0f;
};

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct Fog {
  FogMode mode = FogMode::Off;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float start = 0.0f;    // Linear: fog begins at this view depth...
  float end = 300.0f;    // ...and hides everything from this depth on
  float density = 0.01f; // Exponential modes
};

struct MeshDraw {
  MeshHandle mesh;
  Mat4 world{1.0f};                  // object to world
  const RenderMaterial* material = nullptr;  // none: opaque white, lit
  uint32_t layer = 1;                // one bit, tested against each camera's cullingMask
  bool castShadows = true;           // drawn into the shadow map (when the frame has shadows)
};

// A world-space billboard facing the camera; all of a frame's particles are one draw call.
// The colour's alpha blends; `additive` 1 adds the colour instead (flashes, sparks).
struct ParticleDraw {
  Vec3 position{0, 0, 0};
  float size = 0.1f;  // width and height in world units
  Color color = Color::white();
  float additive = 0.0f;
};

// A ribbon along a polyline that turns to face the camera, `points` from the head (the newest
// point, where `startWidth`/`startColor` apply) to the tail (`endWidth`/`endColor`).
struct TrailDraw {
  std::span<const Vec3> points;
  float startWidth = 0.1f;
  float endWidth = 0.0f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  bool additive = false;
  uint32_t layer = 1;
};

enum class UIKind { Image, Text };
enum class UIFill { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial90 (a sweep around a corner) 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
// Radial180 (around the middle of an edge) 0 bottom, 1 left, 2 top, 3 right;
// Radial360 (around the centre) 0 bottom, 1 right, 2 top, 3 left: where the sweep starts.
// Radial sweeps are measured in the rect's own fractions, so half of a Radial360 fill always
// reaches the opposite edge's middle and an eighth reaches a corner, whatever the rect's shape.
class UIVertexModifier;

struct UIDraw {
  UIKind kind = UIKind::Image;
  Rect rect;                          // drawable pixels, lower-left origin, y up
  Color color = Color::white();       // multiplies the texture / the text
  float rotation = 0.0f;              // degrees, counter-clockwise, around the pivot
  Vec2 pivot{0.5f, 0.5f};             // fractions of the rect
  Rect clip;                          // scissor in drawable pixels; width 0 or less: none

  // Image
  TextureHandle texture;              // none: plain colour
  Rect uv{0, 0, 1, 1};                // part of the texture shown, fractions, lower-left origin
  UIFill fill = UIFill::None;
  float fillAmount = 1.0f;            // 0..1
  int fillOrigin = 0;
  bool fillClockwise = true;          // radial fills
  const UIVertexModifier* modifier = nullptr;  // rewrites the image's triangles (a gradient)
  float fade = 1.0f;                  // the cross-fade's share of color.a, kept over a modifier's colours

  // Text (UTF-8). The rendered string is cached as a texture: an unchanged text costs a quad.
  std::string_view text;
  float fontSize = 24.0f;             // pixels (the em size)
  bool bold = false;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = false;                  // wrap at the rect's width (newlines always break)
  float outline = 0.0f;               // outline thickness in pixels, 0: none
  Color outlineColor = Color::black();
  Vec2 shadowOffset{0, 0};            // pixels, e.g. (2, -2); (0, 0): no shadow
  Color shadowColor{0, 0, 0, 0.5f};
};

struct RenderList {
  int width = 0, height = 0;          // drawable pixels of the target (Window::drawableSize); required
  unsigned framebuffer = 0;           // the target: 0 the window's, else a framebuffer of width x height
  std::vector<RenderCamera> cameras;  // none: the frame is cleared black, UI still draws
  DirectionalLight light;
  Color ambient{0.35f, 0.35f, 0.40f, 1.0f};
  Fog fog;
  const RenderMaterial* sky = nullptr;      // used by cameras that clear to Sky
  std::vector<MeshDraw> meshes;
  std::vector<ParticleDraw> particles;
  uint32_t particleLayer = 1;
  std::vector<TrailDraw> trails;
  std::vector<UIDraw> ui;             // drawn in order, after every camera, over the whole target
  // Quality: opaque meshes cast and receive the directional light's shadows (a square map of
  // shadowMapSize pixels a side); edges are smoothed, multisampled (`samples` of them) or, with
  // edgeFilter, by a filter over the finished picture as it goes to the target; the 3D view renders
  // at sceneWidth x sceneHeight and is scaled to the target (0 x 0: the target's own size). The
  // UI always draws at the target's size.
  bool shadows = false;
  bool antialias = false;
  int samples = 4;
  bool edgeFilter = false;
  int shadowMapSize = 1024;
  int sceneWidth = 0, sceneHeight = 0;

  // Empties the lists and resets the environment, keeping the capacity.
  void clear() {
    cameras.clear();
    meshes.clear();
    particles.clear();
    trails.clear();
    ui.clear();
    light = {};
    ambient = {0.35f, 0.35f, 0.40f, 1.0f};
    fog = {};
    sky = nullptr;
    particleLayer = 1;
    shadows = antialias = false;
    samples = 4;
    edgeFilter = false;
    shadowMapSize = 1024;
    sceneWidth = sceneHeight = 0;
  }
};

}  // namespace gr
