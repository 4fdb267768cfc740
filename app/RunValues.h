// The values a run takes from its command line or from a recorded input file, each checked by
// one rule here, so a flag and the same value written in a file are held to the same limits:
// finite numbers only, the same ranges, whole numbers without a sign.
//
// Each rule reads the text of one value; true with the value, or false with `why` saying what
// is expected ("seconds from 0.0001 to 1"). Callers add the name and the place of the value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace RunValues {

// A frame step below this would take hours to play one second; above it, no frame at all.
inline constexpr double kMinStep = 1.0 / 10000;
inline constexpr double kMaxStep = 1.0;
// Times and durations: about eleven days, far beyond any run or recording.
inline constexpr double kMaxSeconds = 1e6;
// Pointer positions are fractions of the screen; a little beyond it is a drag off the edge.
inline constexpr double kMinFraction = -1, kMaxFraction = 2;
// A recorded input file; a long session records a few megabytes.
inline constexpr size_t kMaxInputFileBytes = size_t{64} << 20;

bool step(const std::string& text, float& out, std::string& why);        // --dt, "dt"
bool seconds(const std::string& text, double& out, std::string& why);    // --seconds, --at, event times
bool seed(const std::string& text, uint64_t& out, std::string& why);     // --seed, "seed"
bool frames(const std::string& text, int64_t& out, std::string& why);    // --frames
bool fraction(const std::string& text, float& out, std::string& why);    // pointer positions
bool stick(const std::string& text, float& out, std::string& why);       // gamepad sticks, -1..1
bool finger(const std::string& text, int64_t& out, std::string& why);    // a finger's id, 1..99
bool angle(const std::string& text, float& out, std::string& why);       // a tilt's yaw or pitch, -360..360 degrees

}  // namespace RunValues
