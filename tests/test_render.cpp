// The window and the renderer, checked the way a player sees them: small scenes are drawn into
// a real GL 3.3 context (under Xvfb or SDL's offscreen driver) and read back pixel by pixel.
// Without any GL context the GL tests skip; the geometry and camera maths run everywhere.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <new>
#include <stb_image.h>
#include <vector>

#include "GlHarness.h"
#include "engine/Log.h"
#include "engine/assets/Primitives.h"
#include "engine/present/PresenterCache.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/TextCache.h"
#include "engine/render/UIGeometry.h"
#include "engine/scene/Renderers.h"
#include "engine/window/PngStream.h"
#include "engine/window/Window.h"

namespace gr {
namespace {

// ---------------------------------------------------------------------------------------------
// UI geometry (no GL)

float area(const std::vector<UIVertex>& v) {
  float a = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    const Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5f;
  }
  return a;
}

struct RadialCase {
  UIFill method;
  int origin;
  bool clockwise;
  float amount;
  Rect rect;
  std::function<bool(Vec2)> inside;  // where every vertex of the filled part must lie
};

TEST(UIGeometry, RadialFillsCoverExactlyTheirSweep) {
  const Rect sq{0, 0, 100, 100};
  const std::vector<RadialCase> cases = {
      // From the top, clockwise: the top-right quadrant, and so on round the origins.
      {UIFill::Radial360, 2, true, 0.25f, sq, [](Vec2 p) { return p.x >= 50 && p.y >= 50; }},
      {UIFill::Radial360, 2, false, 0.25f, sq, [](Vec2 p) { return p.x <= 50 && p.y >= 50; }},
      {UIFill::Radial360, 0, true, 0.25f, sq, [](Vec2 p) { return p.x <= 50 && p.y <= 50; }},
      {UIFill::Radial360, 1, true, 0.5f, sq, [](Vec2 p) { return p.y <= 50; }},
      {UIFill::Radial360, 3, false, 0.5f, sq, [](Vec2 p) { return p.y <= 50; }},
      // An eighth reaches the corner even on a wide rect: the sweep is in the rect's fractions.
      {UIFill::Radial360, 2, true, 0.125f, {0, 0, 200, 100}, [](Vec2 p) { return p.x >= 100 && p.y >= 50; }},
      // Around the bottom edge's middle, clockwise from the left: the left half.
      {UIFill::Radial180, 0, true, 0.5f, sq, [](Vec2 p) { return p.x <= 50; }},
      // Around the bottom-left corner, clockwise from the left edge: above the diagonal.
      {UIFill::Radial90, 0, true, 0.5f, sq, [](Vec2 p) { return p.y >= p.x - 0.01f; }},
      {UIFill::Radial90, 0, false, 0.5f, sq, [](Vec2 p) { return p.y <= p.x + 0.01f; }},
  };
  for (const RadialCase& c : cases) {
    UIDraw d;
    d.rect = c.rect;
    d.fill = c.method;
    d.fillOrigin = c.origin;
    d.fillClockwise = c.clockwise;
    d.fillAmount = c.amount;
    std::vector<UIVertex> v;
    appendImageTriangles(d, v);
    SCOPED_TRACE("method " + std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) +
                 (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount));
    EXPECT_NEAR(area(v), c.rect.width * c.rect.height * c.amount, 1.0f);
    for (const UIVertex& p : v) {
      const Vec2 q{std::round(p.position.x * 1000) / 1000, std::round(p.position.y * 1000) / 1000};
      EXPECT_TRUE(c.inside(q)) << q.x << ", " << q.y;
    }
  }
}

TEST(UIGeometry, RadialFillAreaGrowsWithTheAmountAndNothingAtZero) {
  UIDraw d;
  d.rect = {10, 20, 80, 40};
  d.fill = UIFill::Radial360;
  float previous = 0;
  for (float a : {0.1f, 0.3f, 0.6f, 0.9f, 0.999f, 1.0f}) {
    d.fillAmount = a;
    std::vector<UIVertex> v;
    appendImageTriangles(d, v);
    // Not proportional on a non-square rect, but it only grows, up to the whole rect.
    EXPECT_GT(area(v), previous) << a;
    previous = area(v);
  }
  EXPECT_NEAR(previous, 3200.0f, 0.5f);
  d.fillAmount = 0;
  std::vector<UIVertex> none;
  appendImageTriangles(d, none);
  EXPECT_TRUE(none.empty());
}

TEST(UIGeometry, LinearFillsCutTheRectAndItsTextureFromTheOrigin) {
  UIDraw d;
  d.rect = {0, 0, 200, 100};
  d.fill = UIFill::Horizontal;
  d.fillAmount = 0.25f;
  d.fillOrigin = 1;  // from the right
  std::vector<UIVertex> v;
  appendImageTriangles(d, v);
  ASSERT_EQ(v.size(), 6u);
  for (const UIVertex& p : v) {
    EXPECT_GE(p.position.x, 150.0f - 0.01f);
    EXPECT_GE(p.uv.x, 0.75f - 1e-4f);  // the texture is cut, not squeezed
  }
  d.fill = UIFill::Vertical;
  d.fillOrigin = 0;  // from the bottom
  d.fillAmount = 0.5f;
  v.clear();
  appendImageTriangles(d, v);
  for (const UIVertex& p : v) {
    EXPECT_LE(p.position.y, 50.0f + 0.01f);
    EXPECT_GE(p.uv.y, 0.5f - 1e-4f);  // lower half of the picture: t from 0.5 down to 1
  }
}

// ---------------------------------------------------------------------------------------------
// Camera maths (no GL)

TEST(Projection, LeftHandedCameraSeesPlusXOnTheRightAndRaysGoForward) {
  RenderCamera cam;
  cam.position = {0, 1, -10};
  const int w = 640, h = 480;
  const Vec3 right = worldToScreenPoint(cam, {2, 1, 0}, w, h);
  EXPECT_GT(right.x, w / 2.0f);
  EXPECT_NEAR(right.y, h / 2.0f, 0.01f);
  EXPECT_NEAR(right.z, 10.0f, 1e-4f);
  const Vec3 up = worldToScreenPoint(cam, {0, 3, 0}, w, h);
  EXPECT_GT(up.y, h / 2.0f);

  const CameraRay centre = screenPointToRay(cam, {w / 2.0f, h / 2.0f}, w, h);
  EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
  // A ray through a projected point passes through that point.
  const Vec3 target{1.5f, -0.5f, 4.0f};
  const Vec3 s = worldToScreenPoint(cam, target, w, h);
  const CameraRay ray = screenPointToRay(cam, {s.x, s.y}, w, h);
  const Vec3 toTarget = glm::normalize(target - ray.origin);
  EXPECT_NEAR(glm::dot(toTarget, ray.direction), 1.0f, 1e-5f);
  const Vec3 back = screenToWorldPoint(cam, s, w, h);
  EXPECT_NEAR(glm::length(back - target), 0.0f, 1e-3f);
}

TEST(Projection, TurnedCameraAndViewportRect) {
  RenderCamera cam;
  cam.rotation = eulerToQuat({0, 90, 0});  // looking along +x
  cam.viewport = {0.5f, 0, 0.5f, 1};       // the right half of the target
  const CameraRay r = screenPointToRay(cam, {750, 300}, 1000, 600);
  EXPECT_NEAR(r.direction.x, 1.0f, 1e-4f);
  const Vec3 s = worldToScreenPoint(cam, {5, 0, 0}, 1000, 600);
  EXPECT_NEAR(s.x, 750.0f, 0.01f);
}

// ---------------------------------------------------------------------------------------------
// GL fixture

// A unit cube around the origin with one colour, counter-clockwise front faces seen from outside
// (the mesh generators' winding).
MeshView cubeMesh(std::vector<RenderVertex>& v, std::vector<uint32_t>& idx, Color c = Color::white()) {
  const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& f : n) {
    // With u x w = f by the plain cross product, (a, c, b) is counter-clockwise seen from
    // outside in a left-handed frame.
    const Vec3 u = std::fabs(f.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(Vec3(0, 1, 0), f));
    const Vec3 w = glm::cross(f, u);
    const uint32_t base = static_cast<uint32_t>(v.size());
    const Vec3 ctr = f * 0.5f;
    for (const Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
      v.push_back({ctr + (u * k.x + w * k.y) * 0.5f, f, c, (k + 1.0f) * 0.5f});
    idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  return {v, idx};
}

// ---------------------------------------------------------------------------------------------
// Scene materials as the renderer gets them (no GL: a renderer that never started makes no
// textures, and materials convert all the same)

TEST(PresenterCache, MaterialsReachTheRendererWithTheirFlagsAndFollowChanges) {
  Renderer notStarted;
  PresenterCache cache(notStarted);
  Material m("Glass");
  m.color = {0.2f, 0.4f, 0.6f, 0.5f};
  m.unlit = true;
  m.doubleSided = true;
  m.textureScale = {2, 3};
  const RenderMaterial* r = cache.material(m);
  EXPECT_EQ(r->name, "Glass");
  EXPECT_EQ(r->color, m.color);
  EXPECT_TRUE(r->transparent);  // its alpha is under 1
  EXPECT_TRUE(r->unlit);
  EXPECT_TRUE(r->doubleSided);
  EXPECT_EQ(r->mainTexST(), Vec4(2, 3, 0, 0));

  m.color.a = 1;
  m.doubleSided = false;
  EXPECT_TRUE(cache.material(m)->doubleSided) << "unchanged version: the converted material is kept";
  m.touch();
  r = cache.material(m);
  EXPECT_FALSE(r->transparent);
  EXPECT_FALSE(r->doubleSided);
}


// The next scene's materials are often made where the last scene's were freed: one made at the
// same address is converted afresh, not taken for the one before it (a meadow drawn in planks).
TEST(PresenterCache, AMaterialMadeWhereAnotherWasFreedIsConvertedAfresh) {
  Renderer notStarted;
  PresenterCache cache(notStarted);
  alignas(Material) unsigned char place[sizeof(Material)];
  Material* planks = new (place) Material("Crate");
  planks->color = {0.6f, 0.4f, 0.2f, 1};
  EXPECT_EQ(cache.material(*planks)->name, "Crate");
  planks->~Material();
  Material* meadow = new (place) Material("Ground");
  meadow->color = {0.3f, 0.6f, 0.2f, 1};
  const RenderMaterial* r = cache.material(*meadow);
  EXPECT_EQ(r->name, "Ground");
  EXPECT_EQ(r->color, meadow->color);
  meadow->~Material();
}

using grtest::isColor;
using grtest::nearColor;

// One window for the whole suite; every test draws its own frame.
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;
  static inline std::unique_ptr<grtest::GlHarness> gl;
  static inline std::string why;
  static inline MeshHandle cube;

  static void SetUpTestSuite() {
    gl = std::make_unique<grtest::GlHarness>();
    if (!gl->open(kW, kH, "render test")) {
      why = gl->why();
      gl.reset();
      return;
    }
    std::vector<RenderVertex> v;
    std::vector<uint32_t> i;
    cube = gl->renderer.createMesh(cubeMesh(v, i));
  }
  static void TearDownTestSuite() { gl.reset(); }
  void SetUp() override {
    if (!gl) GTEST_SKIP() << why;
  }

  // A list with the camera at (0, 0, -5) looking along +z, a flat sky and a light from behind it.
  RenderList baseList() {
    RenderList l;
    l.width = kW;
    l.height = kH;
    RenderCamera c;
    c.position = {0, 0, -5};
    c.fieldOfView = 60;
    l.cameras.push_back(c);
    sky.color = {0.4f, 0.6f, 0.9f, 1};
    l.sky = &sky;
    l.light.direction = {0.2f, -0.3f, 1.0f};
    l.ambient = {0.3f, 0.3f, 0.3f, 1};
    return l;
  }

  MeshDraw box(Vec3 pos, float size, const RenderMaterial* m, uint32_t layer = 1) {
    MeshDraw d;
    d.mesh = cube;
    d.world = glm::scale(glm::translate(Mat4(1), pos), Vec3(size));
    d.material = m;
    d.layer = layer;
    return d;
  }

  // Renders and reads back; pixel(x, y) uses the lower-left origin of the UI.
  void draw(const RenderList& l) {
    gl->renderer.render(l);
    frame = gl->readBack();
    ASSERT_TRUE(frame.ok());
    ASSERT_EQ(frame.width, kW);
    ASSERT_EQ(frame.height, kH);
  }
  grtest::Rgb pixel(int x, int y) const { return frame.fromBottom(x, y); }

  RenderMaterial sky;
  grtest::Pixels frame;
};

TEST_F(RenderTest, KnownSceneShowsSkyLitBoxUiTextAndRadialQuadrant) {
  RenderList l = baseList();
  RenderMaterial red;
  red.color = {1, 0, 0, 1};
  l.meshes.push_back(box({0, 0, 0}, 1.5f, &red));

  UIDraw quad;
  quad.rect = {10, 10, 30, 30};
  l.ui.push_back(quad);

  UIDraw text;
  text.kind = UIKind::Text;
  text.text = "Score 1234";
  text.rect = {10, kH - 40.0f, 150, 30};
  text.fontSize = 22;
  text.bold = true;
  text.color = {1, 1, 0, 1};
  text.outline = 1;
  l.ui.push_back(text);

  UIDraw radial;
  radial.rect = {240, 10, 60, 60};
  radial.color = {0, 1, 0, 1};
  radial.fill = UIFill::Radial360;
  radial.fillOrigin = 2;  // top
  radial.fillClockwise = true;
  radial.fillAmount = 0.25f;
  l.ui.push_back(radial);

  draw(l);
  const Color skyColor = sky.color;
  for (int x = 0; x < kW; x += 16) EXPECT_TRUE(isColor(pixel(x, kH - 1), skyColor)) << "top row x " << x;

  const auto c = pixel(kW / 2, kH / 2);
  EXPECT_GT(c[0], 150) << "the box faces the light: bright red";
  EXPECT_LT(c[1], 40);
  EXPECT_LT(c[2], 40);

  EXPECT_TRUE(isColor(pixel(25, 25), Color::white(), 1));

  int inked = 0;
  for (int y = kH - 40; y < kH - 10; ++y)
    for (int x = 10; x < 160; ++x)
      if (!nearColor(pixel(x, y), skyColor, 6)) ++inked;
  EXPECT_GT(inked, 100) << "the text left ink in its rect";

  // Quadrant centres of the radial image: only the top-right one is filled.
  EXPECT_TRUE(isColor(pixel(285, 55), {0, 1, 0, 1}));
  EXPECT_TRUE(isColor(pixel(255, 55), skyColor));
  EXPECT_TRUE(isColor(pixel(255, 25), skyColor));
  EXPECT_TRUE(isColor(pixel(285, 25), skyColor));

  // The screenshot, streamed to its file a strip at a time, is this frame with its top row first.
  const std::string png = (std::filesystem::temp_directory_path() / "gr_render_test.png").string();
  gl->renderer.render(l);
  ASSERT_TRUE(gl->window.screenshot(png));
  gl->window.swap();
  int w = 0, h = 0, comp = 0;
  unsigned char* shot = stbi_load(png.c_str(), &w, &h, &comp, 4);
  ASSERT_NE(shot, nullptr) << stbi_failure_reason();
  EXPECT_EQ(comp, 3);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned char* a = shot + (static_cast<size_t>(y) * kW + x) * 4;
      const uint8_t* b = frame.at(x, y);
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differ;
    }
  EXPECT_EQ(differ, 0);
  stbi_image_free(shot);
  std::filesystem::remove(png);
}

// The screenshot's writer refuses what it cannot write, naming the file, and leaves no half file.
TEST(PngStream, RefusesWhatItCannotWriteAndLeavesNoHalfFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gr_png_stream";
  std::filesystem::create_directories(dir);
  PngStream png;
  const std::string missing = (dir / "no-such-folder" / "shot.png").string();
  EXPECT_FALSE(png.open(missing, 4, 4, 3));
  EXPECT_NE(png.error().find(missing), std::string::npos) << png.error();
  EXPECT_FALSE(png.open((dir / "two.png").string(), 4, 4, 2));

  const std::string half = (dir / "half.png").string();
  ASSERT_TRUE(png.open(half, 3, 2, 4));
  const uint8_t row[12] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
  EXPECT_TRUE(png.row(row));
  EXPECT_FALSE(png.close());  // one row of two
  EXPECT_FALSE(std::filesystem::exists(half));

  const std::string whole = (dir / "whole.png").string();
  ASSERT_TRUE(png.open(whole, 3, 2, 4));
  EXPECT_TRUE(png.row(row));
  EXPECT_TRUE(png.row(row));
  EXPECT_FALSE(png.row(row));  // a row too many spoils the file
  EXPECT_FALSE(std::filesystem::exists(whole));

  ASSERT_TRUE(png.open(whole, 3, 2, 4));
  EXPECT_TRUE(png.row(row));
  EXPECT_TRUE(png.row(row));
  ASSERT_TRUE(png.close());
  int w = 0, h = 0, comp = 0;
  unsigned char* px = stbi_load(whole.c_str(), &w, &h, &comp, 4);
  ASSERT_NE(px, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<uint8_t>(px + 12, px + 24), std::vector<uint8_t>(row, row + 12));
  stbi_image_free(px);
  std::filesystem::remove_all(dir);
}

// A full-screen overlay that all but hides the world (an ad) keeps a still copy of it: the
// world is drawn once, the frames after show the copy, and it is drawn again once the overlay
// goes or lets more through.
TEST_F(RenderTest, UnderAPanelsFullScreenDimmingTheWorldIsDrawnOnceAndItsCopyShown) {
  RenderList l = baseList();
  RenderMaterial red;
  red.color = {1, 0, 0, 1};
  l.meshes.push_back(box({0, 0, 0}, 1.5f, &red));
  UIDraw veil;
  veil.rect = {0, 0, float(kW), float(kH)};
  veil.color = {0.02f, 0.02f, 0.03f, 0.63f};  // a panel's dimming
  l.ui.push_back(veil);
  draw(l);
  EXPECT_FALSE(gl->renderer.stats().sceneReused);
  EXPECT_GT(gl->renderer.stats().meshesDrawn, 0);
  const grtest::Pixels first = frame;
  draw(l);
  EXPECT_TRUE(gl->renderer.stats().sceneReused);
  EXPECT_EQ(gl->renderer.stats().meshesDrawn, 0);
  EXPECT_EQ(frame.rgba, first.rgba) << "the copy shows the very same picture";
  const auto through = pixel(kW / 2, kH / 2);
  EXPECT_GE(through[0], through[1]) << "the red box shows faintly through the veil";

  for (const float alpha : {0.5f, 0.97f}) {  // a light veil lets the world through: it is drawn
    l.ui[0].color.a = alpha;
    draw(l);
    EXPECT_EQ(gl->renderer.stats().sceneReused, false) << alpha;
  }
  l.ui[0].rect.width = kW / 2.0f;  // not the whole screen
  draw(l);
  EXPECT_FALSE(gl->renderer.stats().sceneReused);
  l.ui.clear();
  draw(l);
  EXPECT_FALSE(gl->renderer.stats().sceneReused);
  EXPECT_GT(pixel(kW / 2, kH / 2)[0], 150) << "the world is back in full";
}

// The game's window has no depth buffer: the world is drawn in the renderer's own framebuffer,
// with its own depth, so a near surface still hides what is behind it whatever the draw order.
TEST(RenderWithoutWindowDepth, ANearSurfaceHidesAFarOneDrawnAfterIt) {
  grtest::GlHarness g;
  if (!g.open(160, 120, "no depth", false)) GTEST_SKIP() << g.why();
  std::vector<RenderVertex> v;
  std::vector<uint32_t> i;
  const MeshHandle cube = g.renderer.createMesh(cubeMesh(v, i));
  RenderMaterial sky, red, green;
  sky.color = {0.4f, 0.6f, 0.9f, 1};
  red.color = {1, 0, 0, 1};
  red.unlit = green.unlit = true;
  green.color = {0, 1, 0, 1};
  RenderList l;
  l.width = 160;
  l.height = 120;
  RenderCamera c;
  c.position = {0, 0, -5};
  c.fieldOfView = 60;
  l.cameras.push_back(c);
  l.sky = &sky;
  auto box = [&](Vec3 pos, float size, const RenderMaterial* m) {
    MeshDraw d;
    d.mesh = cube;
    d.world = glm::scale(glm::translate(Mat4(1), pos), Vec3(size));
    d.material = m;
    d.layer = 1;
    return d;
  };
  l.meshes.push_back(box({0, 0, 0}, 1.0f, &red));
  l.meshes.push_back(box({0, 0, 3}, 4.0f, &green));
  g.renderer.render(l);
  const grtest::Pixels p = g.readBack();
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(grtest::isColor(p.fromBottom(80, 60), {1, 0, 0, 1}, 8));
  EXPECT_TRUE(grtest::isColor(p.fromBottom(80, 80), {0, 1, 0, 1}, 8));
}

TEST_F(RenderTest, BackFacesAreCulledUnlessDoubleSided) {
  // The camera stands inside a big box: it sees only back faces. A mirrored box (negative scale)
  // keeps its outside as its front.
  struct Case {
    bool doubleSided;
    Vec3 scale;
    bool visible;
  };
  for (const Case& c : {Case{false, Vec3(10), false}, Case{true, Vec3(10), true}, Case{false, Vec3(-10, 10, 10), false}}) {
    RenderList l = baseList();
    RenderMaterial m;
    m.color = {1, 0, 0, 1};
    m.unlit = true;
    m.doubleSided = c.doubleSided;
    MeshDraw d = box({0, 0, -5}, 1, &m);
    d.world = glm::scale(d.world, c.scale);
    l.meshes.push_back(d);
    draw(l);
    SCOPED_TRACE(std::string(c.doubleSided ? "double-sided" : "culled") + (c.scale.x < 0 ? ", mirrored" : ""));
    EXPECT_TRUE(isColor(pixel(kW / 2, kH / 2), c.visible ? Color(1, 0, 0) : sky.color));
  }
  // Seen from outside, a mirrored box still shows.
  RenderList l = baseList();
  RenderMaterial m;
  m.color = {1, 0, 0, 1};
  m.unlit = true;
  MeshDraw d = box({0, 0, 0}, 1, &m);
  d.world = glm::scale(d.world, Vec3(-1.5f, 1.5f, 1.5f));
  l.meshes.push_back(d);
  draw(l);
  EXPECT_TRUE(isColor(pixel(kW / 2, kH / 2), {1, 0, 0}));
}

TEST_F(RenderTest, GeneratedMeshesFaceOutward) {
  // The mesh generators' box, seen from outside, shows its front faces; from inside, nothing.
  const MeshHandle box = gl->renderer.createMesh(Primitives::box({1, 1, 1}, {0, 1, 0, 1}));
  ASSERT_TRUE(box);
  for (float scale : {1.5f, 12.0f}) {
    RenderList l = baseList();
    RenderMaterial m;
    m.unlit = true;
    MeshDraw d;
    d.mesh = box;
    d.world = glm::scale(Mat4(1), Vec3(scale));
    d.material = &m;
    l.meshes.push_back(d);
    draw(l);
    SCOPED_TRACE(scale);
    EXPECT_TRUE(isColor(pixel(kW / 2, kH / 2), scale < 5 ? Color(0, 1, 0) : sky.color));
  }
  gl->renderer.destroyMesh(box);
}

TEST_F(RenderTest, FogHidesFarSurfacesWithItsColour) {
  struct Case {
    FogMode mode;
    bool fogged;
  };
  for (const Case& c : {Case{FogMode::Off, false}, Case{FogMode::Linear, true}, Case{FogMode::ExponentialSquared, true}}) {
    RenderList l = baseList();
    l.fog.mode = c.mode;
    l.fog.color = {0.5f, 0.5f, 0.5f, 1};
    l.fog.start = 10;
    l.fog.end = 60;
    l.fog.density = 0.1f;
    RenderMaterial m;
    m.color = {1, 0, 0, 1};
    m.unlit = true;
    l.meshes.push_back(box({0, 0, 95}, 40, &m));  // its front face is 80 units away
    draw(l);
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_TRUE(isColor(pixel(kW / 2, kH / 2), c.fogged ? Color(0.5f, 0.5f, 0.5f) : Color(1, 0, 0)));
    EXPECT_TRUE(isColor(pixel(kW / 2, kH - 1), sky.color)) << "the sky is not fogged";
  }
}

TEST_F(RenderTest, TransparentSurfacesBlendOverOpaqueOnes) {
  RenderList l = baseList();
  RenderMaterial red, glass;
  red.color = {1, 0, 0, 1};
  red.unlit = true;
  glass.color = {0, 0, 1, 0.5f};
  glass.unlit = true;
  glass.transparent = true;
  l.meshes.push_back(box({0, 0, -2}, 1, &glass));  // listed first, nearer: must still blend over red
  l.meshes.push_back(box({0, 0, 0}, 2, &red));
  draw(l);
  EXPECT_TRUE(isColor(pixel(kW / 2, kH / 2), {0.5f, 0, 0.5f}, 4));
}

TEST_F(RenderTest, CamerasDrawInDepthOrderWithTheirLayers) {
  RenderList l = baseList();
  RenderMaterial red, green;
  red.color = {1, 0, 0, 1};
  red.unlit = true;
  green.color = {0, 1, 0, 1};
  green.unlit = true;
  l.meshes.push_back(box({0, 0, 0}, 3, &red, 1));
  l.meshes.push_back(box({0, 0, 3}, 1, &green, 2));  // behind the red box, on its own layer
  RenderCamera gunCam = l.cameras[0];
  gunCam.depth = 1;
  gunCam.clear = ClearMode::DepthOnly;
  gunCam.cullingMask = 2;
  l.cameras[0].cullingMask = 1;
  l.cameras.insert(l.cameras.begin(), gunCam);  // listed first, drawn second
  draw(l);
  EXPECT_TRUE(isColor(pixel(kW / 2, kH / 2), {0, 1, 0}));      // the later camera draws over
  EXPECT_TRUE(isColor(pixel(kW / 2 + 50, kH / 2), {1, 0, 0}));  // the red box around it
  EXPECT_EQ(gl->renderer.stats().meshesDrawn, 2);
  EXPECT_EQ(gl->renderer.stats().meshesCulled, 2);
}

TEST_F(RenderTest, ParticlesAndTrailsShowInOneDrawEach) {
  RenderList l = baseList();
  l.sky = nullptr;
  l.cameras[0].clear = ClearMode::SolidColor;
  l.cameras[0].background = Color::black();
  for (int i = 0; i < 50; ++i) l.particles.push_back({{0, 0, 0}, 0.5f, {1, 0.5f, 0, 1}, i % 2 ? 1.0f : 0.0f});
  const std::vector<Vec3> pts = {{2.5f, 1, 0}, {0.5f, 1, 0}, {-2.5f, 1, 0}};
  TrailDraw t;
  t.points = pts;
  t.startWidth = t.endWidth = 0.3f;
  t.startColor = t.endColor = {0, 0, 1, 1};
  l.trails.push_back(t);
  draw(l);
  const auto c = pixel(kW / 2, kH / 2);
  EXPECT_GT(c[0], 200);
  EXPECT_GT(c[1], 60);
  const Vec3 s = worldToScreenPoint(l.cameras[0], {1.5f, 1, 0}, kW, kH);
  EXPECT_TRUE(isColor(pixel(static_cast<int>(s.x), static_cast<int>(s.y)), {0, 0, 1}));
  EXPECT_EQ(gl->renderer.stats().drawCalls, 2);
}

TEST_F(RenderTest, UnchangedTextsAreRenderedOnce) {
  RenderList l = baseList();
  const std::string labels[3] = {"Bullets 6", "Time 40", "Targets 0/5"};
  for (int i = 0; i < 3; ++i) {
    UIDraw t;
    t.kind = UIKind::Text;
    t.text = labels[i];
    t.rect = {10, 10 + 30.0f * i, 200, 30};
    l.ui.push_back(t);
  }
  draw(l);
  const uint64_t first = gl->renderer.stats().textRendered;
  for (UIDraw& t : l.ui) t.color = {1, 0, 0, 0.5f};  // a fade or a tint reuses the texture
  draw(l);
  draw(l);
  EXPECT_EQ(gl->renderer.stats().textRendered, first);
  const std::string changed = "Time 39";
  l.ui[1].text = changed;
  draw(l);
  EXPECT_EQ(gl->renderer.stats().textRendered, first + 1);
  EXPECT_GT(gl->renderer.measureText("Time 39", 24).x, 0.0f);

  // A text that changes every frame does not pile up textures past the budget.
  gl->renderer.setTextCacheBudget(8, 32u << 20);
  std::vector<std::string> frames(30);
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i] = "Score " + std::to_string(i * 100);
    l.ui[0].text = frames[i];
    draw(l);
    EXPECT_LE(gl->renderer.stats().textEntries, 8u);
  }
  gl->renderer.setTextCacheBudget(512, 32u << 20);

  // Well within the budget, a text that is no longer drawn goes after a while; those still drawn stay.
  for (int i = 0; i < 30; ++i) {
    l.ui[0].text = "Score " + std::to_string(5000 + i);
    draw(l);
  }
  EXPECT_GE(gl->renderer.stats().textEntries, 30u);
  const uint64_t before = gl->renderer.stats().textRendered;
  for (uint64_t i = 0; i <= TextCache::kIdleFrames + 1; ++i) draw(l);
  EXPECT_EQ(gl->renderer.stats().textEntries, 3u);
  EXPECT_EQ(gl->renderer.stats().textRendered, before);
}

TEST_F(RenderTest, BadMeshesAndImagesAreRefusedWithAnError) {
  Log::startCapture();
  const std::vector<RenderVertex> v(3);
  const std::vector<uint32_t> badIndex = {0, 1, 7};
  EXPECT_FALSE(gl->renderer.createMesh(MeshView{v, badIndex}));
  const std::vector<uint32_t> notTriangles = {0, 1};
  EXPECT_FALSE(gl->renderer.createMesh(MeshView{v, notTriangles}));
  EXPECT_FALSE(gl->renderer.createTexture(ImageView{0, 4, nullptr}));
  EXPECT_TRUE(Log::contains("past its 3 vertices", LogLevel::Error));
  Log::stopCapture();

  // A destroyed mesh in a list draws nothing and breaks nothing.
  std::vector<RenderVertex> cv;
  std::vector<uint32_t> ci;
  const MeshHandle temp = gl->renderer.createMesh(cubeMesh(cv, ci));
  ASSERT_TRUE(temp);
  EXPECT_EQ(gl->renderer.meshTriangleCount(temp), 12);
  gl->renderer.destroyMesh(temp);
  RenderList l = baseList();
  MeshDraw d;
  d.mesh = temp;
  l.meshes.push_back(d);
  draw(l);
  EXPECT_EQ(gl->renderer.stats().meshesDrawn, 0);
}

TEST_F(RenderTest, TexturedSkyTurnsWithItsRotation) {
  // A panorama whose left half is red and right half blue: turning it 180 degrees swaps them.
  std::vector<uint8_t> px(64 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
      p[0] = x < 32 ? 255 : 0;
      p[2] = x < 32 ? 0 : 255;
      p[3] = 255;
    }
  RenderMaterial panorama;
  panorama.texture = gl->renderer.createTexture(ImageView{64, 32, px.data()}, {TextureFilter::Nearest, TextureWrap::Repeat});
  grtest::Rgb before{}, after{};
  for (float rot : {0.0f, 180.0f}) {
    RenderList l = baseList();
    panorama.setFloat("_Rotation", rot);
    l.sky = &panorama;
    draw(l);
    (rot == 0 ? before : after) = pixel(kW / 2, kH / 2);
  }
  EXPECT_NE(before, after);
  EXPECT_EQ(before[0] > 128, after[2] > 128);
  gl->renderer.destroyTexture(panorama.texture);
}

TEST_F(RenderTest, AFarTexturedSurfaceShowsTheAverageOfItsTexelsAtEverySize) {
  // Red and blue columns one texel wide, on a box a few pixels across: only the small levels of
  // the texture reach the screen, and they must average the two colours. A level missing or left
  // black would leave the texture incomplete (black) or darken it; no levels at all would show
  // one of the two colours. Sides that are not powers of two, and a side of one texel, too.
  for (const auto& [w, h] : {std::pair{64, 64}, std::pair{48, 20}, std::pair{1, 7}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
        p[0] = w == 1 || x % 2 == 0 ? 255 : 0;
        p[2] = w == 1 || x % 2 == 1 ? 255 : 0;
        p[3] = 255;
      }
    RenderMaterial striped;
    striped.unlit = true;
    striped.texture = gl->renderer.createTexture(ImageView{w, h, px.data()});
    ASSERT_TRUE(striped.texture);
    RenderList l = baseList();
    l.meshes.push_back(box({0, 0, 0}, 0.12f, &striped));
    draw(l);
    const grtest::Rgb c = pixel(kW / 2, kH / 2);
    EXPECT_LT(c[1], 40);
    if (w == 1) {
      EXPECT_GT(c[0], 200);  // one texel wide: both colours in every texel
      EXPECT_GT(c[2], 200);
    } else {
      EXPECT_NEAR(c[0], 128, 40);
      EXPECT_NEAR(c[2], 128, 40);
    }
    gl->renderer.destroyTexture(striped.texture);
  }
}

TEST_F(RenderTest, EveryShaderVariantBuildsAndABrokenStageReportsTheDriversLog) {
  // Frames draw only the variants their scenes need; every one of them must build.
  ShaderLibrary lib;
  std::string err;
  for (int fog = 0; fog < ShaderLibrary::kFogModes; ++fog) {
    SCOPED_TRACE("fog mode " + std::to_string(fog));
    for (uint32_t variant = 0; variant < 16; ++variant)
      EXPECT_TRUE(lib.mesh(variant, fog, err)) << "variant " << variant << ": " << err;
    EXPECT_TRUE(lib.particles(fog));
    EXPECT_TRUE(lib.trails(fog));
  }
  EXPECT_TRUE(lib.sky(false));
  EXPECT_TRUE(lib.sky(true));
  EXPECT_TRUE(lib.sun());
  EXPECT_TRUE(lib.ui(err)) << err;
  lib.destroyAll();

  const ShaderProgram bad = buildShaderProgram("", "void main() { undeclared = 1.0; }", shaders::kUiFrag, false, err);
  EXPECT_EQ(bad.id, 0u);
  EXPECT_NE(err.find("undeclared"), std::string::npos) << err;
}

// ---------------------------------------------------------------------------------------------
// Events

TEST_F(RenderTest, EveryFingerIsAPointerOfItsOwnAndTouchMouseEventsAreSkipped) {
  gl->window.pumpEvents();  // drop whatever the window system sent so far
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  push(e);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  push(m);  // made up by SDL from the touch: must not count again
  SDL_Event second = e;
  second.tfinger.fingerId = 8;
  second.tfinger.x = 0.9f;
  push(second);  // a second finger is a pointer of its own
  SDL_Event move = e;
  move.type = SDL_FINGERMOTION;
  move.tfinger.x = 0.75f;
  push(move);
  SDL_Event up = move;
  up.type = SDL_FINGERUP;
  push(up);
  SDL_Event secondUp = second;
  secondUp.type = SDL_FINGERUP;
  push(secondUp);
  for (SDL_Keycode k : {SDLK_AC_BACK, SDLK_ESCAPE, SDLK_SPACE, SDLK_p}) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = k;
    push(key);
  }
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.which = 0;
  mouse.button.button = SDL_BUTTON_LEFT;
  mouse.button.x = 100;
  mouse.button.y = 40;
  push(mouse);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);

  std::vector<WindowEvent> got;
  for (const WindowEvent& ev : gl->window.pumpEvents())
    if (ev.type != WindowEventType::FocusGained && ev.type != WindowEventType::FocusLost &&
        ev.type != WindowEventType::Resized && ev.type != WindowEventType::Foreground)
      got.push_back(ev);
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[0].type, WindowEventType::PointerDown);
  EXPECT_TRUE(got[0].touch);
  EXPECT_EQ(got[0].pointer, 1);
  EXPECT_FLOAT_EQ(got[0].position.x, kW * 0.5f);
  EXPECT_FLOAT_EQ(got[0].position.y, kH * 0.75f);  // y up: a quarter from the top
  EXPECT_EQ(got[1].type, WindowEventType::PointerDown);
  EXPECT_EQ(got[1].pointer, 2);
  EXPECT_EQ(got[2].type, WindowEventType::PointerMove);
  EXPECT_EQ(got[2].pointer, 1);
  EXPECT_FLOAT_EQ(got[2].delta.x, kW * 0.25f);  // from where this finger was, not the other
  EXPECT_TRUE(got[2].pressed);
  EXPECT_EQ(got[3].type, WindowEventType::PointerUp);
  EXPECT_EQ(got[3].pointer, 1);
  EXPECT_EQ(got[4].type, WindowEventType::PointerUp);
  EXPECT_EQ(got[4].pointer, 2);
  EXPECT_EQ(got[5].key, "escape");  // the back key
  EXPECT_EQ(got[6].key, "escape");
  EXPECT_EQ(got[7].key, "space");
  EXPECT_EQ(got[8].key, "p");
  EXPECT_EQ(got[9].type, WindowEventType::PointerDown);  // the mouse, once no finger is down
  EXPECT_FALSE(got[9].touch);
  EXPECT_EQ(got[9].pointer, 0);
  EXPECT_FLOAT_EQ(got[9].position.y, kH - 1.0f - 40.0f);
  EXPECT_EQ(got[10].type, WindowEventType::Quit);
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {
// A gamepad through SDL's own virtual device: plugged in while the game runs, its right stick
// and its A button reach the game as a stick and a key, and unplugging it lets go of both.
TEST(GamepadHotPlug, AVirtualPadPluggedInAimsAndFiresAndLetsGoWhenUnplugged) {
  // SDL drops a pad's events while the window lacks the focus, which other tests' windows on
  // the same display may hold.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  grtest::GlHarness gl;
  if (!gl.open(160, 120, "gamepad test")) GTEST_SKIP() << gl.why();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "no gamepad support here";
  gl.window.pumpEvents();
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // Events until `enough` says so (or two seconds): a loaded machine delivers them late.
  std::vector<WindowEvent> got;
  auto pumpUntil = [&](const std::function<bool()>& enough) {
    got.clear();
    for (int i = 0; i < 400 && !enough(); ++i) {
      SDL_Delay(5);
      for (const WindowEvent& e : gl.window.pumpEvents())
        if (e.type == WindowEventType::Stick || e.type == WindowEventType::KeyDown || e.type == WindowEventType::KeyUp)
          got.push_back(e);
    }
  };
  pumpUntil([&] { return gl.window.gamepads() == 1; });  // the device arrives and is opened
  ASSERT_EQ(gl.window.gamepads(), 1u);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  bool stick = false, fire = false;
  pumpUntil([&] {
    for (const WindowEvent& e : got) {
      stick = stick || (e.type == WindowEventType::Stick && e.key == "right" && e.position.x > 0.99f);
      fire = fire || (e.type == WindowEventType::KeyDown && e.key == "gamepad a");
    }
    return stick && fire;
  });
  EXPECT_TRUE(stick) << "the right stick aims";
  EXPECT_TRUE(fire) << "A fires";
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  bool released = false, rested = false;
  pumpUntil([&] {
    for (const WindowEvent& e : got) {
      released = released || (e.type == WindowEventType::KeyUp && e.key == "gamepad a");
      rested = rested || (e.type == WindowEventType::Stick && e.key == "right" && e.position == Vec2(0, 0));
    }
    return released && rested;
  });
  EXPECT_TRUE(released) << "unplugged: A is let go";
  EXPECT_TRUE(rested) << "unplugged: the stick rests";
}

// A rim colour lightens a dark sphere towards its outline and leaves the middle as it was, in
// the same draw (a term of the mesh program, not a pass of its own).
TEST_F(RenderTest, ARimLightsTheOutlineOfASurfaceAndNotItsMiddle) {
  const MeshHandle ball = gl->renderer.createMesh(gr::Primitives::sphere(1.0f, Color::white(), 24, 12));
  RenderList l = baseList();
  l.sky = nullptr;
  l.cameras[0].clear = ClearMode::SolidColor;
  l.cameras[0].background = {0, 0, 0, 1};
  RenderMaterial dark;
  dark.color = {0.1f, 0.1f, 0.4f, 1};
  dark.unlit = true;
  RenderMaterial rimmed = dark;
  rimmed.setColor("_RimColor", {1, 1, 1, 1});
  MeshDraw d;
  d.mesh = ball;
  d.world = glm::translate(Mat4(1), Vec3(0, 0, 0));
  // The sphere's outline on screen, from the camera at (0, 0, -5) with 60 degrees up and down:
  // a radius of about 1 / (5 tan 30) of half the height.
  const int edge = static_cast<int>(kH / 2 * (1.0f / std::sqrt(24.0f)) / std::tan(glm::radians(30.0f))) - 3;
  auto brightness = [&](int x, int y) {
    const grtest::Rgb p = pixel(x, y);
    return p[0] + p[1] + p[2];
  };
  d.material = &dark;
  l.meshes = {d};
  draw(l);
  const int plainMiddle = brightness(kW / 2, kH / 2), plainEdge = brightness(kW / 2 + edge, kH / 2);
  d.material = &rimmed;
  l.meshes = {d};
  draw(l);
  EXPECT_NEAR(brightness(kW / 2, kH / 2), plainMiddle, 6);
  EXPECT_GT(brightness(kW / 2 + edge, kH / 2), plainEdge + 150);
  EXPECT_EQ(gl->renderer.stats().drawCalls, 1);
  gl->renderer.destroyMesh(ball);
}
TEST_F(RenderTest, TheShadowsOfStillCastersAreDrawnOnceAndAMovingCasterAloneEachFrame) {
  RenderMaterial ground, block;
  ground.color = {0.8f, 0.8f, 0.8f, 1};
  block.color = {0.9f, 0.3f, 0.2f, 1};
  auto scene = [&](Vec3 blockAt) {
    RenderList l = baseList();
    l.light.direction = glm::normalize(Vec3(0.3f, -1.0f, 0.4f));
    l.shadows = true;
    l.meshes.push_back(box({0, -1.5f, 0}, 1, &ground));
    l.meshes.back().world = glm::scale(glm::translate(Mat4(1), {0, -1.5f, 0}), Vec3(20, 0.2f, 20));
    l.meshes.push_back(box(blockAt, 1, &block));
    return l;
  };
  auto drawn = [&](const RenderList& l, bool caching) {
    gl->renderer.setShadowCaching(caching);
    draw(l);
    gl->renderer.setShadowCaching(true);
    return frame;
  };
  // Still: once both have stood for a while the kept map serves, and nothing is drawn into it.
  const RenderList still = scene({0, 0, 0});
  for (int i = 0; i < ShadowPass::kStillFrames + 2; ++i) draw(still);
  EXPECT_EQ(gl->renderer.stats().shadowCasterDraws, 0);
  EXPECT_EQ(gl->renderer.stats().shadowMapsKept, 0);
  const grtest::Pixels kept = frame, everyFrame = drawn(still, false);
  EXPECT_EQ(gl->renderer.stats().shadowCasterDraws, 2);
  EXPECT_EQ(kept.rgba, everyFrame.rgba) << "the kept map shows what drawing it afresh shows";
  RenderList unshaded = still;
  unshaded.shadows = false;
  draw(unshaded);
  int shaded = 0;
  for (size_t i = 0; i < kept.rgba.size(); i += 4) shaded += kept.rgba[i] + 20 < frame.rgba[i];
  EXPECT_GT(shaded, 200) << "the block casts a shadow on the ground";
  // Moving: the kept map loses the block once, then only the block is drawn each frame.
  for (int i = 1; i <= 4; ++i) {
    const RenderList moved = scene({0.1f * i, 0, 0});
    draw(moved);
    EXPECT_EQ(gl->renderer.stats().shadowMapsKept, i == 1 ? 1 : 0) << "frame " << i;
    EXPECT_EQ(gl->renderer.stats().shadowCasterDraws, i == 1 ? 2 : 1) << "frame " << i;
    const grtest::Pixels live = frame;
    EXPECT_EQ(live.rgba, drawn(moved, false).rgba) << "frame " << i;
  }
}

}  // namespace
}  // namespace gr
