// Pictures made by code: surface textures for the environments and the few images the UI needs.
// Pure data (no GPU): the renderer uploads what comes out.
//
// ImageData: width x height pixels, RGBA8, rows from the TOP of the picture down (like the
// renderer's ImageView), straight (not premultiplied) alpha.
//
// TextureGen::build(kind, params, &error): `params` is a JSON object or null (defaults). An
// unknown kind, a parameter of the wrong type or out of range, or one the kind does not take,
// gives an empty image and sets *error to one line naming them, e.g.
//   texture 'circle': parameter 'size' must be a whole number from 1 to 2048, got -3
// On success *error is cleared. The same kind and parameters give the same bytes every time.
//
// Surface kinds (opaque, tile seamlessly when repeated); params: size (128 px square), seed (0),
// color (the base colour, by kind), and:
//   "bark"      vertical ridges and cracks
//   "asphalt"   dark grit with lighter stones
//   "concrete"  blotchy grey with pores
//   "grass"     green variation with blades
//   "wood"      grain with plank seams; planks (4 across; 0: none)
//   "metal"     brushed streaks
//   "noise"     grey fractal noise; scale (4 cells across), octaves (4); takes no color
//   "checker"   cells (8 across), colorA (white), colorB (grey); takes no seed or color
// UI kinds: white with an alpha shape, so the UI tints them with its own colour; edges are
// antialiased.
//   "white"       1 x 1 opaque white; no params
//   "circle"      size (64), softness (0.5: the fraction of the radius that fades out)
//   "ring"        size (64), thickness (6 px)
//   "crosshair"   size (64), thickness (4 px), gap (8 px from the centre), dot (true: a centre
//                 dot), outline (true: a dark border so it reads on any background; the
//                 only non-white pixels)
//   "roundedRect" width (64), height (64), radius (16 px), border (0: filled; > 0: an outline
//                 of that many px)
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gr {

struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

  bool empty() const { return rgba.empty(); }
};

class TextureGen {
 public:
  static ImageData build(const std::string& kind, const nlohmann::json& params, std::string* error = nullptr);
  // Every kind build knows.
  static const std::vector<std::string>& kinds();
};

}  // namespace gr
