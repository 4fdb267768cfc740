// Frames the gun's model by the screen's shape: the gun's camera is moved, from where the
// template puts it, by the least that keeps the model's outline on screen clear of every bottle
// at every aim the level needs (the gun pointed at each bottle in turn, with the others where
// they then stand on screen) and clear of the HUD buttons named in `keepClearOf` (SHOOT). A
// long gun on a wide screen sits further back or lower; a left-handed layout or a new screen
// shape frames it again.
//
// Needs the gun's camera (`view`, a child of the gun with no turn of its own) and the model
// (`model`, with its ModelRenderer). The bottles are the level's Target components.
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace gr {
class Camera;
}

class GunFraming : public gr::Component {
 public:
  gr::Ref<gr::Camera> view;
  gr::Ref<gr::GameObject> model;
  std::vector<std::string> keepClearOf{"Shoot"};  // UI objects by name
  float margin = 0.015f;   // share of the screen's shorter side kept free around each
  float maxBack = 0.50f;   // metres the camera may move back...
  float maxUp = 0.30f;     // ...up...
  float maxAside = 0.20f;  // ...and to either side

  void Start() override;
  void LateUpdate() override;

  // Frames the gun now for the screen as it is; the camera's offset from where the template put it.
  gr::Vec3 frame();
  // How many of the rectangles to keep clear of the last framing could not keep clear of (0: all).
  int overlapsLeft() const { return overlapsLeft_; }

 private:
  struct Box {
    float x0, y0, x1, y1;
  };
  void collectBottles();
  // The rectangles to keep clear of, the bottles' seen from the camera at `camera` in the gun's frame.
  std::vector<Box> obstacles(const gr::Vec3& camera, bool withBottles) const;
  bool hullFor(const gr::Vec3& camera, std::vector<gr::Vec2>& hull) const;

  gr::Vec3 rest_{0, 0, 0};               // the camera's place on the template
  std::vector<gr::Vec3> points_;         // the model's outline points, in the gun's frame
  std::vector<std::pair<uint32_t, uint32_t>> edges_;  // its triangles' edges, by point (the near plane cuts some)
  std::vector<std::pair<gr::Vec3, gr::Vec3>> bottles_;  // each bottle's box, lower and upper corner, in the world
  int width_ = 0, height_ = 0;
  uint64_t uiSignature_ = 0;
  bool started_ = false;
  int overlapsLeft_ = 0;
};
