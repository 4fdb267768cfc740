// The component reference (docs/components.md): every kind in the registry, the fields a scene
// file may set on it (their kinds and the values a new component starts with) and the methods
// that delayed calls and messages may name. The file opens with a hand-written introduction,
// ended by a marker line; everything after the marker is written from the registry, so the
// reference cannot fall behind the code (tools/docs/components_doc writes and checks it).
#pragma once
#include <string>

namespace gr {

// Ends the hand-written part of the reference; the generated part follows it.
extern const char* const kComponentReferenceMarker;

// The generated part: kinds grouped by the folder that registers them. Paths of registering
// files are shown relative to `sourceDir`.
std::string componentReference(const std::string& sourceDir);

// The whole reference as it should read: `current` (the file as it is) up to and including its
// marker line, then the generated part. False, with `error` set, when `current` has no marker.
bool rewriteComponentReference(const std::string& current, const std::string& sourceDir, std::string& out,
                               std::string& error);

}  // namespace gr
