/*
 * Builds the Markdown reference from the registry. rewriteComponentReference keeps the text before
 * the marker and appends what componentReference returns; that function collects the registered
 * kinds, sorts them by folder and name, then writes a section for each with its fields, starting
 * values and methods. Starting values are read from a component created for the purpose, and small
 * helpers shape the paths, numbers, cells and link targets. The sort must come before the writing,
 * because a folder heading is printed whenever the folder changes from one entry to the next.
 */
#include "engine/ComponentReference.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace gr {

// Matched verbatim, so a change here makes files that hold the old line fail to rewrite.
const char* const kComponentReferenceMarker =
    "<!-- Written from the registry below this line: cmake --build build --target components-doc -->";

namespace {

// Folders in the order a reader meets them: the engine's, then the game's from the bottom up.
int folderRank(const std::string& folder) {
  static const std::vector<std::string> order{"engine", "core", "ui", "audio", "dressing", "gameplay", "hud",
                                              "ads", "menus", "app", "content"};
  // Only the top folder counts, so engine/ui ranks 0 with engine; a folder not in the list ranks
  // 11, after the rest.
  const std::string top = folder.substr(0, folder.find('/'));
  const auto it = std::find(order.begin(), order.end(), top);
  return static_cast<int>(it - order.begin());
}

std::string relativeFile(const std::string& file, const std::string& sourceDir) {
  std::string dir = sourceDir;
  // The closing slash keeps a sourceDir of /src/game from matching /src/game2/a.cpp.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (!dir.empty() && file.rfind(dir, 0) == 0) return file.substr(dir.size());
  return file;
}

std::string folderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string("(no folder)") : file.substr(0, slash);
}

// "(1.000000, 0.500000)" reads "(1, 0.5)": dumps keep six places, the reference does not need them.
std::string tidyNumbers(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // A digit after a letter or digit is part of a name, so Vec3 stays whole.
    if (std::isdigit(static_cast<unsigned char>(s[i])) && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])))) {
      size_t j = i;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      if (j + 1 < s.size() && s[j] == '.' && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
        size_t k = j + 1;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        // A fraction that runs into a letter is not shortened: 1.50f comes out as it went in.
        if (k == s.size() || !std::isalpha(static_cast<unsigned char>(s[k]))) {
          std::string frac = s.substr(j + 1, k - j - 1);
          while (!frac.empty() && frac.back() == '0') frac.pop_back();
          out += s.substr(i, j - i);
          if (!frac.empty()) out += "." + frac;
          i = k;
          continue;
        }
      }
      out += s.substr(i, j - i);
      i = j;
      continue;
    }
    out += s[i++];
  }
  // A negative zero reads as zero.
  for (size_t at; (at = out.find("-0,")) != std::string::npos || (at = out.find("-0)")) != std::string::npos;)
    out.erase(at, 1);
  // The loop needs a comma or bracket after the zero, so a value that is nothing but -0 is handled
  // here.
  if (out == "-0") out = "0";
  return out;
}

// One table cell: no bars or line breaks, and long data cut short.
std::string cell(std::string s) {
  // Cut before escaping, so no escape is split; 81 characters become 77 and three dots, and added
  // backslashes can still take the cell past 80.
  if (s.size() > 80) s = s.substr(0, 77) + "...";
  std::string out;
  for (char c : s) {
    if (c == '|') out += "\\|";
    else if (c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

// Markdown renderers commonly lower-case heading ids, so the links must too.
std::string anchorOf(const std::string& kind) {
  std::string a;
  for (char c : kind) a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a;
}

std::string showDefault(const FieldInfo& f, const Component* sample) {
  // Happens for an abstract kind that no creatable kind extends; its column stays blank.
  if (!sample) return "";
  std::string v = tidyNumbers(f.show(sample));
  if (v == "[0 items]") v = "[]";
  return "`" + cell(v) + "`";
}

}  // namespace

std::string componentReference(const std::string& sourceDir) {
  struct Entry {
    const TypeInfo* type;
    std::string file, folder;
  };
  std::vector<Entry> entries;
  for (const std::string& name : Registry::names()) {
    const TypeInfo* t = Registry::find(name);
    const std::string file = relativeFile(t->file, sourceDir);
    entries.push_back({t, file, folderOf(file)});
  }
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    const int ra = folderRank(a.folder), rb = folderRank(b.folder);
    if (ra != rb) return ra < rb;
    // Folders of equal rank, such as engine and engine/ui, are separated by name, or their entries
    // would interleave and repeat headings.
    if (a.folder != b.folder) return a.folder < b.folder;
    return lower(a.type->name) < lower(b.type->name);
  });

  // Which kinds derive from each kind, for the "extended by" line and an abstract kind's defaults.
  std::map<std::string, std::vector<std::string>> derived;
  // Walking the sorted entries gives each list the order of the page.
  for (const Entry& e : entries)
    if (const TypeInfo* b = e.type->base()) derived[b->name].push_back(e.type->name);

  std::ostringstream o;
  o << "\n" << entries.size() << " kinds. Each lists the fields a scene file may set on it (its kind's own: a kind that\n"
    << "extends another also takes the other's), the value each starts with, and the methods that delayed\n"
    << "calls, messages and buttons may name.\n";

  std::string folder;
  for (const Entry& e : entries) {
    if (e.folder != folder) {
      folder = e.folder;
      o << "\n## " << folder << "\n";
      std::string index;
      for (const Entry& f : entries)
        if (f.folder == folder) index += (index.empty() ? "" : ", ") + ("[" + f.type->name + "](#" + anchorOf(f.type->name) + ")");
      o << "\n" << index << "\n";
    }
    const TypeInfo* t = e.type;
    o << "\n### " << t->name << "\n\n";
    o << "`" << e.file << "`";
    // A kind without a create function is treated as abstract.
    if (!t->create) o << ", abstract (scene files name the kinds that extend it)";
    if (const TypeInfo* b = t->base()) o << "; extends [" << b->name << "](#" << anchorOf(b->name) << ")";
    if (auto it = derived.find(t->name); it != derived.end()) {
      o << "; extended by ";
      for (size_t i = 0; i < it->second.size(); ++i)
        o << (i ? ", " : "") << "[" << it->second[i] << "](#" << anchorOf(it->second[i]) << ")";
    }
    o << ".\n";

    // The values a new one starts with: from a new component of this kind, or for an abstract
    // kind from the first kind that extends it.
    std::unique_ptr<Component> sample = Registry::create(t->name);
    // Differs from the kind's own name only when a derived kind stands in, which the text above
    // the table then says.
    std::string sampleKind = t->name;
    if (!sample)
      for (const Entry& f : entries)
        if (f.type != t && f.type->create && f.type->isA(t->name)) {
          sample = Registry::create(f.type->name);
          sampleKind = f.type->name;
          break;
        }
    if (!t->fields.empty()) {
      if (sample && sampleKind != t->name) o << "\nStarting values as a new " << sampleKind << " has them.\n";
      o << "\n| field | kind | starts as |\n|---|---|---|\n";
      for (const FieldInfo& f : t->fields)
        o << "| `" << f.name << "` | " << cell(f.kind ? f.kind() : std::string("?")) << " | " << showDefault(f, sample.get())
          << " |\n";
    } else {
      o << "\nNo fields of its own.\n";
    }
    if (!t->methods.empty()) {
      o << "\nMethods: ";
      for (size_t i = 0; i < t->methods.size(); ++i) o << (i ? ", " : "") << "`" << t->methods[i].name << "`";
      o << ".\n";
    }
  }
  return o.str();
}

bool rewriteComponentReference(const std::string& current, const std::string& sourceDir, std::string& out,
                               std::string& error) {
  // The first marker counts, and on failure out is left untouched.
  const size_t at = current.find(kComponentReferenceMarker);
  if (at == std::string::npos) {
    error = std::string("no line \"") + kComponentReferenceMarker + "\" ends the hand-written introduction";
    return false;
  }
  // Everything after the marker is replaced, so rewriting an up-to-date text returns it unchanged.
  out = current.substr(0, at) + kComponentReferenceMarker + "\n" + componentReference(sourceDir);
  return true;
}

}  // namespace gr
