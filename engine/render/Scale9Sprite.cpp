/*
 * Cuts a texture region into a three by three grid and stretches it to the node's content size.
 * The factories find a texture and region and pass them to initWithTexture, which stores the
 * picture's size, the cap insets and the starting content size. Each draw builds the quads afresh
 * from that state, so a later change of size or insets needs no other update.
 */
#include "engine/render/Scale9Sprite.h"

#include <algorithm>

#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  installDrawingHooks();
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return nullptr;
  Scale9Sprite* s = new Scale9Sprite();
  if (s->initWithTexture(tex, Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())), false,
                         capInsets))
    return static_cast<Scale9Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) return nullptr;
  installDrawingHooks();
  Texture2D* tex = frame->getTexture();
  if (!tex) return nullptr;
  Scale9Sprite* s = new Scale9Sprite();
  if (s->initWithTexture(tex, frame->getRect(), frame->isRotated(), capInsets))
    return static_cast<Scale9Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* tex, const Rect& rect, bool rotated, const Rect& capInsets) {
  if (!tex || !Node::init()) return false;
  texture_ = tex;
  rect_ = rect;
  rotated_ = rotated;
  original_ = rect.size;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // Reads original_, so that must be set first.
  setCapInsets(capInsets);
  setContentSize(original_);
  return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
  const float w = original_.width, h = original_.height;
  if (insets.size.width <= 0 || insets.size.height <= 0) {
    insets_ = Rect(w / 3, h / 3, w / 3, h / 3);
    return;
  }
  // Keep the centre inside the picture.
  float x = std::clamp(insets.origin.x, 0.f, w), y = std::clamp(insets.origin.y, 0.f, h);
  // The width is cut at the right edge: in a picture 30 wide, x = 20 with width 20 keeps 10,
  // leaving no right cap.
  insets_ = Rect(x, y, std::min(insets.size.width, w - x), std::min(insets.size.height, h - y));
}

int Scale9Sprite::buildQuads(Quad out[9]) const {
  const float w = original_.width, h = original_.height;
  const Size& cs = getContentSize();
  if (cs.width <= 0 || cs.height <= 0 || w <= 0 || h <= 0) return 0;
  float L = insets_.origin.x, R = w - insets_.getMaxX();
  float T = insets_.origin.y, B = h - insets_.getMaxY();
  // Both caps take one factor, so they keep their proportions: two caps of 20 in a width of 20
  // give 0.5, and the columns fall at 0, 10, 10 and 20.
  float sx = L + R > cs.width ? cs.width / (L + R) : 1.f;
  float sy = T + B > cs.height ? cs.height / (T + B) : 1.f;
  // Cuts in the picture (from its top-left) and in node space (x right, y up).
  const float px[4] = {0, L, w - R, w};
  const float py[4] = {0, T, h - B, h};
  const float nx[4] = {0, L * sx, cs.width - R * sx, cs.width};
  const float ny[4] = {cs.height, cs.height - T * sy, B * sy, 0};
  const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
  auto uv = [&](float x, float y, V2F_C4B_T2F& v) {
    if (!rotated_) {
      v.u = (rect_.origin.x + x) / tw;
      v.v = (rect_.origin.y + y) / th;
    } else {  // stored turned a quarter clockwise
      // rect_ keeps the unturned size; the picture's y runs leftwards in the texture and its x
      // downwards. With h = 10, the picture's top-left is read at u offset 10, v offset 0.
      v.u = (rect_.origin.x + h - y) / tw;
      v.v = (rect_.origin.y + x) / th;
    }
  };
  Color4B c(getDisplayedColor(), getDisplayedOpacity());
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // ny falls from top to bottom, hence the reversed difference. Skipped slices leave no gap in
      // out, so a quad's index does not tell its row and column.
      if (nx[col + 1] - nx[col] <= 0 || ny[row] - ny[row + 1] <= 0) continue;
      Quad& q = out[n++];
      q.tl.pos = {nx[col], ny[row]};
      q.tr.pos = {nx[col + 1], ny[row]};
      q.bl.pos = {nx[col], ny[row + 1]};
      q.br.pos = {nx[col + 1], ny[row + 1]};
      uv(px[col], py[row], q.tl);
      uv(px[col + 1], py[row], q.tr);
      uv(px[col], py[row + 1], q.bl);
      uv(px[col + 1], py[row + 1], q.br);
      q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
    }
  return n;
}

void Scale9Sprite::draw(Renderer* r, const AffineTransform& t) {
  if (!r || getDisplayedOpacity() == 0) return;
  Quad q[9];
  // Only positions go through the transform; texture coordinates stay as built. The slices share a
  // texture and blend mode, so one call submits them together.
  int n = buildQuads(q);
  for (int i = 0; i < n; ++i) {
    q[i].bl.pos = t.apply(q[i].bl.pos);
    q[i].br.pos = t.apply(q[i].br.pos);
    q[i].tl.pos = t.apply(q[i].tl.pos);
    q[i].tr.pos = t.apply(q[i].tr.pos);
  }
  if (n > 0) r->drawQuads(texture_.get(), q, n, blend_);
}

}  // namespace engine
