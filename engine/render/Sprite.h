// A textured node: a whole texture, a rectangle of one, or a sprite frame of a sheet (trimmed
// and possibly stored turned). Its content size is the frame's untrimmed size. It draws one
// quad, or a grid of them while a grid effect (the wave distortion) bends it.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Renderer.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

class Sprite : public Node {
 public:
  static Sprite* create();
  static Sprite* create(const std::string& file);  // null when the file cannot be loaded
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* tex);
  static Sprite* createWithTexture(Texture2D* tex, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& name);  // null when unknown

  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithFile(const std::string& file, const Rect& rect);
  bool initWithTexture(Texture2D* tex);
  bool initWithTexture(Texture2D* tex, const Rect& rect, bool rotated = false);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& name);
  ~Sprite() override;

  // --- what is shown ---
  void setDisplayFrame(SpriteFrame* frame) override;
  SpriteFrame* displayFrame() const override;
  bool isFrameDisplayed(SpriteFrame* frame) const;
  void setSpriteFrame(const std::string& frameName);  // unknown names change nothing
  void setTexture(Texture2D* tex);
  Texture2D* getTexture() const { return texture_.get(); }
  // rect in texture pixels; untrimmed defaults to rect's size.
  void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmed = Size());
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rotated_; }

  void setFlipX(bool f) {
    flipX_ = f;
    quadDirty_ = true;
  }
  void setFlipY(bool f) {
    flipY_ = f;
    quadDirty_ = true;
  }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }
  void setBlendMode(BlendMode b) { blend_ = b; }
  BlendMode getBlendMode() const { return blend_; }

  // --- grid effects ---
  // A grid of cols x rows cells over the content size; offsets (one per grid vertex, row by
  // row from the bottom, (cols + 1) * (rows + 1) of them) move the vertices in node space.
  void setGrid(int cols, int rows);
  void clearGrid();
  bool hasGrid() const { return gridCols_ > 0; }
  int gridCols() const { return gridCols_; }
  int gridRows() const { return gridRows_; }
  std::vector<Vec2>& gridOffsets() { return gridOffsets_; }

  // The quad as drawn, in node space (before the node's transform); for batches and tests.
  Quad localQuad() const;

  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

 protected:
  Sprite() = default;
  void drawGrid(Renderer* r, const AffineTransform& t, const Quad& q);
  // localQuad(), kept until the frame, texture, rect, flip, content size, texture size or
  // displayed colour change (hundreds of sprites redraw unchanged each frame).
  const Quad& keptQuad() const;

  RefPtr<Texture2D> texture_;
  RefPtr<SpriteFrame> frame_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;  // of the trimmed rectangle from the centre of the untrimmed one, y up
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Normal;
  int gridCols_ = 0, gridRows_ = 0;
  std::vector<Vec2> gridOffsets_;
  std::vector<V2F_C4B_T2F> gridVerts_;
  std::vector<int> gridIndices_;
  mutable Quad quad_;
  Quad drawn_;              // handed to the renderer: quad_ moved by the node's transform
  mutable bool drawnStale_ = true;  // quad_'s colours or texture corners changed since drawn_ took them
  mutable Size quadSize_;
  mutable int quadTexW_ = 0, quadTexH_ = 0;
  mutable bool quadDirty_ = true;
};

// Children drawn from one texture: the renderer already turns a run of quads of one texture
// into one draw call, so the batch only holds the texture its sprites share and hands it to
// children that have none.
class SpriteBatchNode : public Node {
 public:
  static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
  static SpriteBatchNode* createWithTexture(Texture2D* tex, unsigned capacity = 29);
  bool initWithTexture(Texture2D* tex, unsigned capacity);
  Texture2D* getTexture() const { return texture_.get(); }
  void setTexture(Texture2D* tex) { texture_ = tex; }
  using Node::addChild;
  void addChild(Node* child, int z, int tag) override;

 protected:
  SpriteBatchNode() = default;
  RefPtr<Texture2D> texture_;
};

}  // namespace engine
