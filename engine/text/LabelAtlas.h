// A character-map label: each character of the text picks a cell of a glyph sheet (cells of
// itemWidth by itemHeight, row by row, the first cell showing startChar). The game's counters
// (gold, pearls, multipliers, countdowns) are all these. Characters before startChar or past
// the sheet's last cell draw nothing but keep their place.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Recycling.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture2D;

class LabelAtlas : public Node {
 public:
  static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, int startCharMap);
  bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                      int itemHeight, int startCharMap);
  bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                      int startCharMap);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  Texture2D* getTexture() const { return texture_.get(); }
  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  // The sheet cell (column, row) a character shows; false when it has none.
  bool cellForChar(unsigned char ch, int& col, int& row) const;

  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

 protected:
  LabelAtlas() = default;
  ~LabelAtlas() override;
  void rebuildQuads();

  std::string text_;
  RefPtr<Texture2D> texture_;
  int itemWidth_ = 0, itemHeight_ = 0, startChar_ = '0';
  int columns_ = 0, rows_ = 0;
  std::vector<Quad, RecyclingAllocator<Quad>> quads_;  // in node space, colour filled at draw time
};

}  // namespace engine
