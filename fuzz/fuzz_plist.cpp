// Property lists: the reader, every conversion of every value, and the sprite-sheet and
// animation readers over the result.
#include "FuzzSupport.h"
#include "engine/base/Plist.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"

namespace {

// Every conversion of every value (wrapping sums: only the conversions are under test).
uint64_t walk(const engine::Value& v, int depth) {
  uint64_t h = static_cast<uint64_t>(v.asInt()) + static_cast<uint64_t>(v.asInt64()) + v.asBool();
  float f = v.asFloat();
  double d = v.asDouble();
  h += f == f ? 1 : 0;
  h += d == d ? 1 : 0;
  h += v.asString().size();
  if (depth > 64) return h;
  for (const engine::Value& e : v.asValueVector()) h += walk(e, depth + 1);
  for (const auto& kv : v.asValueMap()) h += walk(kv.second, depth + 1);
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  engine::Value root = engine::readPlistValueFromString(fuzz::bytes(data, size));
  (void)walk(root, 0);
  engine::writePlistToString(root);
  if (root.getType() == engine::Value::Type::MAP) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithDictionary(root.asValueMap(), "fuzz.png", "fuzz.plist");
    engine::AnimationCache::getInstance()->addAnimationsWithDictionary(root.asValueMap());
    engine::AnimationCache::getInstance()->removeAll();
    frames->removeSpriteFrames();
  }
  fuzz::drain();
  return 0;
}
