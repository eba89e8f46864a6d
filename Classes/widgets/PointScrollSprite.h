// A row of page dots under a paged list: one dot per page, the current one lit.
#pragma once
#include <vector>

#include "engine/render/Sprite.h"

class PointScrollSprite : public engine::Sprite {
 public:
  static PointScrollSprite* create();
  void initWithPointCount(int count);
  void setCurrentIndex(int index);  // outside 0 .. count - 1 changes nothing
  int getCurrentIndex() const { return currentIndex_; }
  int getPointCount() const { return static_cast<int>(points_.size()); }
  engine::Sprite* pointAt(int i) const { return points_[i]; }

  static constexpr const char* kSelectFrame = "NumIndexSelect.png";
  static constexpr const char* kUnselectFrame = "NumIndexUnselect.png";

 protected:
  PointScrollSprite() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
  std::vector<engine::Sprite*> points_;  // children, in order
  int currentIndex_ = 0;
};
