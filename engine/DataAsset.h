// Data assets: named records of values that live in the assets folder (assets/data/<name>.json,
// an object of field values) instead of in a scene. A record lists its fields once:
//
//   static const std::vector<gr::DataField<PlayerData>> fields = {
//       gr::dataField("MeshRotationSpeed", &PlayerData::MeshRotationSpeed), ...};
//   std::optional<PlayerData> d = gr::loadDataAsset<PlayerData>("PlayerData", fields);
//
// Fields read like scene fields (the same codecs, the same limits on the file). A field the file
// leaves out keeps the record's default; a field it names that the record lacks, a malformed
// value, or a missing or broken file gives nothing, with an error naming the file and the field.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/BindContext.h"
#include "engine/Log.h"
#include "engine/Reflect.h"

namespace gr {

template <class T>
struct DataField {
  std::string name;
  std::function<bool(T&, const nlohmann::json&, BindContext&, std::string&)> read;
};

template <class T, class F>
DataField<T> dataField(const char* name, F T::*member) {
  return {name, [member](T& t, const nlohmann::json& j, BindContext& ctx, std::string& err) {
            return FieldCodec<F>::read(t.*member, j, ctx, err);
          }};
}

// The path of a data asset's file.
std::string dataAssetPath(const std::string& name);
// The parsed object of a data asset's file; null with an error logged when it cannot be used.
const nlohmann::json* dataAssetFile(const std::string& name, std::string& path);

template <class T>
std::optional<T> loadDataAsset(const std::string& name, const std::vector<DataField<T>>& fields) {
  std::string path;
  const nlohmann::json* data = dataAssetFile(name, path);
  if (!data) return std::nullopt;
  BindContext ctx;
  ctx.file = path;
  T out{};
  for (auto it = data->begin(); it != data->end(); ++it) {
    ctx.field = it.key();
    const DataField<T>* f = nullptr;
    for (const DataField<T>& d : fields)
      if (d.name == it.key()) f = &d;
    std::string err;
    if (!f) {
      ctx.error("the data asset '" + name + "' has no such field");
      return std::nullopt;
    }
    if (!f->read(out, it.value(), ctx, err)) {
      ctx.error(err);
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace gr
