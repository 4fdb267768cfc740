/*
 * Keeps named material properties in one small vector per value type, searched linearly by name.
 * The base colour and main texture live in public fields instead, and the setters and getters
 * redirect their names there. Setters also copy a few names into plain members, so reading those
 * while drawing needs no string search.
 */
#include "engine/render/RenderMaterial.h"

namespace gr {

namespace {

// Overwriting a match keeps names unique within a vector, so find can stop at its first hit.
template <class V, class T>
void put(V& props, std::string_view name, const T& value) {
  for (auto& p : props)
    if (p.name == name) {
      p.value = value;
      return;
    }
  props.push_back({std::string(name), value});
}

// The pointer goes into the vector, so a later put that adds an entry can invalidate it.
template <class V>
auto find(const V& props, std::string_view name) -> decltype(&props.front().value) {
  for (const auto& p : props)
    if (p.name == name) return &p.value;
  return nullptr;
}

}  // namespace

void RenderMaterial::setFloat(std::string_view n, float value) { put(floats_, n, value); }

void RenderMaterial::setColor(std::string_view n, Color value) {
  if (n == "_Color") {
    color = value;
    return;
  }
  // Stored under its name as well as in the member below, so getColor and hasColor still see it.
  put(colors_, n, value);
  if (n == "_TintColor") tint_ = value;
  if (n == "_RimColor") rim_ = value;
  if (n == "_MainTex_ST") mainST_ = value.vec();
}

void RenderMaterial::setTexture(std::string_view n, TextureHandle value) {
  if (n == "_MainTex") {
    texture = value;
    return;
  }
  put(textures_, n, value);
  if (n == "_mask3") mask_ = value;
}

float RenderMaterial::getFloat(std::string_view n, float fallback) const {
  const float* v = find(floats_, n);
  return v ? *v : fallback;
}

Color RenderMaterial::getColor(std::string_view n, Color fallback) const {
  if (n == "_Color") return color;
  const Color* v = find(colors_, n);
  return v ? *v : fallback;
}

TextureHandle RenderMaterial::getTexture(std::string_view n) const {
  if (n == "_MainTex") return texture;
  const TextureHandle* v = find(textures_, n);
  return v ? *v : TextureHandle{};
}

bool RenderMaterial::hasFloat(std::string_view n) const { return find(floats_, n) != nullptr; }
bool RenderMaterial::hasColor(std::string_view n) const { return n == "_Color" || find(colors_, n) != nullptr; }
// True for the main texture even while its handle is empty.
bool RenderMaterial::hasTexture(std::string_view n) const {
  return n == "_MainTex" || find(textures_, n) != nullptr;
}

}  // namespace gr
