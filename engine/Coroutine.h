// The coroutine support under its standard names. The browser build's C++ library (libc++ 13)
// has it only as <experimental/coroutine>, in std::experimental; the compiler finds the traits
// there by itself, and the names the engine uses are brought into std.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
