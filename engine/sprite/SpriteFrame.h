// A named rectangle of a texture: what a sprite shows. Rectangles are in texture pixels;
// `rotated` means the picture is stored turned 90 degrees clockwise in the sheet.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
  static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);
  static SpriteFrame* createWithTexture(Texture2D* tex, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize);
  bool init(const std::string& textureFile, Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
            const Size& originalSize);
  ~SpriteFrame() override;

  const std::string& getTextureFileName() const { return textureFile_; }
  // The texture, loaded through the texture cache on first use; null when it cannot be.
  Texture2D* getTexture();
  void setTexture(Texture2D* tex);
  const Rect& getRect() const { return rect_; }
  void setRect(const Rect& r) { rect_ = r; }
  bool isRotated() const { return rotated_; }
  void setRotated(bool r) { rotated_ = r; }
  const Vec2& getOffset() const { return offset_; }
  void setOffset(const Vec2& o) { offset_ = o; }
  const Size& getOriginalSize() const { return originalSize_; }
  void setOriginalSize(const Size& s) { originalSize_ = s; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& n) { name_ = n; }

 private:
  std::string textureFile_;
  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

// Frames by name, filled from sheet plists. Missing or damaged sheets add nothing.
class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // The texture is the sheet's metadata textureFileName (beside the plist), else the plist's
  // name with .png. Loading the same sheet twice is a no-op. Returns the number of frames added.
  int addSpriteFramesWithFile(const std::string& plist);
  int addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  int addSpriteFramesWithDictionary(const ValueMap& dict, const std::string& textureFile,
                                    const std::string& sourceKey = "");
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  SpriteFrame* spriteFrameByName(const std::string& name) const;
  SpriteFrame* getSpriteFrameByName(const std::string& name) const { return spriteFrameByName(name); }
  bool isSheetLoaded(const std::string& plist) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFrames();
  void removeUnusedSpriteFrames();
  size_t count() const { return frames_.size(); }
  // Gives every frame its texture now (a frame finds it by name on first use otherwise, which
  // costs a path search): ahead of play, so its frames find theirs bound. The frames bound.
  size_t bindTextures();
  // Changes whenever a name comes to mean another frame (or none), so that what was built
  // from the frames by name can tell it is out of date.
  uint64_t generation() const { return generation_; }

  // Geometry strings of sheets: "{x,y}" and "{{x,y},{w,h}}".
  static Vec2 pointFromString(const std::string& s);
  static Size sizeFromString(const std::string& s);
  static Rect rectFromString(const std::string& s);

 private:
  std::unordered_map<std::string, SpriteFrame*> frames_;  // each retained
  std::map<std::string, std::vector<std::string>> bySheet_;
  std::unordered_map<std::string, std::string> aliases_;
  uint64_t generation_ = 0;
};

}  // namespace engine
