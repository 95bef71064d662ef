// An array of plain items that grows in place where it can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace tokivo {

// Holds its items in one block grown by realloc: the C library grows a large block by moving its
// pages (on Linux, mremap) rather than copying them into a fresh block that every item must fault
// in again, so that a list of a million entries is neither copied as it grows nor held twice at
// the moment it does. For items that a byte copy moves (trivially copyable ones).
template <typename T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  GrowingArray() = default;
  ~GrowingArray() { std::free(items_); }
  GrowingArray(const GrowingArray& other) { *this = other; }
  GrowingArray& operator=(const GrowingArray& other) {
    if (this == &other) return *this;
    clear();
    Reserve(other.size_);
    if (other.size_ != 0) std::memcpy(items_, other.items_, other.size_ * sizeof(T));
    size_ = other.size_;
    return *this;
  }
  GrowingArray(GrowingArray&& other) noexcept { *this = std::move(other); }
  GrowingArray& operator=(GrowingArray&& other) noexcept {
    if (this == &other) return *this;
    std::free(items_);
    items_ = std::exchange(other.items_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }

  // Throws std::bad_alloc, the array unchanged, when there is no room for one more.
  void push_back(const T& item) {
    if (size_ == capacity_) Reserve(capacity_ < 16 ? 16 : capacity_ * 2);
    ::new (static_cast<void*>(items_ + size_)) T(item);
    ++size_;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

 private:
  void Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* grown = std::realloc(items_, capacity * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    items_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tokivo
