/*
 * Turns a texture, a rectangle of one or a sprite frame into a textured quad for the renderer.
 * Setup through a texture or frame ends in setTextureRect or setDisplayFrame, which record
 * rectangle, turn, offset and content size and mark the quad dirty. When drawing, keptQuad
 * rebuilds the node-space quad only if an input changed, and draw moves its corners by the
 * transform; with a grid set, drawGrid interpolates a mesh from the same quad. The batch node
 * lends its texture to sprites added without one.
 */
#include "engine/render/Sprite.h"

#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

// On success the object goes to the autorelease pool, so a caller that keeps it must retain it or
// add it to a parent; a failed init deletes it and gives null. The other factories do the same.
Sprite* Sprite::create() {
  Sprite* s = new Sprite();
  if (s->init()) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::create(const std::string& file) {
  Sprite* s = new Sprite();
  if (s->initWithFile(file)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  Sprite* s = new Sprite();
  if (s->initWithFile(file, rect)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* tex) {
  Sprite* s = new Sprite();
  if (s->initWithTexture(tex)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* tex, const Rect& rect, bool rotated) {
  Sprite* s = new Sprite();
  if (s->initWithTexture(tex, rect, rotated)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  Sprite* s = new Sprite();
  if (s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  Sprite* s = new Sprite();
  if (s->initWithSpriteFrameName(name)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite::~Sprite() = default;

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  // The hooks give TextureCache its file loader, so they must be in place before addImage.
  installDrawingHooks();
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  return tex && initWithTexture(tex);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
  installDrawingHooks();
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  return tex && initWithTexture(tex, rect);
}

bool Sprite::initWithTexture(Texture2D* tex) {
  if (!tex) return false;
  return initWithTexture(tex, Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())));
}

bool Sprite::initWithTexture(Texture2D* tex, const Rect& rect, bool rotated) {
  if (!init()) return false;
  texture_ = tex;
  setTextureRect(rect, rotated);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !init()) return false;
  setDisplayFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
  return f && initWithSpriteFrame(f);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (!frame) return;
  installDrawingHooks();
  frame_ = frame;
  quadDirty_ = true;
  Texture2D* tex = frame->getTexture();
  if (tex && tex != texture_.get()) texture_ = tex;  // an animation's frames mostly share one sheet
  rect_ = frame->getRect();
  rotated_ = frame->isRotated();
  offset_ = frame->getOffset();
  Size orig = frame->getOriginalSize();
  // A frame without an original size counts as untrimmed: its rectangle's size becomes the content
  // size.
  if (orig.width <= 0 || orig.height <= 0) orig = rect_.size;
  setContentSize(orig);
}

SpriteFrame* Sprite::displayFrame() const { return frame_.get(); }

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (!frame) return false;
  if (frame == frame_.get()) return true;
  // A different frame object still counts as shown when texture, rectangle, turn and offset all
  // match; this also covers a sprite set up by setTextureRect, which leaves frame_ null.
  return frame->getTexture() == texture_.get() && frame->getRect() == rect_ && frame->isRotated() == rotated_ &&
         frame->getOffset() == offset_;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  setDisplayFrame(SpriteFrameCache::getInstance()->spriteFrameByName(frameName));
}

void Sprite::setTexture(Texture2D* tex) {
  texture_ = tex;
  quadDirty_ = true;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed) {
  frame_ = nullptr;
  quadDirty_ = true;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = Vec2();
  setContentSize(untrimmed.width > 0 && untrimmed.height > 0 ? untrimmed : rect.size);
}

const Quad& Sprite::keptQuad() const {
  const Size& cs = getContentSize();
  const int texW = texture_ ? texture_->getPixelsWide() : 1, texH = texture_ ? texture_->getPixelsHigh() : 1;
  const Color4B c(getDisplayedColor(), getDisplayedOpacity());
  Quad& q = quad_;
  // The flag covers changes made through this class. Content size and texture size are compared by
  // value because they can change without it, as when reloadTextureFile resizes the texture.
  if (!quadDirty_ && cs.width == quadSize_.width && cs.height == quadSize_.height && texW == quadTexW_ &&
      texH == quadTexH_) {
    // A change of colour alone, such as a fade, repaints the corners and skips the geometry.
    if (!(c == q.bl.color)) {
      q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
      drawnStale_ = true;
    }
    return q;
  }
  // The trimmed rectangle sits at the centre of the untrimmed size, moved by the offset.
  float x0 = (cs.width - rect_.size.width) * 0.5f + offset_.x;
  float y0 = (cs.height - rect_.size.height) * 0.5f + offset_.y;
  float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
  // Flipping mirrors the edges within the content size and leaves the texture coordinates alone.
  // With content width 100, a rectangle 60 wide and offset 5, x0 and x1 are 25 and 85; flipped
  // they are 75 and 15.
  if (flipX_) x0 = cs.width - x0, x1 = cs.width - x1;
  if (flipY_) y0 = cs.height - y0, y1 = cs.height - y1;
  q.bl.pos = {x0, y0};
  q.br.pos = {x1, y0};
  q.tl.pos = {x0, y1};
  q.tr.pos = {x1, y1};

  float tw = float(texW);
  float th = float(texH);
  if (tw <= 0) tw = 1;
  if (th <= 0) th = 1;
  float l = rect_.origin.x / tw, t = rect_.origin.y / th;
  if (!rotated_) {
    float r = (rect_.origin.x + rect_.size.width) / tw, b = (rect_.origin.y + rect_.size.height) / th;
    // Positions grow upwards but v grows down the texture, so the bottom corners take b and the
    // top ones t.
    q.bl.u = l, q.bl.v = b;
    q.br.u = r, q.br.v = b;
    q.tl.u = l, q.tl.v = t;
    q.tr.u = r, q.tr.v = t;
  } else {
    // Stored turned a quarter clockwise: the picture's top edge is the stored right edge.
    float r = (rect_.origin.x + rect_.size.height) / tw, b = (rect_.origin.y + rect_.size.width) / th;
    // rect_ keeps the upright size, so a 60 x 40 picture fills 40 x 60 texels of the sheet; hence
    // the swapped width and height above. Left to right in the picture runs down the texture, from
    // t to b.
    q.bl.u = l, q.bl.v = t;
    q.br.u = l, q.br.v = b;
    q.tl.u = r, q.tl.v = t;
    q.tr.u = r, q.tr.v = b;
  }
  q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
  quadSize_ = cs;
  quadTexW_ = texW;
  quadTexH_ = texH;
  quadDirty_ = false;
  drawnStale_ = true;
  return q;
}

Quad Sprite::localQuad() const { return keptQuad(); }

void Sprite::setGrid(int cols, int rows) {
  if (cols <= 0 || rows <= 0) return clearGrid();
  gridCols_ = cols;
  gridRows_ = rows;
  // One more vertex than cells each way: a 4 x 2 grid has 5 * 3 = 15 offsets, all zero until the
  // caller moves them.
  gridOffsets_.assign(size_t(cols + 1) * (rows + 1), Vec2());
}

void Sprite::clearGrid() {
  gridCols_ = gridRows_ = 0;
  gridOffsets_.clear();
  gridVerts_.clear();
  gridIndices_.clear();
}

void Sprite::draw(Renderer* r, const AffineTransform& t) {
  if (!r || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  if (getDisplayedOpacity() == 0) return;
  if (gridCols_ > 0) return drawGrid(r, t, localQuad());
  const Quad& lq = keptQuad();
  // Colours and texture coordinates are copied only after keptQuad changed them; positions are
  // redone on every draw, because the transform can change while the quad does not.
  if (drawnStale_) {
    drawn_ = lq;
    drawnStale_ = false;
  }
  drawn_.bl.pos = t.apply(lq.bl.pos);
  drawn_.br.pos = t.apply(lq.br.pos);
  drawn_.tl.pos = t.apply(lq.tl.pos);
  drawn_.tr.pos = t.apply(lq.tr.pos);
  r->drawQuads(texture_.get(), &drawn_, 1, blend_);
}

void Sprite::drawGrid(Renderer* r, const AffineTransform& t, const Quad& q) {
  const int cols = gridCols_, rows = gridRows_;
  const size_t n = size_t(cols + 1) * (rows + 1);
  // gridOffsets() hands out the vector itself, so a caller may have resized it; a mismatch resets
  // the offsets to zero instead of reading out of range.
  if (gridOffsets_.size() != n) gridOffsets_.assign(n, Vec2());
  gridVerts_.resize(n);
  // Bilinear over the quad's corners, so trimming, flips and turned frames carry over.
  for (int j = 0; j <= rows; ++j) {
    float fy = float(j) / rows;
    for (int i = 0; i <= cols; ++i) {
      float fx = float(i) / cols;
      // Takes the corner values as bottom left, bottom right, top left, top right: fx blends along
      // both edges, then fy between them.
      auto lerp = [&](float a, float b, float c, float d) {
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
      };
      V2F_C4B_T2F& v = gridVerts_[size_t(j) * (cols + 1) + i];
      Vec2 p(lerp(q.bl.pos.x, q.br.pos.x, q.tl.pos.x, q.tr.pos.x), lerp(q.bl.pos.y, q.br.pos.y, q.tl.pos.y, q.tr.pos.y));
      // Added before the transform, the offset scales and turns with the sprite.
      v.pos = t.apply(p + gridOffsets_[size_t(j) * (cols + 1) + i]);
      v.u = lerp(q.bl.u, q.br.u, q.tl.u, q.tr.u);
      v.v = lerp(q.bl.v, q.br.v, q.tl.v, q.tr.v);
      v.color = q.bl.color;
    }
  }
  if (gridIndices_.size() != size_t(cols) * rows * 6) {
    gridIndices_.clear();
    gridIndices_.reserve(size_t(cols) * rows * 6);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) {
        // a and b are the cell's lower corners, c and d the upper ones. With 4 columns the first
        // cell is 0, 1, 5, 6, split into triangles 0 1 5 and 5 1 6.
        int a = j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
        gridIndices_.insert(gridIndices_.end(), {a, b, c, c, b, d});
      }
  }
  r->drawTriangles(texture_.get(), gridVerts_.data(), int(n), gridIndices_.data(), int(gridIndices_.size()),
                   blend_);
}

// --- batch

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
  installDrawingHooks();
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  return tex ? createWithTexture(tex, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, unsigned capacity) {
  SpriteBatchNode* b = new SpriteBatchNode();
  if (b->initWithTexture(tex, capacity)) return static_cast<SpriteBatchNode*>(b->autorelease());
  delete b;
  return nullptr;
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, unsigned capacity) {
  (void)capacity;
  if (!tex || !Node::init()) return false;
  texture_ = tex;
  return true;
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
  // A sprite with a texture keeps it, even one that differs from the batch's. The texture is
  // handed over only here, so a later setTexture on the batch does not reach children already
  // added.
  if (auto* s = dynamic_cast<Sprite*>(child))
    if (!s->getTexture()) s->setTexture(texture_.get());
  Node::addChild(child, z, tag);
}

}  // namespace engine
