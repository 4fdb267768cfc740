/*
 * Computes RGBA images from a kind name and JSON parameters. build finds the maker for the kind
 * and hands it a ParamReader; the maker reads its parameters, then paint calls its function for
 * each pixel. Surface makers mostly turn noise into a brightness factor on a base colour, while
 * the interface shapes turn a distance into alpha. Makers do not look at reader errors: they carry
 * on with fallback values, and build throws the image away if finish then reports a fault.
 */
#include "engine/assets/TextureGen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Math.h"
#include "engine/assets/Noise.h"
#include "engine/assets/Params.h"

namespace gr {

namespace {

constexpr float kPi = 3.14159265358979f;

// Makers may produce values above 1 or below 0; the clamp makes them saturate instead of wrapping
// round in the byte.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Fills every pixel from a function of (x, y) in pixels, top row first.
template <class PixelFn>
ImageData paint(int width, int height, PixelFn&& at) {
  // The cast comes first so the whole product is computed in size_t.
  ImageData img{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Color c = at(x, y);
      img.rgba[i++] = toByte(c.r);
      img.rgba[i++] = toByte(c.g);
      img.rgba[i++] = toByte(c.b);
      img.rgba[i++] = toByte(c.a);
    }
  return img;
}

// Alpha is set to 1, so an alpha given in the colour parameter does not reach a texture shaded
// this way.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }
Color mixed(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
float smoothstep(float e0, float e1, float x) {
  // e0 and e1 must differ, or this divides by zero.
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Octaves of Perlin noise that tile over (u, v) in 0..1, with `px` x `py` lattice cells in the
// first octave (the axes may differ: streaks). Output about 0..1.
float tiledFbm(const Noise& n, float u, float v, int px, int py, int octaves) {
  float sum = 0, amp = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Centred on zero so that octaves add detail without shifting the mean. The period equals the
    // number of cells across the image and doubles along with it, which keeps every octave
    // seamless.
    sum += amp * (n.perlin(u * px, v * py, px, py) - 0.5f);
    total += amp;
    amp *= 0.5f;
    px *= 2;
    py *= 2;
  }
  // Dividing by total undoes the growing amplitude, 1.75 for three octaves. Summed noise stays
  // near its middle, so 1.4 widens the contrast and the clamp catches the rare overshoot.
  return std::clamp(0.5f + 1.4f * sum / total, 0.0f, 1.0f);
}

// ---- surfaces ----

struct Surface {
  int size;
  uint32_t seed;
  Color color;
};

Surface readSurface(ParamReader& p, Color fallback) {
  const int size = p.integer("size", 128, 1, 2048);
  const uint32_t seed = p.seed();
  return {size, seed, p.color("color", fallback)};
}

ImageData bark(ParamReader& p) {
  const Surface s = readSurface(p, {0.36f, 0.25f, 0.16f});
  const Noise n(s.seed);
  return paint(s.size, s.size, [&](int x, int y) {
    // Samples at pixel centres: for size 128, u runs from 1/256 to 255/256, so the step across the
    // tiling seam equals the step between neighbours.
    const float u = (x + 0.5f) / s.size, v = (y + 0.5f) / s.size;
    // Sixteen cells across but one down stretches the noise into streaks along v.
    const float streak = tiledFbm(n, u, v, 16, 1, 4);
    // Cracks: the lines where a stretched noise crosses its middle value.
    const float crack = 1.0f - std::fabs(2.0f * tiledFbm(n, u + 0.37f, v, 10, 1, 2) - 1.0f);
    return scaled(s.color, 0.6f + 0.6f * streak - 0.45f * smoothstep(0.85f, 0.98f, crack));
  });
}

ImageData asphalt(ParamReader& p) {
  const Surface s = readSurface(p, {0.22f, 0.22f, 0.23f});
  const Noise n(s.seed);
  return paint(s.size, s.size, [&](int x, int y) {
    const float u = (x + 0.5f) / s.size, v = (y + 0.5f) / s.size;
    const float grit = hash01(s.seed, x, y);
    float k = 0.85f + 0.3f * tiledFbm(n, u, v, 4, 4, 3) + 0.24f * (grit - 0.5f);
    // Another seed makes this choice independent of the grit; about 3 pixels in 100 pass.
    if (hash01(s.seed + 1, x, y) > 0.97f) k += 0.35f;  // a lighter stone
    return scaled(s.color, k);
  });
}

ImageData concrete(ParamReader& p) {
  const Surface s = readSurface(p, {0.62f, 0.62f, 0.6f});
  const Noise n(s.seed);
  return paint(s.size, s.size, [&](int x, int y) {
    const float u = (x + 0.5f) / s.size, v = (y + 0.5f) / s.size;
    float k = 0.85f + 0.3f * tiledFbm(n, u, v, 4, 4, 4) + 0.06f * (hash01(s.seed, x, y) - 0.5f);
    if (hash01(s.seed + 7, x, y) > 0.985f) k *= 0.7f;  // a pore
    return scaled(s.color, k);
  });
}

ImageData grass(ParamReader& p) {
  const Surface s = readSurface(p, {0.3f, 0.5f, 0.2f});
  const Noise n(s.seed);
  // Shifted towards yellow: more red, less blue. Components may exceed 1 and are clamped when
  // written.
  const Color dry = {s.color.r * 1.35f, s.color.g * 1.1f, s.color.b * 0.7f, 1};
  return paint(s.size, s.size, [&](int x, int y) {
    const float u = (x + 0.5f) / s.size, v = (y + 0.5f) / s.size;
    const float patch = tiledFbm(n, u, v, 4, 4, 3);
    // The last two arguments repeat the multipliers of u and v; if they differed, the texture
    // would show a seam.
    const float blades = n.perlin(u * 48, v * 6, 48, 6);
    const Color base = mixed(s.color, dry, smoothstep(0.55f, 0.8f, patch));
    return scaled(base, 0.8f + 0.35f * blades + 0.1f * (hash01(s.seed, x, y) - 0.5f));
  });
}

ImageData wood(ParamReader& p) {
  const Surface s = readSurface(p, {0.55f, 0.38f, 0.2f});
  const int planks = p.integer("planks", 4, 0, 64);
  const Noise n(s.seed);
  return paint(s.size, s.size, [&](int x, int y) {
    const float u = (x + 0.5f) / s.size, v = (y + 0.5f) / s.size;
    // planks 0 means one unbroken board: a single row for the grain and no seams.
    const int rows = std::max(1, planks);
    const int plank = static_cast<int>(v * rows);
    const float warp = tiledFbm(n, u, v, 2, 8, 3);
    // Six grain lines per row. v * rows * 6 is a whole number at v = 1, so the lines meet across
    // the edge, and the warp bends them by up to two periods.
    const float grain = 0.5f + 0.5f * std::sin(2 * kPi * (v * rows * 6 + 2.0f * warp));
    // The hash depends on the plank alone, giving each plank its own tone of up to 0.075 either
    // way.
    float k = 0.8f + 0.25f * grain + 0.15f * (hash01(s.seed, plank, 0) - 0.5f);
    if (planks > 0) {
      const float inPlank = v * rows - plank;  // 0..1 across the plank
      // One and a half pixels as a fraction of a plank. Size 128 with 4 planks gives about 0.047,
      // which darkens the first of the 32 pixel rows in each plank.
      const float seam = 1.5f * rows / s.size;
      if (inPlank < seam) k *= 0.5f;
    }
    return scaled(s.color, k);
  });
}

ImageData metal(ParamReader& p) {
  const Surface s = readSurface(p, {0.6f, 0.62f, 0.65f});
  const Noise n(s.seed);
  return paint(s.size, s.size, [&](int x, int y) {
    const float u = (x + 0.5f) / s.size, v = (y + 0.5f) / s.size;
    const float brushed = n.perlin(u * 2, v * 64, 2, 64);
    // Hashing (0, y) gives a whole pixel row one value, which adds fine lines along u to the
    // brushed noise.
    return scaled(s.color, 0.9f + 0.2f * (brushed - 0.5f) + 0.06f * (hash01(s.seed, 0, y) - 0.5f) +
                               0.08f * (tiledFbm(n, u, v, 3, 3, 2) - 0.5f));
  });
}

ImageData noiseImage(ParamReader& p) {
  const int size = p.integer("size", 128, 1, 2048);
  const uint32_t seed = p.seed();
  const int scale = p.integer("scale", 4, 1, 256);
  const int octaves = p.integer("octaves", 4, 1, 8);
  const Noise n(seed);
  return paint(size, size, [&](int x, int y) {
    const float g = tiledFbm(n, (x + 0.5f) / size, (y + 0.5f) / size, scale, scale, octaves);
    return Color(g, g, g, 1);
  });
}

ImageData checker(ParamReader& p) {
  const int size = p.integer("size", 64, 1, 2048);
  const int cells = p.integer("cells", 8, 1, 1024);
  const Color a = p.color("colorA", Color::white());
  const Color b = p.color("colorB", {0.5f, 0.5f, 0.5f, 1});
  // Whole-number division gives the cell indices, and an odd sum picks colorB. With size 64 and 8
  // cells, pixel (17, 9) is in cell (2, 1), sum 3, so colorB.
  return paint(size, size, [&](int x, int y) { return ((x * cells / size + y * cells / size) % 2) ? b : a; });
}

// ---- UI shapes: white, the shape in the alpha ----

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is d.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Signed distance from a point to a box centred on the origin with half sizes hx and hy; radius
// must not exceed either. The hypot part measures outside and the min part inside: for half sizes
// 10 and no radius, (13, 14) gives 5 and the centre gives -10.
float boxDistance(float px, float py, float hx, float hy, float radius) {
  const float qx = std::fabs(px) - hx + radius, qy = std::fabs(py) - hy + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

ImageData white(ParamReader&) { return paint(1, 1, [](int, int) { return Color::white(); }); }

ImageData circle(ParamReader& p) {
  const int size = p.integer("size", 64, 1, 2048);
  const float softness = p.number("softness", 0.5f, 0.0f, 1.0f);
  const float r = size * 0.5f;
  return paint(size, size, [&](int x, int y) {
    const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
    // The half pixel moves the edge inward, so alpha reaches 0 right at the image border and the
    // circle is not cut off.
    const float hard = cover(d - r + 0.5f);
    // Softness 0 is handled apart because both smoothstep edges would then be 1. At 0.5 the fade
    // starts halfway out.
    const float fade = softness > 0 ? 1.0f - smoothstep(1.0f - softness, 1.0f, d / r) : 1.0f;
    return Color(1, 1, 1, std::min(hard, fade));
  });
}

ImageData ring(ParamReader& p) {
  const int size = p.integer("size", 64, 1, 2048);
  const float thickness = p.number("thickness", 6.0f, 0.5f, 1024.0f);
  // Radius of the ring's centre line, leaving half a pixel outside for the soft edge. Size 64 and
  // thickness 6 give 28.5, a ring from 25.5 to 31.5. A thickness too large for the image brings it
  // to 0, which makes a disc.
  const float c = size * 0.5f, mid = std::max(0.0f, c - thickness * 0.5f - 0.5f);
  return paint(size, size, [&](int x, int y) {
    const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
    return Color(1, 1, 1, cover(std::fabs(d - mid) - thickness * 0.5f));
  });
}

ImageData crosshair(ParamReader& p) {
  const int size = p.integer("size", 64, 3, 2048);
  const float thickness = p.number("thickness", 4.0f, 0.5f, 512.0f);
  const float gap = p.number("gap", 8.0f, 0.0f, 1024.0f);
  const bool dot = p.flag("dot", true);
  const bool outline = p.flag("outline", true);
  const float c = size * 0.5f, border = outline ? 1.5f : 0.0f;
  // The arms stop short of the border so that the outline and its soft edge still fit.
  const float reach = c - border - 0.5f, half = thickness * 0.5f;
  return paint(size, size, [&](int x, int y) {
    const float px = x + 0.5f - c, py = y + 0.5f - c;
    // Four arms from the gap out to the edge, and the centre dot.
    const float armLength = std::max(0.0f, reach - gap) * 0.5f, armCentre = gap + armLength;
    // Far away from everything, so with no arms and no dot the image is fully transparent.
    float d = 1e9f;
    if (armLength > 0) {
      // Taking the absolute value folds left onto right, so one box stands for two arms. By
      // default it is centred at 19 with half length 11, reaching from the gap at 8 to 30.
      d = std::min(d, boxDistance(std::fabs(px) - armCentre, py, armLength, half, 0));
      d = std::min(d, boxDistance(px, std::fabs(py) - armCentre, half, armLength, 0));
    }
    if (dot) d = std::min(d, std::hypot(px, py) - half);
    const float inner = cover(d), outer = outline ? cover(d - border) * 0.8f : 0.0f;
    const float alpha = std::max(inner, outer);
    // White inside the shape and black in the outline, blended at the edge between them. The test
    // avoids dividing zero by zero where nothing is drawn.
    const float lum = alpha > 0 ? inner / alpha : 1.0f;
    return Color(lum, lum, lum, alpha);
  });
}

ImageData roundedRect(ParamReader& p) {
  const int w = p.integer("width", 64, 1, 2048);
  const int h = p.integer("height", 64, 1, 2048);
  // Limited to half the shorter side, which boxDistance needs; a larger request gives a pill
  // shape.
  const float radius = std::min(p.number("radius", 16.0f, 0.0f, 1024.0f), std::min(w, h) * 0.5f);
  const float border = p.number("border", 0.0f, 0.0f, 1024.0f);
  return paint(w, h, [&](int x, int y) {
    const float d = boxDistance(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.5f, w * 0.5f, h * 0.5f, radius);
    float a = cover(d);
    // Fades out whatever lies deeper than the border. With border 4, a pixel at distance -2 stays
    // and one at -10 vanishes, leaving a frame.
    if (border > 0) a *= std::clamp(0.5f + d + border, 0.0f, 1.0f);
    return Color(1, 1, 1, a);
  });
}

using Maker = ImageData (*)(ParamReader&);

// A kind is registered by its entry here; kinds() and the unknown-kind message follow this order.
const std::vector<std::pair<std::string, Maker>>& makers() {
  static const std::vector<std::pair<std::string, Maker>> table = {
      {"bark", bark},       {"asphalt", asphalt}, {"concrete", concrete}, {"grass", grass},
      {"wood", wood},       {"metal", metal},     {"checker", checker},   {"noise", noiseImage},
      {"white", white},     {"circle", circle},   {"crosshair", crosshair}, {"roundedRect", roundedRect},
      {"ring", ring}};
  return table;
}

}  // namespace

ImageData TextureGen::build(const std::string& kind, const nlohmann::json& params, std::string* error) {
  for (const auto& [name, make] : makers()) {
    if (name != kind) continue;
    ParamReader reader("texture '" + kind + "'", params);
    ImageData img = make(reader);
    // This has to follow the maker, whose reads tell the reader which names are known. A refusal
    // returns an empty image; success clears *error.
    if (!reader.finish(error)) return {};
    return img;
  }
  if (error) *error = "unknown texture kind '" + kind + "'; known: " + joinNames(kinds());
  return {};
}

const std::vector<std::string>& TextureGen::kinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& m : makers()) n.push_back(m.first);
    return n;
  }();
  return names;
}

}  // namespace gr
