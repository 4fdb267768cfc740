// What the scene loader knows while it binds field values: where it is (file, object path,
// component, field, for error lines) and the objects built so far, so references can be
// resolved once the whole file is built.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gr {

class GameObject;

class BindContext {
 public:
  std::string file;
  std::string objectPath;
  std::string component;
  std::string field;
  int errors = 0;

  // "file 'assets/scenes/X.json', object 'A/B', component 'C', field 'F'"
  std::string where() const;
  void error(const std::string& message);  // logs "<where>: <message>"

  // Resolves `path` after the whole file is built and passes the object (never null) to `set`;
  // a path that names nothing is an authoring error logged with this field's location.
  void deferObject(const std::string& path, std::function<void(GameObject*)> set);
  void resolveDeferred();

  std::map<std::string, GameObject*> byPath;  // every object built, by full path (first wins)

 private:
  struct Deferred {
    std::string path, where;
    std::function<void(GameObject*)> set;
  };
  std::vector<Deferred> deferred_;
};

}  // namespace gr
