// A bounded record of a long series (frame times and the like): it keeps every sample until it
// holds `capacity`, then drops every other one and from there keeps one sample in two, then one
// in four, and so on. A run of any length keeps an even spread of its samples in memory that is
// taken once, at the start: a window left open for hours holds what it held after a minute.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gr {

template <typename T>
class EvenSamples {
 public:
  explicit EvenSamples(size_t capacity) : capacity_(capacity < 2 ? 2 : capacity) { values_.reserve(capacity_); }

  void add(const T& v) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    values_.push_back(v);
    skip_ = stride_ - 1;
    if (values_.size() >= capacity_) {
      // Every other one stays; the next kept sample is one new stride after the last kept one.
      const bool lastStays = values_.size() % 2 == 1;
      size_t k = 0;
      for (size_t j = 0; j < values_.size(); j += 2) values_[k++] = values_[j];
      values_.resize(k);
      if (lastStays) skip_ = 2 * stride_ - 1;
      stride_ *= 2;
    }
  }
  // Forgets the samples and keeps the room.
  void clear() {
    values_.clear();
    stride_ = 1;
    skip_ = 0;
  }
  const std::vector<T>& values() const { return values_; }
  size_t size() const { return values_.size(); }
  uint64_t stride() const { return stride_; }

 private:
  size_t capacity_;
  std::vector<T> values_;
  uint64_t stride_ = 1, skip_ = 0;
};

}  // namespace gr
