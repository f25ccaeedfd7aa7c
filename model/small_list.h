// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace calc_unit {

/// A list of plain values, numbered from 0, that holds up to Inline of them in itself and takes
/// the heap only beyond: the exact solve of a chain of a few segments then allocates nothing,
/// while a chain of a thousand still fits.
template <class T, std::size_t Inline = 8>
class TSmallList {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    TSmallList() = default;
    /// count copies of value.
    explicit TSmallList(std::size_t count, const T &value = T{}) { assign(count, value); }
    TSmallList(std::initializer_list<T> values) {
        for (const T &value : values) push_back(value);
    }
    TSmallList(const TSmallList &other) { copyFrom(other); }
    TSmallList(TSmallList &&other) noexcept { takeFrom(other); }
    TSmallList &operator=(const TSmallList &other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    TSmallList &operator=(TSmallList &&other) noexcept {
        if (this != &other) takeFrom(other);
        return *this;
    }
    ~TSmallList() = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    T &operator[](std::size_t i) { return data()[i]; }
    const T &operator[](std::size_t i) const { return data()[i]; }
    T &front() { return data()[0]; }
    const T &front() const { return data()[0]; }
    T &back() { return data()[size_ - 1]; }
    const T &back() const { return data()[size_ - 1]; }
    T *begin() { return data(); }
    T *end() { return data() + size_; }
    const T *begin() const { return data(); }
    const T *end() const { return data() + size_; }

    /// count copies of value, in place of what the list held.
    void assign(std::size_t count, const T &value) {
        reserve(count);
        // Inline, the whole block: a fixed count is a few stores, where a count known only at
        // run time is a call.
        if (heap_)
            std::fill_n(data(), count, value);
        else
            std::fill_n(inlineItems(), Inline, value);
        size_ = count;
    }
    /// count values: the first ones kept, new ones value.
    void resize(std::size_t count, const T &value = T{}) {
        reserve(count);
        if (count > size_) std::fill_n(data() + size_, count - size_, value);
        size_ = count;
    }
    void push_back(const T &value) {
        if (size_ == capacity_) reserve(2 * capacity_);
        data()[size_++] = value;
    }
    void clear() { size_ = 0; }

  private:
    /// Room for capacity values, the ones held kept.
    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) return;
        const std::size_t grown = std::max(capacity, 2 * capacity_);
        std::unique_ptr<T[]> bigger = std::make_unique_for_overwrite<T[]>(grown);
        std::copy_n(data(), size_, bigger.get());
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = grown;
    }
    void copyFrom(const TSmallList &other) {
        size_ = 0;
        reserve(other.size_);
        // Inline to inline, the whole block, for the same reason as in assign.
        if (!heap_ && !other.heap_)
            std::memcpy(inline_, other.inline_, sizeof inline_);
        else
            std::copy_n(other.data(), other.size_, data());
        size_ = other.size_;
    }
    void takeFrom(TSmallList &other) {
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            data_ = heap_.get();
            capacity_ = other.capacity_;
            size_ = other.size_;
        } else {
            copyFrom(other);
        }
        other.data_ = other.inlineItems();
        other.capacity_ = Inline;
        other.size_ = 0;
    }

    /// The first Inline values live here. Bytes, not values: a list is made without making (or
    /// zeroing) values that it may never hold, and the bytes' storage brings the values into being
    /// as they are written.
    T *inlineItems() { return std::launder(reinterpret_cast<T *>(inline_)); }

    alignas(T) std::byte inline_[Inline * sizeof(T)];
    std::unique_ptr<T[]> heap_;
    /// inlineItems() or heap_, wherever the values are.
    T *data_ = inlineItems();
    std::size_t size_ = 0;
    std::size_t capacity_ = Inline;
};

}  // namespace calc_unit
