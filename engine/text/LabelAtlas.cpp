/*
 * Lays a string out as textured quads, at most one per byte, cut from a fixed-cell glyph sheet.
 * Initialising sets the texture, cell size and grid counts first, because rebuildQuads() reads
 * them all through cellForChar(). After that, only a changed string rebuilds the quads. They stay
 * in node space, and draw() moves and tints a copy each frame, so moving or recolouring a label
 * costs no rebuild.
 */
#include "engine/text/LabelAtlas.h"

#include "engine/sprite/Texture2D.h"
#include "engine/render/TextureLoader.h"
#include "engine/ui/TextureUtil.h"
#include "engine/ui/QuadUtil.h"

namespace engine {

LabelAtlas::~LabelAtlas() = default;

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap) {
  auto* l = new LabelAtlas();
  if (l->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap) {
  installDrawingHooks();  // the cache decodes files only once the loader is in
  Texture2D* tex = TextureCache::getInstance()->addImage(charMapFile);
  return initWithString(text, tex, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth,
                                int itemHeight, int startCharMap) {
  // Sizes are checked before they divide the texture's sides below.
  if (!Node::init() || itemWidth <= 0 || itemHeight <= 0) return false;
  // A missing sheet still gives a label of the right size, so layouts do not collapse.
  texture_ = texture;
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  startChar_ = startCharMap;
  if (texture_) {
    // Whole cells only: a sheet 100 pixels wide with 16-pixel cells has 6 columns, and the last 4
    // pixels are unused.
    columns_ = texture_->getPixelsWide() / itemWidth_;
    rows_ = texture_->getPixelsHigh() / itemHeight_;
  }
  text_ = text;
  rebuildQuads();
  return true;
}

void LabelAtlas::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  rebuildQuads();
}

bool LabelAtlas::cellForChar(unsigned char ch, int& col, int& row) const {
  // With startChar_ '0' (48) and a sheet of 10 columns by 2 rows, 'A' (65) gives index 17, so
  // column 7, row 1. On false, col and row are left unset.
  int index = static_cast<int>(ch) - startChar_;
  if (index < 0 || columns_ <= 0 || index >= columns_ * rows_) return false;
  col = index % columns_;
  row = index / columns_;
  return true;
}

void LabelAtlas::rebuildQuads() {
  quads_.clear();
  quads_.reserve(text_.size());
  // Every byte counts towards the width, drawable or not, and this comes before the texture check
  // so a label without a sheet is sized too.
  setContentSize(Size(static_cast<float>(text_.size() * itemWidth_), static_cast<float>(itemHeight_)));
  if (!texture_) return;
  float tw = static_cast<float>(texture_->getPixelsWide());
  float th = static_cast<float>(texture_->getPixelsHigh());
  AffineTransform id;
  for (size_t i = 0; i < text_.size(); ++i) {
    int col, row;
    if (!cellForChar(static_cast<unsigned char>(text_[i]), col, row)) continue;
    // Column 3 of 16-pixel cells in a 160-pixel sheet spans u 0.3 to 0.4.
    float u0 = col * itemWidth_ / tw, u1 = (col + 1) * itemWidth_ / tw;
    float v0 = row * itemHeight_ / th, v1 = (row + 1) * itemHeight_ / th;
    // The x comes from the character's index, not the number of quads so far, which is what leaves
    // a gap for a skipped character.
    quads_.push_back(makeQuad(id, Rect(static_cast<float>(i * itemWidth_), 0, static_cast<float>(itemWidth_),
                                       static_cast<float>(itemHeight_)),
                              u0, v0, u1, v1, Color4B()));
  }
}

void LabelAtlas::draw(Renderer* r, const AffineTransform& t) {
  if (!r || !texture_ || quads_.empty()) return;
  Color4B c = tint(getDisplayedColor(), getDisplayedOpacity());
  // One scratch list for every label: counters and payouts draw by the dozen a frame.
  static thread_local std::vector<Quad> out;
  if (out.capacity() < 64) out.reserve(64);  // the longest counter at once, not a digit at a time
  // Transforming quads_ itself would apply the node's transform again on top of the last one at
  // each draw.
  out.assign(quads_.begin(), quads_.end());
  for (Quad& q : out) {
    for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
      v->pos = t.apply(v->pos);
      v->color = c;
    }
  }
  r->drawQuads(texture_.get(), out.data(), static_cast<int>(out.size()), BlendMode::Normal);
}

}  // namespace engine
