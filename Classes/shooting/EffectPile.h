// A container for the short effects a crowded sea piles up by the thousand (net stars, coin
// flights, nets): they are drawn in the order they arrived, like the children of one node, but
// they live in small runs, so an effect that ends leaves a short list instead of shifting a
// list of thousands. A run that empties steps out and is used again at the end.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"

class EffectPile : public engine::Node {
 public:
  static constexpr size_t kRun = 64;  // effects a run holds

  static EffectPile* create();
  // Adds an effect after every one already there (it leaves by removeFromParent as usual).
  void add(engine::Node* effect, int tag = engine::Node::kInvalidTag);
  // The effects on stage (the runs' children together).
  size_t effectCount() const;
  // Makes runs ready for this many effects at once, ahead of play.
  void reserve(size_t effects);

 private:
  class Run;
  friend class Run;
  void runEmptied(Run* run);
  Run* takeRun();
  std::vector<engine::RefPtr<Run>> spare_;
  Run* last_ = nullptr;  // the run new effects join
};
