// Built frame animations kept by the layer that plays them, and dropped with it: building one
// costs a plist lookup, a dozen names and frames, and a fish dies or a coin drops every few
// frames. An entry is rebuilt when the frame cache has changed since (a name may mean another
// frame now); one not found is not kept, so a file that arrives later (a download) is read then.
// Callers must not change what they are given: everyone who plays it shares it.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Animation;
}

class AnimationShelf {
 public:
  struct Entry {
    engine::RefPtr<engine::Animation> swim, death, restoring;
    uint64_t generation = 0;
  };

  AnimationShelf();
  ~AnimationShelf();
  AnimationShelf(const AnimationShelf&) = delete;
  AnimationShelf& operator=(const AnimationShelf&) = delete;

  // A fish's swim from "fish_normal_%d.plist"; null when the file or a key is missing.
  engine::Animation* fish(int artNumber);
  // name + ".plist"; the restoring form gives the sprite its first picture back when it stops.
  engine::Animation* named(const std::string& name, bool restoreOriginalFrame = false);
  // Frames named by a printf pattern for from..to (missing names skipped); null when none.
  // A new animation each call, for the caller to change as it likes.
  static engine::Animation* framesOf(const char* pattern, int from, int to, float delay, bool restoreFirst = false);
  // The same, built once and shared.
  engine::Animation* frames(const char* pattern, int from, int to, float delay, bool restoreFirst = false);

  Entry* fishEntry(int artNumber);
  Entry* namedEntry(const std::string& name);
  // An entry's swim frames at twice the pace, made once.
  static engine::Animation* death(Entry& e);

 private:
  struct Spec {
    float delay = 0;
    std::vector<std::string> frames;
  };
  struct Pattern {
    std::string pattern;
    int from, to;
    float delay;
    bool restore;
    uint64_t generation;
    engine::RefPtr<engine::Animation> animation;
  };
  bool readSpec(const std::string& file, const std::string& key, Spec* out);
  template <class Key, class Build>
  Entry* entry(std::unordered_map<Key, Entry>& m, const Key& key, Build build);

  std::unordered_map<std::string, Spec> specs_;
  std::unordered_map<int, Entry> fish_;
  std::unordered_map<std::string, Entry> named_;
  std::vector<Pattern> patterns_;  // a handful of effects
};
