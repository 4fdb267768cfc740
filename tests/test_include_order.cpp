// The folders include one another in one direction only. The game's folders have one order:
// a folder may include the engine and the folders before it, never one after it. The engine
// includes no game folder, and its own folders (its root and each subfolder) include one
// another without a loop. Every quoted #include of every source is read; a fault names the
// file and line of the include.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest first. content holds the meshes, sounds and gun list that the game registers into the
// engine's tables; app is the runner, over everything.
const std::vector<std::string> kGameOrder = {"content", "core", "ui",  "audio", "dressing",
                                             "gameplay", "hud",  "ads", "menus", "app"};
// Folders outside the game that may include anything.
const std::set<std::string> kOutside = {"tests", "bench", "fuzz", "tools", "assets", "docs"};

struct Include {
  std::string file;    // relative to the root
  int line = 0;
  std::string target;  // as written
  std::string where() const { return file + ":" + std::to_string(line) + " includes \"" + target + "\""; }
};

// "engine" for the engine's root, "engine/ui" for one of its subfolders, the top folder otherwise.
std::string folderOf(const std::string& path) {
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = path.substr(0, slash);
  if (top != "engine") return top;
  const size_t next = path.find('/', slash + 1);
  return next == std::string::npos ? top : path.substr(0, next);
}

int rankOf(const std::string& folder) {
  const auto it = std::find(kGameOrder.begin(), kGameOrder.end(), folder);
  return it == kGameOrder.end() ? -1 : static_cast<int>(it - kGameOrder.begin());
}

std::string orderText() {
  std::string s;
  for (const std::string& f : kGameOrder) s += (s.empty() ? "" : ", ") + f;
  return s;
}

bool isSource(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".h" || e == ".cpp" || e == ".in";
}

// Every quoted include of the sources under root, and the faults found before reading any
// (a top folder with sources that has no place in the order).
std::vector<Include> readIncludes(const fs::path& root, std::vector<std::string>& faults) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> out;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || kOutside.count(name)) continue;
    const bool known = name == "engine" || rankOf(name) >= 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
      if (!e.is_regular_file() || !isSource(e.path())) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      if (!known) {
        faults.push_back(rel + ": the folder " + name + " has no place in the order (engine, then " + orderText() + ")");
        break;
      }
      std::ifstream in(e.path());
      std::string text;
      for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, kInclude)) out.push_back({rel, line, m[1].str()});
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

// The folders that include one another round a loop: for each set of folders that reach one
// another, its shortest round, as the includes that make it (the first include of each step).
std::vector<std::vector<Include>> folderLoops(const std::vector<Include>& includes) {
  std::map<std::string, std::map<std::string, Include>> edges;  // from -> to -> first include
  std::set<std::string> nodes;
  for (const Include& i : includes) {
    const std::string from = folderOf(i.file), to = folderOf(i.target);
    if (to.empty() || from == to) continue;
    edges[from].emplace(to, i);
    nodes.insert(from);
    nodes.insert(to);
  }
  // Tarjan's strongly connected components: every component of more than one folder is a loop.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<Include>> loops;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    for (const auto& [w, inc] : edges[v]) {
      if (!index.count(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack.count(w)) {
        low[v] = std::min(low[v], index[w]);
      }
    }
    if (low[v] != index[v]) return;
    std::set<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.insert(w);
    } while (w != v);
    if (component.size() < 2) return;
    // The shortest round within the component, as the includes that make it.
    std::vector<std::string> best;
    for (const std::string& start : component) {
      std::map<std::string, std::string> cameFrom;
      std::vector<std::string> queue = {start};
      for (size_t q = 0; q < queue.size() && !cameFrom.count(start); ++q)
        for (const auto& [to, inc] : edges[queue[q]])
          if (component.count(to) && !cameFrom.count(to)) {
            cameFrom[to] = queue[q];
            queue.push_back(to);
          }
      std::vector<std::string> round = {start};
      for (std::string at = cameFrom[start]; at != start; at = cameFrom[at]) round.insert(round.begin(), at);
      round.insert(round.begin(), start);
      if (best.empty() || round.size() < best.size()) best = round;
    }
    std::vector<Include> loop;
    for (size_t k = 0; k + 1 < best.size(); ++k) loop.push_back(edges[best[k]].at(best[k + 1]));
    loops.push_back(loop);
  };
  for (const std::string& n : nodes)
    if (!index.count(n)) visit(n);
  return loops;
}

// Every fault of the tree at root, one line each.
std::vector<std::string> includeFaults(const fs::path& root) {
  std::vector<std::string> faults;
  const std::vector<Include> includes = readIncludes(root, faults);
  for (const Include& i : includes) {
    const std::string from = folderOf(i.file), to = folderOf(i.target);
    if (to.empty() || from == to) continue;
    const bool fromEngine = from.starts_with("engine"), toEngine = to.starts_with("engine");
    if (fromEngine && !toEngine) {
      faults.push_back(i.where() + ": the engine includes no game folder");
    } else if (!fromEngine && !toEngine && rankOf(from) >= 0 && rankOf(to) > rankOf(from)) {
      faults.push_back(i.where() + ": " + from + " comes before " + to + " in the order (" + orderText() +
                       ") and may not include it");
    }
  }
  for (const std::vector<Include>& loop : folderLoops(includes)) {
    std::string text = "these folders include one another round a loop:";
    for (const Include& i : loop) text += "\n    " + i.where();
    faults.push_back(text);
  }
  return faults;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A small tree of sources, written into a fresh folder.
class IncludeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("gr_includes_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

}  // namespace

TEST(IncludeOrder, EveryIncludeOfTheSourceTreeFollowsTheFolderOrderAndClosesNoLoop) {
  const fs::path root = fs::path(GLASSRANGE_TEST_DIR).parent_path();
  const std::vector<std::string> faults = includeFaults(root);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_F(IncludeTree, AnIncludeAgainstTheOrderIsNamedByFileAndLine) {
  write("core/Ace.h", "#pragma once\n#include \"engine/Component.h\"\n");
  write("core/Ace.cpp", "#include \"core/Ace.h\"\n\n#include \"ui/AceButton.h\"\n");
  write("ui/AceButton.h", "#pragma once\n#include \"core/Ace.h\"\n");
  write("menus/Menus.cpp", "#include \"hud/GameEnd.h\"  // later folders may include earlier ones\n");
  const std::vector<std::string> faults = includeFaults(root_);
  ASSERT_EQ(faults.size(), 2u) << joined(faults);
  EXPECT_EQ(faults[0].rfind("core/Ace.cpp:3 includes \"ui/AceButton.h\": core comes before ui", 0), 0u) << faults[0];
  EXPECT_NE(faults[1].find("round a loop"), std::string::npos) << faults[1];
  EXPECT_NE(faults[1].find("ui/AceButton.h:2 includes \"core/Ace.h\""), std::string::npos) << faults[1];
}

TEST_F(IncludeTree, EngineFoldersIncludingEachOtherAndEngineCodeIncludingTheGameAreFaults) {
  write("engine/Input.cpp", "#include \"engine/Input.h\"\n#include \"engine/ui/EventSystem.h\"\n");
  write("engine/ui/EventSystem.h", "#pragma once\n#include \"engine/Input.h\"\n");
  write("engine/render/Renderer.cpp", "#include \"engine/Log.h\"\n#include \"core/Ace.h\"\n");
  write("network/Peer.cpp", "#include \"engine/Log.h\"\n");
  const std::string all = joined(includeFaults(root_));
  EXPECT_NE(all.find("engine/render/Renderer.cpp:2 includes \"core/Ace.h\": the engine includes no game folder"),
            std::string::npos) << all;
  EXPECT_NE(all.find("engine/Input.cpp:2 includes \"engine/ui/EventSystem.h\""), std::string::npos) << all;
  EXPECT_NE(all.find("engine/ui/EventSystem.h:2 includes \"engine/Input.h\""), std::string::npos) << all;
  EXPECT_NE(all.find("network/Peer.cpp: the folder network has no place in the order"), std::string::npos) << all;
}
