// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "model/small_list.h"

namespace calc_unit {

/// Values numbered from 1 like the segments and joints they belong to: series[k] is the value
/// of segment or joint k, k = 1..count(). A value, compared with ==. A series of a chain of a
/// few segments holds its values in itself, so that problems and answers copy without the heap.
template <class T>
class TSeries {
  public:
    TSeries() = default;
    TSeries(std::initializer_list<T> values) {
        for (const T &value : values) items_.push_back(value);
    }
    /// count copies of value.
    explicit TSeries(int count, const T &value = T{})
        : items_(static_cast<std::size_t>(count), value) {}

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    /// The value numbered k, 1..count().
    T &operator[](int k) { return items_[static_cast<std::size_t>(k - 1)]; }
    const T &operator[](int k) const { return items_[static_cast<std::size_t>(k - 1)]; }
    /// The values in their order, as a list from 0.
    std::vector<T> values() const { return {items_.begin(), items_.end()}; }

    T *begin() { return items_.begin(); }
    T *end() { return items_.end(); }
    const T *begin() const { return items_.begin(); }
    const T *end() const { return items_.end(); }

    void resize(int count, const T &value = T{}) {
        items_.resize(static_cast<std::size_t>(count), value);
    }
    void push_back(const T &value) { items_.push_back(value); }
    void clear() { items_.clear(); }

    friend bool operator==(const TSeries &a, const TSeries &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    TSmallList<T> items_;
};

}  // namespace calc_unit
