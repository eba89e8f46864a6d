// One row of the scene list: its icons side by side, 165 apart from x 77, centred at y 82.
#pragma once
#include <utility>
#include <vector>

#include "engine/node/Layer.h"

class SceneSelectCell : public engine::Layer {
 public:
  using Entry = std::pair<int, int>;  // scene id (-1 the plus icon), unlock stamp
  static constexpr float kFirstX = 77;
  static constexpr float kStep = 165;
  static constexpr float kY = 82;

  static SceneSelectCell* create();
  void setCellInfo(const std::vector<Entry>& entries);
  const std::vector<Entry>& getEntries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
