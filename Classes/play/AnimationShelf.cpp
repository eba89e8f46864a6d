/*
 * Builds frame animations on request and keeps them for reuse, under a fish art number, a plist
 * name or a frame-name pattern. What is kept carries the sprite frame cache's generation; when
 * that number has changed, the next request builds the animation anew from the current frames.
 * fish() and named() pass through entry(), whose builders get delay and frame names with
 * readSpec(). Death and restoring variants are copied from the entry's main animation when first
 * asked for.
 */
#include "play/AnimationShelf.h"

#include <cstdio>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"

namespace {

engine::Animation* animationOf(const std::vector<std::string>& names, float delay) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  frames.reserve(names.size());
  // Names the cache does not know are skipped, so the animation may have fewer frames than the
  // list.
  for (const std::string& n : names)
    if (engine::SpriteFrame* f = cache->spriteFrameByName(n)) frames.push_back(f);
  return engine::Animation::createWithSpriteFrames(frames, delay);
}

// The copy shares the sprite frames but has its own delay and restore flag, so changing these
// leaves the source animation untouched for its other users.
engine::Animation* copyOf(engine::Animation* a, float delay, bool restore) {
  std::vector<engine::SpriteFrame*> frames;
  frames.reserve(a->getFrames().size());
  for (engine::AnimationFrame* f : a->getFrames()) frames.push_back(f->getSpriteFrame());
  engine::Animation* c = engine::Animation::createWithSpriteFrames(frames, delay);
  c->setRestoreOriginalFrame(restore);
  return c;
}

// The format must take exactly one int; a result longer than 127 characters is cut.
std::string format(const char* fmt, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

}  // namespace

engine::Animation* AnimationShelf::framesOf(const char* pattern, int from, int to, float delay, bool restoreFirst) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> list;
  // Both ends count: 1 to 3 tries three names. Gaps are skipped, and null is returned only when no
  // frame at all was found or the animation could not be made.
  for (int i = from; i <= to; ++i)
    if (auto* f = cache->spriteFrameByName(format(pattern, i))) list.push_back(f);
  if (list.empty()) return nullptr;
  engine::Animation* a = engine::Animation::createWithSpriteFrames(list, delay);
  if (a) a->setRestoreOriginalFrame(restoreFirst);
  return a;
}

AnimationShelf::AnimationShelf() = default;
AnimationShelf::~AnimationShelf() = default;

// Only what was found is kept, so a file that arrives later is read then.
bool AnimationShelf::readSpec(const std::string& file, const std::string& key, Spec* out) {
  // The lookup goes by file alone, so a file must always be asked for with the same key; both
  // callers derive the two from one name. Specs carry no generation: after a change the frames are
  // looked up again, but the plist is not read again.
  auto it = specs_.find(file);
  if (it != specs_.end()) {
    *out = it->second;
    return true;
  }
  auto* fu = engine::FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(file);
  if (full.empty() || !fu->isFileExist(full)) return false;
  engine::ValueMap root = engine::readPlistFile(full);
  const engine::Value& anims = engine::valueAt(root, "animations");
  if (anims.getType() != engine::Value::Type::MAP) return false;
  const engine::Value& entry = engine::valueAt(anims.asValueMap(), key);
  if (entry.getType() != engine::Value::Type::MAP) return false;
  const engine::Value& delay = engine::valueAt(entry.asValueMap(), "delay");
  const engine::Value& frames = engine::valueAt(entry.asValueMap(), "frames");
  // Both fields are required. On every failing path `out` stays untouched and nothing is stored.
  if (delay.isNull() || frames.getType() != engine::Value::Type::VECTOR) return false;
  Spec spec;
  spec.delay = delay.asFloat();
  for (const engine::Value& v : frames.asValueVector()) spec.frames.push_back(v.asString());
  specs_[file] = spec;
  *out = spec;
  return true;
}

// Returns the kept entry while its generation is current, else runs `build`. A failed build also
// removes an outdated entry, so no old animation is handed out. The returned pointer survives
// later inserts, since unordered_map does not move its elements, but not the erasing of that
// entry.
template <class Key, class Build>
AnimationShelf::Entry* AnimationShelf::entry(std::unordered_map<Key, Entry>& m, const Key& key, Build build) {
  uint64_t gen = engine::SpriteFrameCache::getInstance()->generation();
  auto it = m.find(key);
  if (it != m.end() && it->second.generation == gen) return &it->second;
  engine::Animation* a = build();
  if (!a) {  // not found now; a file that arrives later is read then
    if (it != m.end()) m.erase(it);
    return nullptr;
  }
  Entry& e = it != m.end() ? it->second : m[key];
  e.swim = a;
  // The variants were copied from the old animation, so they are dropped here and made again from
  // the new one on demand.
  e.death = nullptr;
  e.restoring = nullptr;
  e.generation = gen;
  return &e;
}

AnimationShelf::Entry* AnimationShelf::fishEntry(int artNumber) {
  return entry(fish_, artNumber, [this, artNumber]() -> engine::Animation* {
    Spec spec;
    if (!readSpec(format("fish_normal_%d.plist", artNumber), format("fish_normal_%d", artNumber), &spec))
      return nullptr;
    std::vector<std::string> names;
    // Only the number of frames and the delay come from the plist; the names are formed here. Art
    // number 7 with three frames gives "7_01.png" to "7_03.png".
    for (int i = 1; i <= static_cast<int>(spec.frames.size()); ++i) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%d_%02d.png", artNumber, i);
      names.push_back(buf);
    }
    return animationOf(names, spec.delay);
  });
}

AnimationShelf::Entry* AnimationShelf::namedEntry(const std::string& name) {
  if (name.empty()) return nullptr;
  // The builder may hold `name` by reference because entry() runs it before returning.
  return entry(named_, name, [this, &name]() -> engine::Animation* {
    Spec spec;
    if (!readSpec(name + ".plist", name, &spec)) return nullptr;
    return animationOf(spec.frames, spec.delay);
  });
}

engine::Animation* AnimationShelf::death(Entry& e) {
  // Half the delay plays the same frames twice as fast: 0.1 s a frame becomes 0.05 s. The copy is
  // made once and kept until the entry is rebuilt.
  if (!e.death) e.death = copyOf(e.swim.get(), e.swim->getDelayPerUnit() / 2, false);
  return e.death.get();
}

engine::Animation* AnimationShelf::fish(int artNumber) {
  Entry* e = fishEntry(artNumber);
  return e ? e->swim.get() : nullptr;
}

engine::Animation* AnimationShelf::named(const std::string& name, bool restoreOriginalFrame) {
  Entry* e = namedEntry(name);
  if (!e) return nullptr;
  if (!restoreOriginalFrame) return e->swim.get();
  // The restoring variant is a separate copy, because setting the flag on the shared animation
  // would change it for those who asked without it.
  if (!e->restoring) e->restoring = copyOf(e->swim.get(), e->swim->getDelayPerUnit(), true);
  return e->restoring.get();
}

engine::Animation* AnimationShelf::frames(const char* pattern, int from, int to, float delay, bool restoreFirst) {
  uint64_t gen = engine::SpriteFrameCache::getInstance()->generation();
  for (Pattern& s : patterns_) {
    // All five arguments must match, the delay exactly, so a slightly different float makes a
    // further record.
    if (s.from != from || s.to != to || s.delay != delay || s.restore != restoreFirst || s.pattern != pattern)
      continue;
    if (s.generation != gen) {
      // An outdated record is refilled in place, so the list does not grow when the generation
      // changes.
      s.animation = framesOf(pattern, from, to, delay, restoreFirst);
      s.generation = gen;
    }
    return s.animation.get();
  }
  engine::Animation* a = framesOf(pattern, from, to, delay, restoreFirst);
  // A null result is recorded too: unlike entry(), a pattern without frames is not tried again
  // until the generation changes.
  patterns_.push_back(Pattern{pattern, from, to, delay, restoreFirst, gen, engine::RefPtr<engine::Animation>(a)});
  return a;
}
