/*
 * Turns sheet dictionaries into reference-counted frames and hands them out by name. A file load
 * resolves and parses the plist, settles the texture path and passes the dictionary on, where each
 * entry is read by the keys it has and stored through addSpriteFrame. A frame made this way
 * carries only the path of its texture; the texture comes from TextureCache when getTexture first
 * needs it or bindTextures walks the map. The frame map owns one reference per entry, while the
 * alias and per-sheet tables hold names alone.
 */
#include "engine/sprite/SpriteFrame.h"

#include <cstdlib>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
  return createAndInit<SpriteFrame>(file, nullptr, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& original) {
  return createAndInit<SpriteFrame>(file, nullptr, rect, rotated, offset, original);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* tex, const Rect& rect) {
  // A null texture leaves the file name empty as well, so getTexture then returns null without
  // asking the cache.
  return createAndInit<SpriteFrame>(tex ? tex->getName() : std::string(), tex, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& original) {
  return createAndInit<SpriteFrame>(tex ? tex->getName() : std::string(), tex, rect, rotated, offset, original);
}

bool SpriteFrame::init(const std::string& file, Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& original) {
  textureFile_ = file;
  setTexture(tex);
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = original;
  return true;
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

void SpriteFrame::setTexture(Texture2D* tex) {
  // Retaining first matters when the texture already held is set again: released first, a sole
  // reference would drop to zero and destroy it.
  if (tex) tex->retain();
  if (texture_) texture_->release();
  texture_ = tex;
}

Texture2D* SpriteFrame::getTexture() {
  // A failed load leaves texture_ null, so the next call asks the cache again.
  if (!texture_ && !textureFile_.empty()) setTexture(TextureCache::getInstance()->addImage(textureFile_));
  return texture_;
}

// --- cache ---

size_t SpriteFrameCache::bindTextures() {
  // Counts frames, not textures: ten frames sharing one loaded picture give 10.
  size_t n = 0;
  for (auto& kv : frames_)
    if (kv.second && kv.second->getTexture()) ++n;
  return n;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache* cache = new SpriteFrameCache();
  return cache;
}

namespace {
// Everything that cannot start a number is a separator, so "{{2,3},{40,50}}" gives 2, 3, 40, 50
// and the nesting of the braces is not checked.
std::vector<float> numbersIn(const std::string& s) {
  std::vector<float> out;
  const char* p = s.c_str();
  while (*p) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      float v = std::strtof(p, &end);
      // A lone sign or dot, as in "-,5", converts to nothing; stepping over it keeps the loop from
      // standing still.
      if (end == p) {
        ++p;
        continue;
      }
      out.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/a.plist" gives "ui/",
// and "a.plist" gives an empty string.
std::string dirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  // A dot before the last slash belongs to a directory: "v1.2/hero" comes back whole, while
  // "v1.2/hero.plist" becomes "v1.2/hero".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}
}  // namespace

Vec2 SpriteFrameCache::pointFromString(const std::string& s) {
  auto n = numbersIn(s);
  return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size SpriteFrameCache::sizeFromString(const std::string& s) {
  auto n = numbersIn(s);
  return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

Rect SpriteFrameCache::rectFromString(const std::string& s) {
  auto n = numbersIn(s);
  return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  // Sheets are known by the name as passed, not by the resolved path, so later checks and removals
  // must spell it the same way.
  if (isSheetLoaded(plist)) return 0;
  std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
  ValueMap dict = readPlistFile(full);
  // Returning before bySheet_ gets an entry means an unreadable sheet does not count as loaded and
  // can be tried again.
  if (dict.empty()) return 0;
  std::string texture;
  const ValueMap& meta = valueAt(dict, "metadata").asValueMap();
  std::string named = valueAt(meta, "textureFileName").asString();
  if (!named.empty())
    texture = dirOf(plist) + named;  // beside the sheet
  else
    texture = withoutExtension(plist) + ".png";
  return addSpriteFramesWithDictionary(dict, texture, plist);
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
  if (isSheetLoaded(plist)) return 0;
  std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
  ValueMap dict = readPlistFile(full);
  if (dict.empty()) return 0;
  return addSpriteFramesWithDictionary(dict, textureFile, plist);
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const { return bySheet_.count(plist) > 0; }

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, const std::string& textureFile,
                                                    const std::string& sourceKey) {
  const ValueMap& frames = valueAt(dict, "frames").asValueMap();
  // The subscript creates the entry, so the sheet counts as loaded even if none of its frames is
  // accepted. A source key used again appends to its existing list.
  std::vector<std::string>& owned = bySheet_[sourceKey];
  int added = 0;
  for (const auto& kv : frames) {
    const ValueMap& f = kv.second.asValueMap();
    if (f.empty()) continue;
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated = false;
    if (f.count("x")) {
      // the oldest layout: separate numbers
      rect = Rect(valueAt(f, "x").asFloat(), valueAt(f, "y").asFloat(), valueAt(f, "width").asFloat(),
                  valueAt(f, "height").asFloat());
      offset = Vec2(valueAt(f, "offsetX").asFloat(), valueAt(f, "offsetY").asFloat());
      original = Size(std::abs(valueAt(f, "originalWidth").asFloat()), std::abs(valueAt(f, "originalHeight").asFloat()));
    } else if (f.count("textureRect")) {
      Size sz = sizeFromString(valueAt(f, "spriteSize").asString());
      Rect tr = rectFromString(valueAt(f, "textureRect").asString());
      // A positive spriteSize wins over the size in textureRect, each axis on its own: a
      // spriteSize of {30,0} with a 32 by 40 rectangle gives 30 by 40.
      rect = Rect(tr.origin.x, tr.origin.y, sz.width > 0 ? sz.width : tr.size.width,
                  sz.height > 0 ? sz.height : tr.size.height);
      offset = pointFromString(valueAt(f, "spriteOffset").asString());
      original = sizeFromString(valueAt(f, "spriteSourceSize").asString());
      rotated = valueAt(f, "textureRotated").asBool();
      for (const Value& alias : valueAt(f, "aliases").asValueVector()) {
        // The alias points to a name rather than a frame, so it follows when another frame is
        // stored under that name.
        aliases_[alias.asString()] = kv.first;
        ++generation_;
      }
    } else if (f.count("frame")) {
      rect = rectFromString(valueAt(f, "frame").asString());
      offset = pointFromString(valueAt(f, "offset").asString());
      original = sizeFromString(valueAt(f, "sourceSize").asString());
      rotated = valueAt(f, "rotated").asBool();
    } else {
      continue;
    }
    // An absent or unusable source size falls back to the rectangle's, as if nothing had been
    // trimmed from the picture.
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    SpriteFrame* frame = SpriteFrame::create(textureFile, rect, rotated, offset, original);
    addSpriteFrame(frame, kv.first);
    owned.push_back(kv.first);
    ++added;
  }
  return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  // Taken before the old entry is released, so storing a frame again under its own name never
  // leaves it without a reference.
  frame->retain();
  frame->setName(name);
  auto it = frames_.find(name);
  if (it != frames_.end()) it->second->release();
  frames_[name] = frame;
  ++generation_;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second;
  // Real names win over aliases, and an alias is followed one step only: its target is looked up
  // among the frames, not among other aliases. A target since removed gives null.
  auto a = aliases_.find(name);
  if (a != aliases_.end()) {
    it = frames_.find(a->second);
    if (it != frames_.end()) return it->second;
  }
  return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  SpriteFrame* f = it->second;
  // The entry goes before the release, so the map never holds a pointer to a destroyed frame.
  frames_.erase(it);
  f->release();
  ++generation_;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto it = bySheet_.find(plist);
  if (it == bySheet_.end()) return;
  std::vector<std::string> names;
  names.swap(it->second);
  bySheet_.erase(it);
  for (const auto& n : names) {
    removeSpriteFrameByName(n);
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  std::unordered_map<std::string, SpriteFrame*> all;
  // Swapping the map out leaves the cache already empty when the releases below run frame
  // destructors.
  all.swap(frames_);
  bySheet_.clear();
  aliases_.clear();
  ++generation_;
  for (auto& kv : all) kv.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  std::vector<std::string> unused;
  // A count of 1 is the cache's own reference. Names are collected first because removal erases
  // from the map being walked.
  for (auto& kv : frames_)
    if (kv.second->getReferenceCount() == 1) unused.push_back(kv.first);
  for (auto& n : unused) removeSpriteFrameByName(n);
}

}  // namespace engine
