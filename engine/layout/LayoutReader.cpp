/*
 * Builds a node graph from a parsed layout, then animates it. A read walks the description tree
 * depth first: a loader found by class name creates the node and applies its properties, and the
 * node joins its parent and is bound as a member before its children are built. Loaders call back
 * into the reader for percent sizes, selectors and logging, so they work only during a read. When
 * the tree stands, the listeners run and an animation manager takes over the nodes by id. The
 * root's scheduler then drives that manager, which writes track values and fires timed callbacks.
 */
#include "engine/layout/LayoutReader.h"

#include <cstdio>

#include "engine/director/Director.h"
#include "engine/node/Layer.h"
#include "engine/render/LayerColor.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/TableView.h"

namespace engine {

namespace {

// Running and stopping a timeline share this one scheduler key, so stopAnimations removes exactly
// what runAnimationsForSequenceNamed scheduled on the root.
const char* kTimelineKey = "layout.timeline";

// A unit fits only the object form, as in {"x": 50, "y": 25, "unit": "percent"}; arrays and plain
// numbers always count as absolute.
bool isPercent(const Value& v) {
  return v.getType() == Value::Type::MAP && valueAt(v.asValueMap(), "unit").asString() == "percent";
}

// A missing or unknown name falls back to left, so a label without the key needs no special case.
TextHAlignment hAlignOf(const std::string& s) {
  if (s == "center") return TextHAlignment::CENTER;
  if (s == "right") return TextHAlignment::RIGHT;
  return TextHAlignment::LEFT;
}

// Falls back to top in the same way.
TextVAlignment vAlignOf(const std::string& s) {
  if (s == "center") return TextVAlignment::CENTER;
  if (s == "bottom") return TextVAlignment::BOTTOM;
  return TextVAlignment::TOP;
}

// Clamps before narrowing: 300 becomes 255 and -5 becomes 0, where a bare cast would turn 300 into
// 44.
uint8_t byteOf(const Value& v) { return static_cast<uint8_t>(std::clamp(v.asInt(), 0, 255)); }

// Gives null when no such frame is cached; callers use that to choose between a cached frame and
// an image file.
SpriteFrame* frameByName(const std::string& name) {
  return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

}  // namespace

// --- NodeLoader

NodeLoader* NodeLoader::loader() { return makeLayoutLoader<NodeLoader>(); }

Node* NodeLoader::createNode(Node*, const ValueMap&, LayoutReader*) { return Node::create(); }

// The plain node has no keys of its own, so whatever is not a common node key is dropped.
bool NodeLoader::applyProperty(Node*, Node*, const std::string&, const Value&, LayoutReader*) { return false; }

// Offers each key to the class's applyProperty exactly once. A common key goes on to
// applyNodeProperty unless the class returns true, which is how a loader takes over the handling
// of, say, "color".
void NodeLoader::applyProperties(Node* node, Node* parent, const ValueMap& props, LayoutReader* reader) {
  // Class keys first (a sprite frame sets the content size), then the node keys in an order
  // where size comes before what may depend on it.
  static const char* nodeKeys[] = {"contentSize", "anchorPoint", "ignoreAnchorPointForPosition", "position",
                                   "scale", "rotation", "rotationX", "rotationY", "visible", "tag", "opacity", "color"};
  for (const auto& kv : props) {
    bool isNodeKey = false;
    for (const char* k : nodeKeys) isNodeKey |= kv.first == k;
    // The result is not used here: a key that neither the class nor the list knows is skipped
    // without a log line. "zOrder" passes through this way, because build reads it when it adds
    // the node.
    if (!isNodeKey) applyProperty(node, parent, kv.first, kv.second, reader);
  }
  for (const char* k : nodeKeys) {
    auto it = props.find(k);
    if (it == props.end()) continue;
    if (!applyProperty(node, parent, it->first, it->second, reader))
      applyNodeProperty(node, parent, it->first, it->second, reader);
  }
}

// Values that do not parse as a pair or a colour leave the node as createNode made it.
void NodeLoader::applyNodeProperty(Node* node, Node* parent, const std::string& key, const Value& v,
                                   LayoutReader* reader) {
  float x = 0, y = 0;
  if (key == "position") {
    if (!layoutVec2(v, x, y)) return;
    // Percent is taken of the parent's content size: 50, 25 in a parent of 480 by 320 gives 240,
    // 80. The parent's size is already set, since build applies a node's properties before it
    // builds the children. For the root the reader supplies the size given to the read.
    if (isPercent(v)) {
      Size ps = reader->parentSizeFor(parent);
      x = x / 100.f * ps.width;
      y = y / 100.f * ps.height;
    }
    node->setPosition(Vec2(x, y));
  } else if (key == "contentSize") {
    if (!layoutVec2(v, x, y)) return;
    // The base is again the parent's size, not the size this node had so far.
    if (isPercent(v)) {
      Size ps = reader->parentSizeFor(parent);
      x = x / 100.f * ps.width;
      y = y / 100.f * ps.height;
    }
    node->setContentSize(Size(x, y));
  } else if (key == "anchorPoint") {
    if (layoutVec2(v, x, y)) node->setAnchorPoint(Vec2(x, y));
  } else if (key == "ignoreAnchorPointForPosition") {
    node->ignoreAnchorPointForPosition(v.asBool());
  } else if (key == "scale") {
    if (layoutVec2(v, x, y)) node->setScale(x, y);
  } else if (key == "rotation") {
    node->setRotation(v.asFloat());
  } else if (key == "rotationX") {
    node->setRotationX(v.asFloat());
  } else if (key == "rotationY") {
    node->setRotationY(v.asFloat());
  } else if (key == "visible") {
    node->setVisible(v.asBool());
  } else if (key == "tag") {
    node->setTag(v.asInt());
  } else if (key == "opacity") {
    node->setOpacity(byteOf(v));
  } else if (key == "color") {
    Color3B c;
    if (layoutColor(v, c)) node->setColor(c);
  }
}

// --- engine class loaders

LayerLoader* LayerLoader::loader() { return makeLayoutLoader<LayerLoader>(); }
Node* LayerLoader::createNode(Node*, const ValueMap&, LayoutReader*) { return Layer::create(); }
// The cast may fail for a game class that uses this loader as its base without being a Layer; the
// touch keys are then ignored and the common node keys still apply.
bool LayerLoader::applyProperty(Node* node, Node*, const std::string& key, const Value& v, LayoutReader*) {
  auto* layer = dynamic_cast<Layer*>(node);
  if (!layer) return false;
  if (key == "touchEnabled") {
    layer->setTouchEnabled(v.asBool());
    return true;
  }
  if (key == "touchPriority") {
    layer->setTouchPriority(v.asInt());
    return true;
  }
  return false;
}

LayerColorLoader* LayerColorLoader::loader() { return makeLayoutLoader<LayerColorLoader>(); }
// Colour and opacity are needed at creation, with opaque black as the starting point.
// applyProperty does not claim the two keys, so they are set once more as common node keys.
Node* LayerColorLoader::createNode(Node*, const ValueMap& props, LayoutReader*) {
  Color3B c(0, 0, 0);
  layoutColor(valueAt(props, "color"), c);
  const Value& o = valueAt(props, "opacity");
  return LayerColor::create(Color4B(c, o.isNull() ? 255 : byteOf(o)));
}
bool LayerColorLoader::applyProperty(Node* node, Node* parent, const std::string& key, const Value& v,
                                     LayoutReader* r) {
  return LayerLoader::applyProperty(node, parent, key, v, r);
}

SpriteLoader* SpriteLoader::loader() { return makeLayoutLoader<SpriteLoader>(); }
// A cached frame wins over an image file of the same name. When neither is found the result is an
// empty sprite and a log line, because returning null would make build give up the whole layout.
Node* SpriteLoader::createNode(Node*, const ValueMap& props, LayoutReader* reader) {
  std::string name = valueAt(props, "spriteFrame").asString();
  if (name.empty()) return Sprite::create();
  if (frameByName(name)) return Sprite::createWithSpriteFrameName(name);
  Sprite* s = Sprite::create(name);
  if (!s) {
    reader->log("sprite image not found: " + name);
    s = Sprite::create();
  }
  return s;
}
bool SpriteLoader::applyProperty(Node* node, Node*, const std::string& key, const Value& v, LayoutReader*) {
  auto* s = dynamic_cast<Sprite*>(node);
  if (!s) return false;
  if (key == "spriteFrame") return true;  // used when the sprite was made
  if (key == "flipX") {
    s->setFlipX(v.asBool());
    return true;
  }
  if (key == "flipY") {
    s->setFlipY(v.asBool());
    return true;
  }
  if (key == "blend") {
    // Anything but "additive" means normal blending.
    s->setBlendMode(v.asString() == "additive" ? BlendMode::Additive : BlendMode::Normal);
    return true;
  }
  return false;
}

Scale9SpriteLoader* Scale9SpriteLoader::loader() { return makeLayoutLoader<Scale9SpriteLoader>(); }
Node* Scale9SpriteLoader::createNode(Node*, const ValueMap& props, LayoutReader* reader) {
  std::string name = valueAt(props, "spriteFrame").asString();
  Rect insets;
  const Value& ci = valueAt(props, "capInsets");
  // Insets need at least four numbers; a shorter list counts as not given, and numbers past the
  // fourth are ignored.
  if (ci.getType() == Value::Type::VECTOR && ci.asValueVector().size() >= 4) {
    const auto& a = ci.asValueVector();
    insets = Rect(a[0].asFloat(), a[1].asFloat(), a[2].asFloat(), a[3].asFloat());
  }
  Scale9Sprite* s = nullptr;
  if (frameByName(name)) s = Scale9Sprite::createWithSpriteFrameName(name, insets);
  else if (!name.empty()) s = Scale9Sprite::create(name, insets);
  if (s) return s;
  // A plain node keeps the tree's shape; binding it as a nine-slice member then fails, logged.
  reader->log("nine-slice image not found: " + name);
  return Node::create();
}
bool Scale9SpriteLoader::applyProperty(Node* node, Node*, const std::string& key, const Value& v, LayoutReader*) {
  // Null for the plain node that createNode falls back to; the nine-slice keys then have no
  // effect.
  auto* s = dynamic_cast<Scale9Sprite*>(node);
  if (!s) return false;
  if (key == "spriteFrame" || key == "capInsets") return true;
  // This runs in the class pass, before the common keys, so a "contentSize" in the same
  // description is applied after it.
  if (key == "preferredSize") {
    float w, h;
    if (layoutVec2(v, w, h)) s->setPreferredSize(Size(w, h));
    return true;
  }
  return false;
}

LabelTTFLoader* LabelTTFLoader::loader() { return makeLayoutLoader<LabelTTFLoader>(); }
// The text settings all go into the create call, with Helvetica at 12 points, left and top as
// defaults.
Node* LabelTTFLoader::createNode(Node*, const ValueMap& props, LayoutReader*) {
  std::string font = valueAt(props, "fontName").asString();
  const Value& size = valueAt(props, "fontSize");
  Size dim;
  float w, h;
  if (layoutVec2(valueAt(props, "dimensions"), w, h)) dim = Size(w, h);
  return LabelTTF::create(valueAt(props, "string").asString(), font.empty() ? "Helvetica" : font,
                          size.isNull() ? 12.f : size.asFloat(), dim,
                          hAlignOf(valueAt(props, "hAlign").asString()),
                          vAlignOf(valueAt(props, "vAlign").asString()));
}
// Applies nothing: it claims the keys createNode has already used. A new text key has to be read
// there and listed here.
bool LabelTTFLoader::applyProperty(Node* node, Node*, const std::string& key, const Value&, LayoutReader*) {
  if (!dynamic_cast<LabelTTF*>(node)) return false;
  return key == "string" || key == "fontName" || key == "fontSize" || key == "dimensions" || key == "hAlign" ||
         key == "vAlign";
}

LabelAtlasLoader* LabelAtlasLoader::loader() { return makeLayoutLoader<LabelAtlasLoader>(); }
// The first byte of startChar names the first character of the map, '0' when not given. Going
// through unsigned char keeps bytes above 127 from turning negative.
Node* LabelAtlasLoader::createNode(Node*, const ValueMap& props, LayoutReader* reader) {
  std::string start = valueAt(props, "startChar").asString();
  LabelAtlas* l = LabelAtlas::create(valueAt(props, "string").asString(), valueAt(props, "charMapFile").asString(),
                                     valueAt(props, "itemWidth").asInt(), valueAt(props, "itemHeight").asInt(),
                                     start.empty() ? '0' : static_cast<unsigned char>(start[0]));
  // The null result is passed on, so unlike a missing sprite image this fails the whole read.
  if (!l) reader->log("character map label needs itemWidth and itemHeight");
  return l;
}
bool LabelAtlasLoader::applyProperty(Node* node, Node*, const std::string& key, const Value&, LayoutReader*) {
  if (!dynamic_cast<LabelAtlas*>(node)) return false;
  return key == "string" || key == "charMapFile" || key == "itemWidth" || key == "itemHeight" || key == "startChar";
}

MenuLoader* MenuLoader::loader() { return makeLayoutLoader<MenuLoader>(); }
Node* MenuLoader::createNode(Node*, const ValueMap&, LayoutReader*) { return Menu::create(); }
// Takes "enabled" itself and leaves the rest to the layer loader, so the touch keys work on menus
// too.
bool MenuLoader::applyProperty(Node* node, Node* parent, const std::string& key, const Value& v, LayoutReader* r) {
  auto* m = dynamic_cast<Menu*>(node);
  if (!m) return false;
  if (key == "enabled") {
    m->setEnabled(v.asBool());
    return true;
  }
  return LayerLoader::applyProperty(node, parent, key, v, r);
}

namespace {
bool applyItemKey(MenuItem* item, const std::string& key, const Value& v, const ValueMap&, LayoutReader*) {
  if (key == "enabled") {
    item->setEnabled(v.asBool());
    return true;
  }
  // Claimed without action, since bindSelector has used both keys during creation.
  return key == "selector" || key == "selectorTarget";
}

// Called from createNode because the selector and its target must be read together, while
// applyProperty sees one key at a time. Without a selector the item's callback is left alone;
// without a target the root is asked.
void bindSelector(MenuItem* item, const ValueMap& props, LayoutReader* reader) {
  std::string sel = valueAt(props, "selector").asString();
  if (sel.empty()) return;
  std::string target = valueAt(props, "selectorTarget").asString();
  item->setCallback(reader->resolveSelector(sel, target.empty() ? "root" : target));
}
}  // namespace

MenuItemImageLoader* MenuItemImageLoader::loader() { return makeLayoutLoader<MenuItemImageLoader>(); }
Node* MenuItemImageLoader::createNode(Node*, const ValueMap& props, LayoutReader* reader) {
  std::string n = valueAt(props, "normal").asString();
  MenuItemImage* item = MenuItemImage::create(n, valueAt(props, "selected").asString(),
                                              valueAt(props, "disabled").asString(), nullptr);
  // A missing normal image is logged but the item stays, so the menu keeps its shape. Missing
  // selected or disabled images are not reported here.
  if (item && !n.empty() && !item->getNormalImage()) reader->log("menu item image not found: " + n);
  if (item) bindSelector(item, props, reader);
  return item;
}
bool MenuItemImageLoader::applyProperty(Node* node, Node*, const std::string& key, const Value& v, LayoutReader* r) {
  auto* item = dynamic_cast<MenuItem*>(node);
  if (!item) return false;
  if (key == "normal" || key == "selected" || key == "disabled") return true;
  return applyItemKey(item, key, v, {}, r);
}

MenuItemLabelLoader* MenuItemLabelLoader::loader() { return makeLayoutLoader<MenuItemLabelLoader>(); }
// The label defaults to 24 points here, against 12 for a plain LabelTTF.
Node* MenuItemLabelLoader::createNode(Node*, const ValueMap& props, LayoutReader* reader) {
  std::string font = valueAt(props, "fontName").asString();
  const Value& size = valueAt(props, "fontSize");
  LabelTTF* label = LabelTTF::create(valueAt(props, "string").asString(), font.empty() ? "Helvetica" : font,
                                     size.isNull() ? 24.f : size.asFloat());
  MenuItemLabel* item = MenuItemLabel::create(label);
  if (item) bindSelector(item, props, reader);
  return item;
}
bool MenuItemLabelLoader::applyProperty(Node* node, Node*, const std::string& key, const Value& v, LayoutReader* r) {
  auto* item = dynamic_cast<MenuItem*>(node);
  if (!item) return false;
  if (key == "string" || key == "fontName" || key == "fontSize") return true;
  return applyItemKey(item, key, v, {}, r);
}

ParticleSystemLoader* ParticleSystemLoader::loader() { return makeLayoutLoader<ParticleSystemLoader>(); }
// An unreadable file gives null, which fails the read; the log then holds this line and the one
// build adds.
Node* ParticleSystemLoader::createNode(Node*, const ValueMap& props, LayoutReader* reader) {
  std::string file = valueAt(props, "file").asString();
  ParticleSystem* p = ParticleSystem::create(file);
  if (!p) reader->log("particle file not readable: " + file);
  return p;
}
bool ParticleSystemLoader::applyProperty(Node* node, Node*, const std::string& key, const Value& v, LayoutReader*) {
  auto* p = dynamic_cast<ParticleSystem*>(node);
  if (!p) return false;
  if (key == "file") return true;
  if (key == "autoRemoveOnFinish") {
    p->setAutoRemoveOnFinish(v.asBool());
    return true;
  }
  return false;
}

// --- library

NodeLoaderLibrary* NodeLoaderLibrary::library() {
  // The caller gets an autoreleased library and must hold it; a LayoutReader does so through its
  // RefPtr.
  auto* l = new NodeLoaderLibrary();
  l->autorelease();
  return l;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
  NodeLoaderLibrary* l = library();
  l->registerDefaultNodeLoaders();
  return l;
}

// The names are the class names written in layout files, so renaming one breaks the files that use
// it.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
  registerNodeLoader("Node", NodeLoader::loader());
  registerNodeLoader("Layer", LayerLoader::loader());
  registerNodeLoader("LayerColor", LayerColorLoader::loader());
  registerNodeLoader("Sprite", SpriteLoader::loader());
  registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
  registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
  registerNodeLoader("LabelAtlas", LabelAtlasLoader::loader());
  registerNodeLoader("Menu", MenuLoader::loader());
  registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
  registerNodeLoader("MenuItemLabel", MenuItemLabelLoader::loader());
  registerNodeLoader("ParticleSystem", ParticleSystemLoader::loader());
  // Based on NodeLoader rather than the default LayerLoader, so cells take the common node keys
  // but no touch keys.
  registerNodeLoader("TableViewCell", NodeLoaderFor<TableViewCell, NodeLoader>::loader());
}

// Registering a name again replaces its loader, which lets a game swap an engine class. Null is
// ignored, so the map holds no empty entries.
void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
  if (loader) loaders_[className] = loader;
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) { loaders_.erase(className); }

// The pointer is borrowed: the library's reference keeps the loader alive until its name is
// replaced or unregistered.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
  auto it = loaders_.find(className);
  return it == loaders_.end() ? nullptr : it->second.get();
}

// --- reader

LayoutReader::LayoutReader(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner,
                           LayoutSelectorResolver* resolver, NodeLoaderListener* listener)
    : library_(library), assigner_(assigner), resolver_(resolver), listener_(listener) {}

LayoutReader::~LayoutReader() = default;

// The library is retained, but the assigner, resolver and listener are plain pointers and must
// outlive the reader. The resolver must also outlive the animation manager, which receives the
// same pointer.
LayoutReader* LayoutReader::create(NodeLoaderLibrary* library, LayoutMemberAssigner* assigner,
                                   LayoutSelectorResolver* resolver, NodeLoaderListener* listener) {
  auto* r = new LayoutReader(library, assigner, resolver, listener);
  r->autorelease();
  return r;
}

void LayoutReader::log(const std::string& line) {
  std::string full = (file_.empty() ? std::string("<text>") : file_) + ": " + line;
  messages_.push_back(full);
  std::fprintf(stderr, "[layout] %s\n", full.c_str());
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, Ref* owner, const Size& parentSize) {
  std::string name = fileName;
  auto slash = name.rfind('/');
  // Looks for a dot only after the last slash: "ui.v2/login" becomes "ui.v2/login.ccbi", while
  // "login.json" stays as it is.
  if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) name += ".ccbi";
  FileUtils* fu = FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(name);
  std::string text = fu->getStringFromFile(full);
  // Set before anything is logged, because log puts this name in front of its lines.
  file_ = name;
  if (text.empty()) {
    // This path never reaches readNodeGraphFromString, which normally clears the lines of the
    // previous read.
    messages_.clear();
    log("layout file not found or empty");
    return nullptr;
  }
  Node* n = readNodeGraphFromString(text, owner, parentSize);
  return n;
}

Node* LayoutReader::readNodeGraphFromString(const std::string& text, Ref* owner, const Size& parentSize) {
  messages_.clear();
  LayoutDocument doc;
  std::string err;
  if (!LayoutDocument::parse(text, doc, &err)) {
    log("not a layout: " + err);
    return nullptr;
  }
  owner_ = owner;
  root_ = nullptr;
  failed_ = false;
  loaded_.clear();
  ids_.clear();
  rootParentSize_ = parentSize;
  // One side that is zero or negative is enough to fall back to the window size for both.
  if (rootParentSize_.width <= 0 || rootParentSize_.height <= 0)
    rootParentSize_ = Director::getInstance()->getWinSize();

  // The graph is held here until it is handed out, so a failed read frees it.
  RefPtr<Node> root = build(doc.root, nullptr, rootParentSize_);
  // One node that cannot be built rejects the whole layout. ids_ holds references, so it must be
  // emptied too or the discarded nodes would live on in the reader.
  if (failed_ || !root) {
    root_ = nullptr;
    loaded_.clear();
    ids_.clear();
    return nullptr;
  }

  auto* mgr = new LayoutAnimationManager();
  animationManager_ = mgr;
  // The RefPtr has taken its own reference; this drops the one from new and leaves the reader as
  // holder.
  mgr->release();
  mgr->doc_ = doc;
  mgr->root_ = root.get();
  mgr->owner_ = owner;
  mgr->resolver_ = resolver_;
  // The root is left out to avoid a cycle: its scheduled closure holds the manager, so a manager
  // holding the root would keep both alive. nodeFor reaches it through root_ instead.
  for (auto& kv : ids_)
    if (kv.second.get() != root.get()) mgr->nodes_[kv.first] = kv.second;

  // Children first, the root last: by then every member of the file is bound.
  for (auto& nl : loaded_)
    if (auto* l = dynamic_cast<NodeLoaderListener*>(nl.first)) l->onNodeLoaded(nl.first, nl.second);
  // The reader's own listener hears of the root alone, whose entry is the last in loaded_.
  if (listener_) listener_->onNodeLoaded(root.get(), loaded_.empty() ? nullptr : loaded_.back().second);
  loaded_.clear();
  ids_.clear();

  // Runs after the onNodeLoaded calls, so callbacks at time 0 find members bound and nodes set up.
  if (!doc.autoPlay.empty()) mgr->runAnimationsForSequenceNamed(doc.autoPlay);
  // Handed out autoreleased, like create(): whoever adds it keeps it.
  root->retain();
  root->autorelease();
  return root.get();
}

// Recursive step for one description. An unregistered custom class is logged and falls back to the
// engine class; having no loader at all, or one that returns null, sets failed_ and unwinds the
// recursion.
Node* LayoutReader::build(const LayoutNodeDesc& d, Node* parent, const Size& parentSize) {
  (void)parentSize;
  NodeLoader* loader = nullptr;
  if (!d.customClass.empty()) loader = library_ ? library_->getNodeLoader(d.customClass) : nullptr;
  if (!loader && !d.customClass.empty()) log("no loader registered for custom class " + d.customClass);
  if (!loader) loader = library_ ? library_->getNodeLoader(d.className) : nullptr;
  if (!loader) {
    log("no loader for class " + d.className);
    failed_ = true;
    return nullptr;
  }
  Node* node = loader->createNode(parent, d.properties, this);
  if (!node) {
    log("loader for " + (d.customClass.empty() ? d.className : d.customClass) + " built nothing");
    failed_ = true;
    return nullptr;
  }
  // Must precede the children and the binding, since members and selectors aimed at "root" are
  // looked up through root_.
  if (!parent) root_ = node;
  RefPtr<Node> keep(node);
  loader->applyProperties(node, parent, d.properties, this);
  // When an id occurs twice, the node built later replaces the earlier one for timelines.
  if (!d.id.empty()) ids_[d.id] = node;
  if (parent) {
    const Value& z = valueAt(d.properties, "zOrder");
    parent->addChild(node, z.isNull() ? 0 : z.asInt());
  }
  bindMember(d, node);
  for (const auto& c : d.children) {
    build(c, node, node->getContentSize());
    if (failed_) return nullptr;
  }
  // Recorded after the children: a root holding A, which holds B, and then C gives B, A, C, root.
  // onNodeLoaded follows this order.
  loaded_.emplace_back(node, loader);
  return node;
}

// Offers the node to the target itself first, then to the assigner given to the reader. A target
// of "owner" falls back to the root when the read has no owner. A refusal is logged and the read
// goes on.
void LayoutReader::bindMember(const LayoutNodeDesc& d, Node* node) {
  if (d.member.empty()) return;
  Ref* target = (d.memberTarget == "owner" && owner_) ? owner_ : static_cast<Ref*>(root_);
  // Without this a root with a member name would be offered to itself.
  if (target == node && node == root_ && owner_) target = owner_;  // the root binds into the owner
  bool ok = false;
  if (auto* a = dynamic_cast<LayoutMemberAssigner*>(target)) ok = a->onAssignLayoutMember(target, d.member, node);
  if (!ok && assigner_) ok = assigner_->onAssignLayoutMember(target, d.member, node);
  if (!ok) log("assertion: member \"" + d.member + "\" was not bound (no taker, or the wrong kind of node)");
}

// Asks the target object first and the reader's resolver second. An unresolved name is logged and
// yields an empty callback.
MenuCallback LayoutReader::resolveSelector(const std::string& name, const std::string& target) {
  Ref* t = (target == "owner" && owner_) ? owner_ : static_cast<Ref*>(root_);
  MenuCallback cb;
  if (auto* r = dynamic_cast<LayoutSelectorResolver*>(t)) cb = r->onResolveLayoutSelector(t, name);
  if (!cb && resolver_) cb = resolver_->onResolveLayoutSelector(t, name);
  if (!cb) log("selector \"" + name + "\" resolves to nothing");
  return cb;
}

// --- animation manager

float LayoutAnimationManager::getSequenceDuration(const std::string& name) const {
  const LayoutTimeline* t = doc_.findTimeline(name);
  return t ? t->duration : 0.f;
}

// An empty id or "root" means the root, which nodes_ does not contain. Null for an unknown id
// makes applyTrack skip the track.
Node* LayoutAnimationManager::nodeFor(const std::string& id) const {
  if (id.empty() || id == "root") return root_;
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : it->second.get();
}

// Unscheduling may drop the closure that holds the last reference to this manager; step guards
// against that with its own.
void LayoutAnimationManager::stopAnimations() {
  if (!running_.empty() && root_) root_->unschedule(kTimelineKey);
  running_.clear();
  time_ = 0;
}

// Stops the current timeline even when the new name is unknown. The first values and the callbacks
// at time 0 are applied at once rather than on the next frame.
void LayoutAnimationManager::runAnimationsForSequenceNamed(const std::string& name) {
  stopAnimations();
  const LayoutTimeline* tl = doc_.findTimeline(name);
  if (!tl || !root_) return;
  running_ = name;
  time_ = 0;
  seek(0);
  // The range excludes its start, so beginning at -1 includes keys at exactly 0.
  fireCallbacks(-1, 0);
  if (running_ != name) return;  // a callback started another timeline
  // The closure keeps the manager alive while the timeline runs; the root's clean-up drops it.
  RefPtr<LayoutAnimationManager> self(this);
  root_->schedule([self](float dt) { self->step(dt); }, kTimelineKey);
}

// Values are used as they stand: percent units are not converted here as they are in
// applyNodeProperty.
void LayoutAnimationManager::applyTrack(const LayoutTrack& tr, float t) {
  Node* n = nodeFor(tr.node);
  if (!n) return;
  Value v = tr.valueAt(t);
  if (v.isNull()) return;
  float x, y;
  if (tr.property == "position") {
    if (layoutVec2(v, x, y)) n->setPosition(Vec2(x, y));
  } else if (tr.property == "scale") {
    if (layoutVec2(v, x, y)) n->setScale(x, y);
  } else if (tr.property == "rotation") {
    n->setRotation(v.asFloat());
  } else if (tr.property == "opacity") {
    n->setOpacity(byteOf(v));
  } else if (tr.property == "color") {
    Color3B c;
    if (layoutColor(v, c)) n->setColor(c);
  } else if (tr.property == "visible") {
    n->setVisible(v.asBool());
  } else if (tr.property == "spriteFrame") {
    // Only cached frames work here, with no fallback to an image file; an unknown name keeps the
    // current picture.
    if (SpriteFrame* f = frameByName(v.asString())) n->setDisplayFrame(f);
  }
}

// Leaves time_ alone and fires no callbacks, so the next step carries on from the old time.
void LayoutAnimationManager::seek(float t) {
  const LayoutTimeline* tl = doc_.findTimeline(running_);
  if (!tl) return;
  for (const auto& tr : tl->tracks) applyTrack(tr, t);
}

// Fires keys after from, up to and including to. Steps 0.48 to 0.51 and 0.51 to 0.54 thus fire a
// key at 0.5 once. Selectors are resolved each time they fire, and an unresolved one is skipped.
void LayoutAnimationManager::fireCallbacks(float from, float to) {
  const LayoutTimeline* tl = doc_.findTimeline(running_);
  if (!tl) return;
  // A copy, because a callback may change running_; the remaining keys are dropped once another
  // timeline runs or none does.
  std::string name = running_;
  std::vector<LayoutCallbackKey> due;
  for (const auto& c : tl->callbacks)
    if (c.time > from && c.time <= to) due.push_back(c);
  for (const auto& c : due) {
    Ref* target = (c.target == "owner" && owner_) ? owner_ : static_cast<Ref*>(root_);
    MenuCallback cb;
    if (auto* r = dynamic_cast<LayoutSelectorResolver*>(target)) cb = r->onResolveLayoutSelector(target, c.selector);
    if (!cb && resolver_) cb = resolver_->onResolveLayoutSelector(target, c.selector);
    if (cb) cb(root_);
    if (running_ != name) return;
  }
}

void LayoutAnimationManager::step(float dt) {
  const LayoutTimeline* tl = doc_.findTimeline(running_);
  if (!tl) return;
  // A callback may stop the timeline and with it release the closure's reference, so the manager
  // holds itself until this step is done.
  RefPtr<LayoutAnimationManager> keep(this);
  float prev = time_;
  // Clamped so the last seek lands on the end: with duration 1.0, 0.98 plus 0.033 gives 1.0, not
  // 1.013. The excess is not carried into a chained timeline, which starts at 0.
  time_ = std::min(time_ + dt, tl->duration);
  std::string name = running_;
  seek(time_);
  fireCallbacks(prev, time_);
  if (running_ != name || time_ < tl->duration) return;
  std::string next = tl->chainedTo;
  stopAnimations();
  if (completed_) completed_(name);
  // running_ is empty here unless the completion callback started a timeline, which then takes
  // precedence over the chained one. A timeline chained to itself loops this way and reports
  // completion on each round.
  if (!next.empty() && running_.empty()) runAnimationsForSequenceNamed(next);
}

}  // namespace engine
