// A piece of scene data kept as it was written: the parameters of a made-by-code mesh, texture
// or sprite, a set of animation clips. It keeps the JSON library out of the headers of the
// components that hold one; code that looks inside includes <nlohmann/json.hpp> and reads it
// as an nlohmann::json (it converts), assigns one to it, or a braced list as for nlohmann::json:
//   renderer->meshParams = {{"height", 0.75}, {"seed", 3}};
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace gr {

class JsonValue {
 public:
  JsonValue();
  JsonValue(const JsonValue& o);
  JsonValue(JsonValue&& o) noexcept;
  JsonValue& operator=(const JsonValue& o);
  JsonValue& operator=(JsonValue&& o) noexcept;
  JsonValue& operator=(const nlohmann::json& j);
  ~JsonValue();

  const nlohmann::json& json() const;  // null when nothing was set
  nlohmann::json& json();
  operator const nlohmann::json&() const { return json(); }

  bool is_null() const;
  std::string dump() const;

 private:
  std::unique_ptr<nlohmann::json> value_;  // none for null
};

}  // namespace gr
