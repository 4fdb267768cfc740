/*
 * Runs the game as a child process through the shell, has it save a screenshot at the given time
 * and decodes the PNG into pixels. Its temporary files share a base name made unique by process id
 * and counter, and are removed before returning.
 */
#include "RenderedShot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "TestLabels.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace grtest {

Shot renderShot(const std::string& args, double at, std::string* log) {
  expectLabelledRendered();
  static int n = 0;
  const std::string base = "/tmp/glassrange-shot-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
  const std::string png = base + ".png", out = base + ".log";
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + GLASSRANGE_BINARY + " " + args + " --data-dir " + base +
                          "-data --screenshot " + png + " --at " + std::to_string(at) + " >" + out + " 2>&1";
  const int status = std::system(cmd.c_str());
  // Read whatever the exit status, so a failed run's output still reaches the caller.
  if (log) {
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    *log = ss.str();
  }
  Shot s;
  int w = 0, h = 0, comp = 0;
  if (status == 0) {
    // The 4 asks for RGBA whatever the file holds, which the size computed below relies on.
    if (unsigned char* px = stbi_load(png.c_str(), &w, &h, &comp, 4)) {
      s.width = w;
      s.height = h;
      s.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
      stbi_image_free(px);
    }
  }
  std::remove(png.c_str());
  std::remove(out.c_str());
  std::error_code ec;
  std::filesystem::remove_all(base + "-data", ec);  // the run's save folder
  return s;
}

}  // namespace grtest
