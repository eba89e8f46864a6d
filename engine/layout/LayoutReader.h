// Reads a layout file (docs/LAYOUT_FORMAT.md) into a node graph. Nodes are built by loaders
// registered by class name in a node-loader library; members named in the file are offered
// to the owner (or the root) through LayoutMemberAssigner, selector names are resolved to
// callbacks through LayoutSelectorResolver, and NodeLoaderListener::onNodeLoaded runs once a
// node's subtree is complete. A member nobody takes is logged and left empty.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/node/Node.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class LayoutReader;
class LayoutAnimationManager;
class NodeLoader;

class LayoutMemberAssigner {
 public:
  virtual ~LayoutMemberAssigner() = default;
  // True when the member was taken (a node of the wrong kind should give false).
  virtual bool onAssignLayoutMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

class LayoutSelectorResolver {
 public:
  virtual ~LayoutSelectorResolver() = default;
  // The callback for a selector name, or an empty function when the name means nothing.
  virtual MenuCallback onResolveLayoutSelector(Ref* target, const std::string& selectorName) = 0;
};

class NodeLoaderListener {
 public:
  virtual ~NodeLoaderListener() = default;
  virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

// Builds one class of node and applies its properties. Subclass createNode for a custom
// class (NodeLoaderFor below does it for a class with a static create()).
class NodeLoader : public Ref {
 public:
  static NodeLoader* loader();
  virtual Node* createNode(Node* parent, const ValueMap& props, LayoutReader* reader);
  // Applies every property: the class's own first, then the common node keys.
  void applyProperties(Node* node, Node* parent, const ValueMap& props, LayoutReader* reader);

 protected:
  NodeLoader() = default;
  friend class LayoutReader;
  template <class L> friend L* makeLayoutLoader();
  // Class-specific keys; returns true when the key was one of them.
  virtual bool applyProperty(Node* node, Node* parent, const std::string& key, const Value& v,
                             LayoutReader* reader);
  void applyNodeProperty(Node* node, Node* parent, const std::string& key, const Value& v,
                         LayoutReader* reader);
};

#define SEABRISK_DECLARE_LOADER(NAME, BASE)                                                   \
  class NAME : public BASE {                                                                  \
   public:                                                                                    \
    static NAME* loader();                                                                    \
    Node* createNode(Node* parent, const ValueMap& props, LayoutReader* reader) override;     \
                                                                                              \
   protected:                                                                                 \
    bool applyProperty(Node* node, Node* parent, const std::string& key, const Value& v,      \
                       LayoutReader* reader) override;                                        \
  };

SEABRISK_DECLARE_LOADER(LayerLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(LayerColorLoader, LayerLoader)
SEABRISK_DECLARE_LOADER(SpriteLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(Scale9SpriteLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(LabelTTFLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(LabelAtlasLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(MenuLoader, LayerLoader)
SEABRISK_DECLARE_LOADER(MenuItemImageLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(MenuItemLabelLoader, NodeLoader)
SEABRISK_DECLARE_LOADER(ParticleSystemLoader, NodeLoader)
#undef SEABRISK_DECLARE_LOADER

// A loader for the game's own classes: builds T::create() and applies Base's properties.
//   class LoginLayerLoader : public NodeLoaderFor<LoginLayer> {};
//   library->registerNodeLoader("LoginLayer", LoginLayerLoader::loader());
template <class T, class Base = LayerLoader>
class NodeLoaderFor : public Base {
 public:
  static NodeLoaderFor* loader() {
    auto* l = new NodeLoaderFor();
    l->autorelease();
    return l;
  }
  Node* createNode(Node* /*parent*/, const ValueMap& /*props*/, LayoutReader* /*reader*/) override {
    return T::create();
  }
};

template <class L>
L* makeLayoutLoader() {
  L* l = new L();
  l->autorelease();
  return l;
}

class NodeLoaderLibrary : public Ref {
 public:
  static NodeLoaderLibrary* library();                      // empty
  static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();  // with the engine's classes
  void registerDefaultNodeLoaders();
  void registerNodeLoader(const std::string& className, NodeLoader* loader);
  void unregisterNodeLoader(const std::string& className);
  NodeLoader* getNodeLoader(const std::string& className) const;

 private:
  NodeLoaderLibrary() = default;
  std::map<std::string, RefPtr<NodeLoader>> loaders_;
};

// Runs a layout's timelines by name on the nodes one read built.
class LayoutAnimationManager : public Ref {
 public:
  void runAnimationsForSequenceNamed(const std::string& name);
  void runAnimationsForSequenceNamedTweenDuration(const std::string& name, float tween) {
    (void)tween;
    runAnimationsForSequenceNamed(name);
  }
  void stopAnimations();
  const std::string& getRunningSequenceName() const { return running_; }
  float getSequenceDuration(const std::string& name) const;
  bool hasSequence(const std::string& name) const { return doc_.findTimeline(name) != nullptr; }
  // Called with the timeline's name when it reaches its end (before a chained one starts).
  void setAnimationCompletedCallback(std::function<void(const std::string&)> cb) { completed_ = std::move(cb); }
  Node* getRootNode() const { return root_; }
  // Sets every track of the running timeline to its value at time t (the frame step uses it).
  void seek(float t);
  void step(float dt);

 private:
  friend class LayoutReader;
  LayoutAnimationManager() = default;
  void applyTrack(const LayoutTrack& tr, float t);
  void fireCallbacks(float from, float to);
  Node* nodeFor(const std::string& id) const;

  LayoutDocument doc_;
  Node* root_ = nullptr;  // not kept: the root owns what the manager animates
  Ref* owner_ = nullptr;
  LayoutSelectorResolver* resolver_ = nullptr;
  std::map<std::string, RefPtr<Node>> nodes_;  // by id, kept so a removed node is still safe
  std::string running_;
  float time_ = 0;
  std::function<void(const std::string&)> completed_;
};

class LayoutReader : public Ref {
 public:
  explicit LayoutReader(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner = nullptr,
                        LayoutSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
  static LayoutReader* create(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner = nullptr,
                              LayoutSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
  ~LayoutReader() override;

  // The file name gets ".ccbi" when it has no extension. Null (and a log line) when the file
  // is missing or not a layout. parentSize is what percent units of the root refer to (the
  // window when zero).
  Node* readNodeGraphFromFile(const std::string& fileName, Ref* owner = nullptr, const Size& parentSize = Size());
  Node* readNodeGraphFromString(const std::string& text, Ref* owner = nullptr, const Size& parentSize = Size());

  LayoutAnimationManager* getAnimationManager() const { return animationManager_.get(); }
  Ref* getOwner() const { return owner_; }
  Node* getRootNode() const { return root_; }
  // Resolves a selector as the file's menu items do (used by loaders).
  MenuCallback resolveSelector(const std::string& name, const std::string& target);
  const std::string& currentFile() const { return file_; }
  // Lines logged by the last read (unbound members, unresolved selectors, errors).
  const std::vector<std::string>& messages() const { return messages_; }
  void log(const std::string& line);
  // The size percent units refer to for children of `parent` (the root's: the read's size).
  Size parentSizeFor(Node* parent) const { return parent ? parent->getContentSize() : rootParentSize_; }

 private:
  Node* build(const LayoutNodeDesc& d, Node* parent, const Size& parentSize);
  void bindMember(const LayoutNodeDesc& d, Node* node);

  RefPtr<NodeLoaderLibrary> library_;
  LayoutMemberAssigner* assigner_;
  LayoutSelectorResolver* resolver_;
  NodeLoaderListener* listener_;
  Ref* owner_ = nullptr;
  Node* root_ = nullptr;
  Size rootParentSize_;
  std::string file_;
  std::vector<std::string> messages_;
  std::vector<std::pair<Node*, NodeLoader*>> loaded_;
  RefPtr<LayoutAnimationManager> animationManager_;
  std::map<std::string, RefPtr<Node>> ids_;
  bool failed_ = false;
};

}  // namespace engine
