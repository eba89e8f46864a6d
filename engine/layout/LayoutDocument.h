// The parsed form of a layout file (the game's ".ccbi" names hold our own JSON format,
// documented in docs/LAYOUT_FORMAT.md): a tree of node descriptions and named timelines.
// Parsing knows nothing of nodes; LayoutReader turns a document into a node graph.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

struct LayoutNodeDesc {
  std::string className;    // engine class ("Sprite", "Layer", ...)
  std::string customClass;  // the loader registered under this name builds the node instead
  std::string member;       // bound into the member target by this name when not empty
  std::string memberTarget = "root";  // "root" (the document's root node) or "owner"
  std::string id;           // name timelines use; the member name when not given
  ValueMap properties;      // in file order is not kept; loaders apply them in a fixed order
  std::vector<LayoutNodeDesc> children;
};

enum class LayoutEasing { Linear, Instant, EaseIn, EaseOut, EaseInOut };

struct LayoutKeyframe {
  float time = 0;
  Value value;
  LayoutEasing easing = LayoutEasing::Linear;  // how the value moves from this keyframe to the next
};

struct LayoutTrack {
  std::string node;      // a node's id (or member name) in the document; "" or "root" for the root
  std::string property;  // position, scale, rotation, opacity, color, visible, spriteFrame
  std::vector<LayoutKeyframe> keyframes;  // sorted by time
  // The value at time t: held before the first and after the last keyframe.
  Value valueAt(float t) const;
};

struct LayoutCallbackKey {
  float time = 0;
  std::string selector;
  std::string target = "root";
};

struct LayoutTimeline {
  std::string name;
  float duration = 0;
  std::string chainedTo;  // timeline started when this one ends ("" for none; itself to loop)
  std::vector<LayoutTrack> tracks;
  std::vector<LayoutCallbackKey> callbacks;  // sorted by time
};

struct LayoutDocument {
  LayoutNodeDesc root;
  std::vector<LayoutTimeline> timelines;
  std::string autoPlay;  // timeline run as soon as the file is read

  // False (with a reason) for text that is not JSON or not a layout; nothing is half-read.
  static bool parse(const std::string& text, LayoutDocument& out, std::string* error = nullptr);

 private:
  static bool parseChecked(const std::string& text, LayoutDocument& out, std::string* error);

 public:
  const LayoutTimeline* findTimeline(const std::string& name) const;
};

// Value helpers shared by the loaders: [x, y] arrays, {"x","y"} objects or numbers.
bool layoutVec2(const Value& v, float& x, float& y);
bool layoutColor(const Value& v, Color3B& out);
LayoutEasing layoutEasingFromName(const std::string& name);

}  // namespace engine
