/*
 * Keeps textures under their resolved paths, fetching one that is absent through the installed
 * loader and holding one reference to each entry. Lookups by name go through keyFor, which writes
 * into a buffer they share, so its result must be used or copied before the next lookup. A texture
 * that has an owner and a handle gives the handle back on destruction.
 */
#include "engine/sprite/Texture2D.h"

#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture2D* Texture2D::create(const std::string& name, int w, int h) { return createAndInit<Texture2D>(name, w, h); }

bool Texture2D::init(const std::string& name, int w, int h) {
  name_ = name;
  width_ = w;
  height_ = h;
  return true;
}

Texture2D::~Texture2D() {
  if (owner && handle) owner->destroyTexture(this);
}

TextureCache* TextureCache::getInstance() {
  static TextureCache* cache = new TextureCache();
  return cache;
}

void TextureCache::setLoader(Loader l) { getInstance()->loader_ = std::move(l); }
void TextureCache::setReloader(Reloader r) { getInstance()->reloader_ = std::move(r); }

int TextureCache::reloadAllTextures() {
  // Without a reloader, lastReloadCount_ keeps the value of the previous run.
  if (!reloader_) return 0;
  int n = 0;
  // Render targets are passed over, since the reloader fills a texture from a file. Only
  // successful reloads are counted.
  for (auto& entry : textures_)
    if (!entry.second->renderTarget && reloader_(entry.second, entry.first)) ++n;
  lastReloadCount_ = n;
  return n;
}
bool TextureCache::hasLoader() { return static_cast<bool>(getInstance()->loader_); }

const std::string& TextureCache::keyFor(const std::string& name) const {
  FileUtils::getInstance()->fullPathForFilename(name, key_);
  return key_;
}

Texture2D* TextureCache::addImage(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = textures_.find(keyFor(name));
  if (it != textures_.end()) return it->second;
  const std::string key = key_;  // the loader may name other textures
  if (!loader_) return nullptr;
  Texture2D* tex = loader_(key);
  // Failures are not remembered, so the next request for this name calls the loader again.
  if (!tex) return nullptr;
  tex->retain();
  textures_[key] = tex;
  return tex;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
  auto it = textures_.find(keyFor(name));
  // addTexture stores its key unresolved, so a texture added under a plain name may be found only
  // by that name.
  if (it == textures_.end()) it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& key, Texture2D* tex) {
  if (!tex) return;
  tex->retain();
  auto it = textures_.find(key);
  if (it != textures_.end()) it->second->release();
  textures_[key] = tex;
}

void TextureCache::removeTexture(Texture2D* tex) {
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == tex) {
      textures_.erase(it);
      tex->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& name) {
  auto it = textures_.find(keyFor(name));
  if (it == textures_.end()) it = textures_.find(name);
  if (it == textures_.end()) return;
  Texture2D* t = it->second;
  textures_.erase(it);
  t->release();
}

void TextureCache::removeUnusedTextures() {
  std::vector<Texture2D*> unused;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 means only the cache holds the texture. Entries leave the map first and are
    // released after the walk, so no destructor runs in the middle of the iteration.
    if (it->second->getReferenceCount() == 1) {
      unused.push_back(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (Texture2D* t : unused) t->release();
}

void TextureCache::removeAllTextures() {
  std::unordered_map<std::string, Texture2D*> all;
  all.swap(textures_);
  for (auto& kv : all) kv.second->release();
}

}  // namespace engine
