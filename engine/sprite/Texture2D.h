// A picture known to the engine by name. The renderer that uploaded it keeps its pixels
// behind `handle`; without a renderer (logic-only runs) a texture still has its name and size.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Renderer;

class Texture2D : public Ref {
 public:
  static Texture2D* create(const std::string& name, int pixelsWide, int pixelsHigh);
  bool init(const std::string& name, int pixelsWide, int pixelsHigh);
  ~Texture2D() override;  // gives the handle back to its renderer

  const std::string& getName() const { return name_; }
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  void setPixelSize(int w, int h) {
    width_ = w;
    height_ = h;
  }

  // Backend slot: set by the renderer in uploadTexture, cleared in destroyTexture.
  void* handle = nullptr;
  Renderer* owner = nullptr;
  bool renderTarget = false;
  bool premultipliedAlpha = false;

 private:
  std::string name_;
  int width_ = 0, height_ = 0;
};

// Textures by full path. The drawing side installs the loader that decodes and uploads and
// returns an autoreleased texture (as Texture2D::create gives); without one addImage gives null.
class TextureCache {
 public:
  using Loader = std::function<Texture2D*(const std::string& fullPath)>;
  static TextureCache* getInstance();
  static void setLoader(Loader loader);
  static bool hasLoader();
  // Puts a file's pixels back into an existing texture (after the drawing surface was lost);
  // installed by the drawing side beside the loader.
  using Reloader = std::function<bool(Texture2D* tex, const std::string& fullPath)>;
  static void setReloader(Reloader reloader);

  Texture2D* addImage(const std::string& name);  // resolved through FileUtils; cached
  Texture2D* textureForKey(const std::string& name) const;
  void addTexture(const std::string& key, Texture2D* tex);  // e.g. generated textures
  void removeTexture(Texture2D* tex);
  void removeTextureForKey(const std::string& name);
  void removeUnusedTextures();  // those only the cache holds
  void removeAllTextures();
  // Uploads every cached file texture again, in place (sprites keep their pointers).
  // Returns how many were reloaded.
  int reloadAllTextures();
  int lastReloadCount() const { return lastReloadCount_; }
  size_t count() const { return textures_.size(); }

 private:
  // The key in a buffer of the cache's own, so naming a cached texture costs no heap.
  const std::string& keyFor(const std::string& name) const;
  mutable std::string key_;
  std::unordered_map<std::string, Texture2D*> textures_;  // each retained
  int lastReloadCount_ = 0;
  Loader loader_;
  Reloader reloader_;
};

}  // namespace engine
