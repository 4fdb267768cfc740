// The installed game's icons, drawn at build time by the game's own picture code: a rounded
// dusk-blue square, a low sun, and the gun's crosshair over it. Run by the web build (under node):
//   make_icons FOLDER     writes FOLDER/icon-192.png, icon-512.png and icon-maskable-512.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/TextureGen.h"

namespace {

using gr::ImageData;
using gr::TextureGen;

struct Rgb {
  float r, g, b;
};

// Lays a white alpha shape over `dst` at (x, y), tinted; `inside`: only over what is drawn.
void over(ImageData& dst, const ImageData& shape, int x, int y, Rgb tint, float opacity = 1.0f, bool inside = false) {
  for (int sy = 0; sy < shape.height; ++sy)
    for (int sx = 0; sx < shape.width; ++sx) {
      const int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      const uint8_t* s = &shape.rgba[(sy * shape.width + sx) * 4];
      uint8_t* d = &dst.rgba[(dy * dst.width + dx) * 4];
      if (inside && d[3] == 0) continue;
      const float a = s[3] / 255.0f * opacity;
      const float src[3] = {s[0] / 255.0f * tint.r, s[1] / 255.0f * tint.g, s[2] / 255.0f * tint.b};
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::clamp(d[k] * (1 - a) + src[k] * 255 * a, 0.0f, 255.0f));
      d[3] = static_cast<uint8_t>(std::min(255.0f, d[3] + s[3] * opacity * (1 - d[3] / 255.0f)));
    }
}

ImageData shape(const std::string& kind, const nlohmann::json& params) {
  std::string error;
  ImageData img = TextureGen::build(kind, params, &error);
  if (img.empty()) {
    std::fprintf(stderr, "make_icons: %s\n", error.c_str());
    std::exit(1);
  }
  return img;
}

// `full`: the square fills the picture (a maskable icon, which the system crops to its shape);
// else it is a rounded square with a margin.
ImageData icon(int size, bool full) {
  ImageData img{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
  const int margin = full ? 0 : size / 24, side = size - 2 * margin;
  over(img, shape("roundedRect", {{"width", side}, {"height", side}, {"radius", full ? 0 : side / 5}}), margin, margin, {0.11f, 0.16f, 0.29f});
  // The dusk: a warm halo low in the square, then the sun in it (flat colours: the PNG stays small).
  const int sun = side * 3 / 10, glow = side * 1 / 2;
  const int sunX = (size - sun) / 2, sunY = size / 2 + sun / 6;
  const int cy = sunY + sun / 2;
  over(img, shape("circle", {{"size", glow}, {"softness", 0.0}}), (size - glow) / 2, cy - glow / 2, {0.86f, 0.38f, 0.17f}, 1.0f, true);
  over(img, shape("circle", {{"size", sun}, {"softness", 0.0}}), sunX, sunY, {1.0f, 0.78f, 0.3f}, 1.0f, true);
  // The crosshair, over the middle (a maskable icon keeps it inside the safe circle).
  const int cross = full ? side / 2 : side * 6 / 10;
  over(img, shape("crosshair", {{"size", cross}, {"thickness", std::max(2, cross / 16)}, {"gap", cross / 7}, {"dot", true}, {"outline", true}}),
       (size - cross) / 2, (size - cross) / 2, {1, 1, 1});
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    int size;
    bool full;
  } icons[] = {{"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
  for (const auto& i : icons) {
    const ImageData img = icon(i.size, i.full);
    const std::string path = folder + "/" + i.name;
    if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
