// Emptied vectors kept with their memory for the next user: big per-object lists (a fish's
// track, hundreds of points) come and go with their objects all the time, and a kept vector
// roomy enough takes the next list without the heap. At most Cap vectors are kept.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, size_t Cap>
class SpareVectors {
 public:
  // Fills `into` (which must be empty of memory worth keeping) with the kept vector that best
  // holds n items: the smallest roomy enough, else the roomiest. Nothing kept: left as it is.
  void take(std::vector<T>& into, size_t n) {
    size_t best = count_;  // none yet
    for (size_t i = 0; i < count_; ++i) {
      if (best == count_) {
        best = i;
        continue;
      }
      size_t c = kept_[i].capacity(), b = kept_[best].capacity();
      if (c >= n ? (b < n || c < b) : (b < n && c > b)) best = i;
    }
    if (best == count_) return;
    into.swap(kept_[best]);
    kept_[best].swap(kept_[count_ - 1]);
    std::vector<T>().swap(kept_[count_ - 1]);
    --count_;
    into.clear();
  }
  // Keeps v's memory when there is room (the smallest kept one makes way for a roomier one).
  void give(std::vector<T>& v) {
    if (v.capacity() == 0) return;
    v.clear();
    if (count_ < Cap) {
      kept_[count_++].swap(v);
      return;
    }
    size_t smallest = 0;
    for (size_t i = 1; i < Cap; ++i)
      if (kept_[i].capacity() < kept_[smallest].capacity()) smallest = i;
    if (kept_[smallest].capacity() < v.capacity()) kept_[smallest].swap(v);
  }
  size_t kept() const { return count_; }

 private:
  std::vector<T> kept_[Cap];
  size_t count_ = 0;
};

}  // namespace engine
