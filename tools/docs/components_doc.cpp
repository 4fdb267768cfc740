// Writes or checks docs/components.md, the reference of every component kind, from the registry
// of the game and the engine linked into this program.
//   components_doc --write FILE   rewrites FILE after its hand-written introduction
//   components_doc --check FILE   exits 1, naming the first line that differs, when FILE is stale
// `cmake --build build --target components-doc` runs --write on docs/components.md.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/ComponentReference.h"

namespace {
const char* const kRegenerate = "cmake --build build --target components-doc";

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The first line where the two texts part, counted from 1.
size_t firstDifference(const std::string& a, const std::string& b, std::string& lineA, std::string& lineB) {
  std::istringstream sa(a), sb(b);
  size_t n = 0;
  for (;;) {
    ++n;
    const bool ga = static_cast<bool>(std::getline(sa, lineA)), gb = static_cast<bool>(std::getline(sb, lineB));
    if (!ga) lineA = "(end of file)";
    if (!gb) lineB = "(end of file)";
    if (!ga && !gb) return 0;
    if (!ga || !gb || lineA != lineB) return n;
  }
}
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "--write" && mode != "--check") {
    std::cerr << "usage: components_doc --write FILE | --check FILE\n";
    return 2;
  }
  const std::string path = argv[2];
  std::string current, wanted, error;
  if (!readFile(path, current)) {
    std::cerr << path << ": cannot be read (it holds the hand-written introduction that the reference follows)\n";
    return 2;
  }
  if (!gr::rewriteComponentReference(current, GLASSRANGE_SOURCE_DIR, wanted, error)) {
    std::cerr << path << ": " << error << "\n";
    return 2;
  }
  if (mode == "--check") {
    if (wanted == current) return 0;
    std::string fileLine, registryLine;
    const size_t n = firstDifference(current, wanted, fileLine, registryLine);
    std::cerr << path << ":" << n << ": the reference and the registry disagree\n"
              << "  the file says:     " << fileLine << "\n"
              << "  the registry says: " << registryLine << "\n"
              << "Write it again from the registry with: " << kRegenerate << "\n";
    return 1;
  }
  if (wanted == current) return 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << wanted;
  if (!out.flush()) {
    std::cerr << path << ": cannot be written\n";
    return 2;
  }
  std::cout << "wrote " << path << "\n";
  return 0;
}
