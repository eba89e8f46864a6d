// A hash map from pointers to small values with open addressing: no allocation per entry, so
// a steady number of keys that come and go (nodes with actions, every frame) costs no heap.
// Linear probing with backward-shift deletion; the table doubles at half full.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class V>
class PointerMap {
 public:
  V* find(const void* key) {
    if (slots_.empty() || !key) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.key) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }

  // Inserts or overwrites.
  void set(const void* key, const V& value) {
    if (!key) return;
    if ((size_ + 1) * 2 > slots_.size()) grow();
    for (size_t i = home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.key == key) {
        s.value = value;
        return;
      }
      if (!s.key) {
        s.key = key;
        s.value = value;
        ++size_;
        return;
      }
    }
  }

  bool erase(const void* key) {
    if (slots_.empty() || !key) return false;
    size_t i = home(key);
    for (;; i = (i + 1) & mask_) {
      if (!slots_[i].key) return false;
      if (slots_[i].key == key) break;
    }
    // Shift later members of the run back so lookups never meet a hole before their key.
    for (size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
      if (!slots_[j].key) break;
      size_t h = home(slots_[j].key);
      // Move j into i when its home is not cyclically within (i, j].
      if ((j > i && (h <= i || h > j)) || (j < i && h <= i && h > j)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot();
    --size_;
    return true;
  }

  // Calls f(key, value) for every entry; f must not change the map.
  template <class F>
  void forEach(F f) const {
    for (const Slot& s : slots_)
      if (s.key) f(s.key, s.value);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    for (Slot& s : slots_) s = Slot();
    size_ = 0;
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };
  size_t home(const void* key) const {
    uint64_t k = reinterpret_cast<uintptr_t>(key);
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return static_cast<size_t>(k) & mask_;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
    mask_ = slots_.size() - 1;
    size_ = 0;
    for (const Slot& s : old)
      if (s.key) set(s.key, s.value);
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace engine
