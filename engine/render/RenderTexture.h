// A texture that nodes are drawn into, shown through its own sprite (a child, centred on the
// node's position, flipped because target pixels are kept bottom row first). Used to bake
// outlined labels and other compositions once instead of every frame.
#pragma once
#include "engine/node/Node.h"
#include "engine/render/Sprite.h"

namespace engine {

class RenderTexture : public Node {
 public:
  // w by h pixels (and points). Null when the size is empty.
  static RenderTexture* create(int w, int h);
  bool initWithSize(int w, int h);

  // Between begin and end, drawing goes into the texture, in its own points (0..w, 0..h).
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void end();
  void clear(float r, float g, float b, float a);
  // Draws a node (and its children) into the texture with its own transform.
  void drawNode(Node* node);

  Sprite* getSprite() const { return sprite_; }
  Texture2D* getTexture() const { return texture_.get(); }
  bool isDrawing() const { return drawing_; }

 protected:
  RenderTexture() = default;
  RefPtr<Texture2D> texture_;
  Sprite* sprite_ = nullptr;  // a child
  bool drawing_ = false;
};

}  // namespace engine
