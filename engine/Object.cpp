/*
 * Gives each object a fresh id and a shared life flag, cleared on destruction, that Refs check.
 */
#include "engine/Object.h"

namespace gr {
namespace {
uint64_t g_nextId = 1;
}
Object::Object() : life_(std::make_shared<bool>(true)), id_(g_nextId++) {}
Object::~Object() { *life_ = false; }
}  // namespace gr
