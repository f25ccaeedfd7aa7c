#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace calc_unit {

/// Values numbered from 1 like the segments and joints they belong to: series[k] is the value
/// of segment or joint k, k = 1..count(). A value, compared with ==.
template <class T>
class TSeries {
  public:
    TSeries() = default;
    TSeries(std::initializer_list<T> values) : items_(values) {}
    /// count copies of value.
    explicit TSeries(int count, const T &value = T{})
        : items_(static_cast<std::size_t>(count), value) {}

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    /// The value numbered k, 1..count().
    T &operator[](int k) { return items_[static_cast<std::size_t>(k - 1)]; }
    const T &operator[](int k) const { return items_[static_cast<std::size_t>(k - 1)]; }
    /// The values in their order, as a list from 0.
    const std::vector<T> &values() const { return items_; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void resize(int count, const T &value = T{}) {
        items_.resize(static_cast<std::size_t>(count), value);
    }
    void push_back(const T &value) { items_.push_back(value); }
    void clear() { items_.clear(); }

    bool operator==(const TSeries &) const = default;

  private:
    std::vector<T> items_;
};

}  // namespace calc_unit
