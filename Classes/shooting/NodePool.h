// Nodes kept for reuse by the layers that show many short effects a second (nets, particles):
// an effect that has ended leaves its parent, and the pool hands it out again instead of
// building a new one. A node is free when it has no parent and nobody but the pool holds it.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

template <class T>
class NodePool {
 public:
  struct Item {
    engine::RefPtr<T> node;
    engine::RefPtr<engine::Action> action;  // the effect's own action, run again on reuse
  };

  // A free item, or null when every pooled node is still on stage.
  Item* takeFree() {
    const size_t n = items_.size();
    for (size_t k = 0; k < n; ++k) {
      // Effects end roughly in the order they began: start looking after the last one given.
      size_t i = (cursor_ + k) % n;
      Item& it = items_[i];
      if (!it.node->getParent() && it.node->getReferenceCount() == 1) {
        cursor_ = (i + 1) % n;
        return &it;
      }
    }
    return nullptr;
  }
  // Past this many a burst (nets piling up while the sea stands still) is not all kept: the
  // extra nodes are used once and freed, so the pool's memory stays bounded.
  static constexpr size_t kMaxItems = 4096;
  // Keeps a node (and its action) for later, while there is room; the caller goes on using it now.
  void add(T* node, engine::Action* action = nullptr) {
    if (node && items_.size() < kMaxItems)
      items_.push_back(Item{engine::RefPtr<T>(node), engine::RefPtr<engine::Action>(action)});
  }
  size_t size() const { return items_.size(); }
  void reserve(size_t n) { items_.reserve(std::min(n, kMaxItems)); }
  void clear() { items_.clear(); }

 private:
  std::vector<Item> items_;
  size_t cursor_ = 0;
};
