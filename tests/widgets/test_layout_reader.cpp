// Reading layout files into nodes: loaders by class name, member binding into the root or
// the owner, selectors, the loaded notification, unbound members, timelines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "WidgetFixture.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

// A game-style screen: binds its members by name and kind, resolves its selectors.
class Screen : public Layer, public LayoutMemberAssigner, public LayoutSelectorResolver, public NodeLoaderListener {
 public:
  static Screen* create() { return createAndInit<Screen>(); }
  // The target is the root or the owner, depending on the node's memberTarget, so a request meant
  // for another object is declined first. Returning false makes the reader log the member as
  // unbound; it does not stop the read.
  bool onAssignLayoutMember(Ref* target, const std::string& name, Node* node) override {
    if (target != this) return false;
    if (name == "title") return bind(title, node);
    if (name == "menu") return bind(menu, node);
    if (name == "start") return bind(start, node);
    if (name == "box") return bind(box, node);
    return false;
  }
  // Writes the member only when the node has the right kind. A failed cast leaves an earlier
  // binding in place, which is why the second "title" in kScreen, a plain Node, cannot replace the
  // label.
  template <class T>
  static bool bind(T*& member, Node* node) {
    T* n = dynamic_cast<T*>(node);
    if (n) member = n;
    return n != nullptr;
  }
  // Returns a null callback for names it does not know, which the reader logs. The lambdas hold a
  // bare this, so they may run only while the screen is alive; menu items and timeline callbacks
  // both use them.
  MenuCallback onResolveLayoutSelector(Ref* target, const std::string& name) override {
    if (target != this) return nullptr;
    if (name == "startPressed") return [this](Ref*) { ++pressed; };
    if (name == "tick") return [this](Ref*) { ++ticks; };
    return nullptr;
  }
  // Records whether the members were already bound when the notification came, since a screen
  // would finish its setup here. The call count shows that it comes once per read.
  void onNodeLoaded(Node* node, NodeLoader*) override {
    loadedWithTitle = node == this && title != nullptr && start != nullptr;
    ++loadedCalls;
  }
  // Plain pointers that own nothing: the node tree keeps these objects alive, so they are valid
  // only as long as the nodes stay in it. Each is null until bind accepts a node.
  LabelTTF* title = nullptr;
  Menu* menu = nullptr;
  MenuItem* start = nullptr;
  Node* box = nullptr;
  int pressed = 0, ticks = 0, loadedCalls = 0;
  bool loadedWithTitle = false;
};
// Registered under "Screen", the name that customClass uses in kScreen.
class ScreenLoader : public NodeLoaderFor<Screen> {};

// A child class that reports when its own subtree is done.
class Panel : public Node, public NodeLoaderListener {
 public:
  static Panel* create() { return createAndInit<Panel>(); }
  // Looks at direct children only. That is enough for a whole tree, because each panel makes the
  // same check on its own children. One late child clears childrenFirst for good; a panel without
  // panel children keeps it true.
  void onNodeLoaded(Node*, NodeLoader*) override {
    for (Node* c : getChildren())
      if (auto* p = dynamic_cast<Panel*>(c)) childrenFirst &= p->loaded;
    loaded = true;
    order.push_back(this);
  }
  bool loaded = false, childrenFirst = true;
  // Shared by all panels and kept between tests, so SetUp clears it. It holds plain pointers and
  // must be read while the tree still exists.
  static std::vector<Panel*> order;
};
std::vector<Panel*> Panel::order;
// Panel derives straight from Node, so NodeLoader is passed as the base, where ScreenLoader takes
// the default.
class PanelLoader : public NodeLoaderFor<Panel, NodeLoader> {};

// The layout behind most reader tests. Two nodes claim the member "title" and only the first is a
// label; "other" and "nobodyKnowsMe" are unknown to Screen. The box starts hidden so that the
// "slide" timeline has something to show. "slide" takes its length from its last key at 1, while
// "loop" has no tracks and states its length of 0.5.
const char* kScreen = R"({
  "format": "seabrisk-layout",
  "root": { "class": "Layer", "customClass": "Screen",
    "properties": { "contentSize": { "width": 50, "height": 100, "unit": "percent" }, "tag": 7 },
    "children": [
      { "class": "LabelTTF", "member": "title",
        "properties": { "string": "提示", "fontName": "Helvetica", "fontSize": 20,
                        "position": { "x": 50, "y": 50, "unit": "percent" }, "zOrder": 3 } },
      { "class": "Menu", "member": "menu", "properties": { "position": [0, 0], "touchPriority": -150 },
        "children": [
          { "class": "MenuItemImage", "member": "start",
            "properties": { "selector": "startPressed", "contentSize": [100, 40], "position": [200, 100], "tag": 402 } },
          { "class": "MenuItemImage", "member": "other",
            "properties": { "selector": "nobodyKnowsMe", "contentSize": [10, 10] } } ] },
      { "class": "Node", "member": "title", "id": "wrongKind" },
      { "class": "Node", "member": "box", "id": "box", "properties": { "visible": false, "opacity": 128, "color": [10, 20, 30] } }
    ] },
  "timelines": [
    { "name": "slide", "tracks": [
        { "node": "box", "property": "position", "keyframes": [ { "time": 0, "value": [0, 0] }, { "time": 1, "value": [100, 0] } ] },
        { "node": "box", "property": "visible", "keyframes": [ { "time": 0, "value": true } ] } ],
      "callbacks": [ { "time": 0.5, "selector": "tick" }, { "time": 1.0, "selector": "tick" } ] },
    { "name": "loop", "duration": 0.5, "chainedTo": "loop",
      "callbacks": [ { "time": 0.5, "selector": "tick" } ] } ]
})";

}  // namespace

class LayoutReaderTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // Without this entry the root would fall back to a plain Layer, and the cast in read would
    // give null.
    library->registerNodeLoader("Screen", ScreenLoader::loader());
    reader = LayoutReader::create(library.get());
    Panel::order.clear();
  }
  // Reads without an owner, with 800 x 480 as the size that the root's percentages refer to. The
  // result is null both for a failed read and for a root that is not a Screen, so tests assert it
  // before use.
  Screen* read(const char* text) {
    return dynamic_cast<Screen*>(reader->readNodeGraphFromString(text, nullptr, Size(800, 480)));
  }
  // Matches part of a message, so the tests depend on the key words and not on the full wording.
  bool logged(const std::string& part) const {
    for (const auto& m : reader->messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  RefPtr<NodeLoaderLibrary> library;
  RefPtr<LayoutReader> reader;
};

TEST_F(LayoutReaderTest, BuildsTheCustomRootAndBindsMembersByNameAndKind) {
  Screen* s = read(kScreen);
  ASSERT_NE(s, nullptr);
  // 50 percent of 800 is 400, and 100 percent of 480 is 480.
  EXPECT_EQ(s->getContentSize(), Size(400, 480));  // percent of the size given to the read
  EXPECT_EQ(s->getTag(), 7);
  ASSERT_NE(s->title, nullptr);
  EXPECT_EQ(s->title->getString(), "提示");
  // Half of the root's 400 x 480, not of the 800 x 480 given to the read. The parent's size must
  // therefore be set before its children are placed.
  EXPECT_EQ(s->title->getPosition(), Vec2(200, 240));  // percent of the parent's size
  EXPECT_EQ(s->title->getZOrder(), 3);
  ASSERT_NE(s->menu, nullptr);
  EXPECT_EQ(s->menu->getTouchPriority(), -150);
  ASSERT_NE(s->start, nullptr);
  EXPECT_EQ(s->start->getTag(), 402);
  ASSERT_NE(s->box, nullptr);
  EXPECT_FALSE(s->box->isVisible());
  EXPECT_EQ(s->box->getOpacity(), 128);
  EXPECT_EQ(s->box->getColor(), Color3B(10, 20, 30));
  // Title, menu, the refused node and the box. A node that could not be bound still stays in the
  // tree; the two items count under the menu.
  EXPECT_EQ(s->getChildrenCount(), 4u);
  // The node of the wrong kind for "title" was refused and logged; the first binding stays.
  EXPECT_TRUE(logged("member \"title\""));
  EXPECT_TRUE(logged("member \"other\""));
  // An unresolved selector is only logged; the read still succeeds.
  EXPECT_TRUE(logged("selector \"nobodyKnowsMe\""));
  EXPECT_EQ(s->loadedCalls, 1);
  EXPECT_TRUE(s->loadedWithTitle);
}

TEST_F(LayoutReaderTest, ResolvedSelectorsRunWhenTheItemIsPressed) {
  Screen* s = read(kScreen);
  ASSERT_NE(s, nullptr);
  scene->addChild(s);
  frames(1);
  // The menu sits at (0, 0), so the item's position is also its place on the scene, and this tap
  // lands on its centre.
  tap({200, 100});
  EXPECT_EQ(s->pressed, 1);
}

TEST_F(LayoutReaderTest, MembersMayBindIntoTheOwner) {
  // An owner need not be a node: it is a Ref that also implements the assigner interface.
  struct Owner : Ref, LayoutMemberAssigner {
    Node* got = nullptr;
    bool onAssignLayoutMember(Ref* target, const std::string& name, Node* node) override {
      if (target != this || name != "thing") return false;
      got = node;
      return true;
    }
  };
  // The test holds the one reference made by new and gives it back at the end, after the last look
  // at got.
  auto* owner = new Owner();
  Node* root = reader->readNodeGraphFromString(R"({ "format": "seabrisk-layout",
    "root": { "class": "Node", "children": [ { "class": "Node", "member": "thing", "memberTarget": "owner" } ] } })",
                                               owner);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(owner->got, root->getChildren()[0]);
  owner->release();
}

TEST_F(LayoutReaderTest, TheLoadedNotificationRunsChildrenFirst) {
  // Registering after the reader was created still works, as the loader is looked up during the
  // read.
  library->registerNodeLoader("Panel", PanelLoader::loader());
  Node* root = reader->readNodeGraphFromString(R"({ "format": "seabrisk-layout",
    "root": { "class": "Node", "customClass": "Panel", "children": [
      { "class": "Node", "customClass": "Panel", "children": [ { "class": "Node", "customClass": "Panel" } ] },
      { "class": "Node", "customClass": "Panel" } ] } })");
  ASSERT_NE(root, nullptr);
  // The innermost panel, its parent, the second child and the root each report once, with the root
  // last.
  ASSERT_EQ(Panel::order.size(), 4u);
  EXPECT_EQ(Panel::order.back(), root);
  for (Panel* p : Panel::order) EXPECT_TRUE(p->childrenFirst);
}

TEST_F(LayoutReaderTest, BadFilesGiveNullAndALogLine) {
  // One unknown class anywhere in the tree makes the whole read fail; no partial tree is returned.
  // The rows share one reader, so a failed read must leave it usable for the next.
  struct Case { const char* what; const char* text; const char* logPart; } cases[] = {
      {"not a layout", "{}", "not a layout"},
      {"unknown class", R"({ "format": "seabrisk-layout", "root": { "class": "Gizmo" } })", "no loader for class Gizmo"},
      {"unknown child class",
       R"({ "format": "seabrisk-layout", "root": { "class": "Node", "children": [ { "class": "Gizmo" } ] } })",
       "no loader for class Gizmo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reader->readNodeGraphFromString(c.text), nullptr) << c.what;
    EXPECT_TRUE(logged(c.logPart)) << c.what;
  }
  // An unregistered custom class falls back to its engine class, logged.
  Node* n = reader->readNodeGraphFromString(
      R"({ "format": "seabrisk-layout", "root": { "class": "Layer", "customClass": "Unknown" } })");
  EXPECT_NE(dynamic_cast<Layer*>(n), nullptr);
  EXPECT_TRUE(logged("custom class Unknown"));
}

// Numbers beyond what a property can hold are taken at its bound, never cast out of range.
TEST_F(LayoutReaderTest, HugeNumbersAreTakenAtTheirBounds) {
  // 18446744073709551615 is the largest unsigned 64-bit number; a plain cast to a signed type
  // would typically make it -1, where the upper bound is expected. The timeline holds a keyframe
  // and a callback that are no objects, a negative time and a track for a node that does not
  // exist, and none of these may fail the read.
  Node* n = reader->readNodeGraphFromString(R"({ "format": "seabrisk-layout",
    "root": { "class": "Node", "properties": { "tag": 1e300 }, "children": [
      { "class": "Node", "properties": { "tag": -1e300, "opacity": 1e300, "zOrder": 1e300,
                                         "color": [1e300, -1e300, 18446744073709551615], "rotation": 1e300 } },
      { "class": "Node", "properties": { "opacity": -1e300, "zOrder": -1e300, "tag": 18446744073709551615 } } ] },
    "timelines": [ { "name": "t", "duration": 1e300, "tracks": [ { "node": "x", "property": "opacity",
        "keyframes": [ 3, { "time": 1e300, "value": 1e300 } ] } ], "callbacks": [ "x", { "time": -1e300 } ] } ] })");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getTag(), INT_MAX);
  ASSERT_EQ(n->getChildren().size(), 2u);
  Node* a = n->getChildren()[0];
  Node* b = n->getChildren()[1];
  // After this, a is the first child in the file, the one with the largest z, whichever way the
  // list was sorted.
  if (a->getZOrder() < b->getZOrder()) std::swap(a, b);  // children sort by z
  EXPECT_EQ(a->getTag(), INT_MIN);
  EXPECT_EQ(a->getOpacity(), 255);
  EXPECT_EQ(a->getZOrder(), INT_MAX);
  // Each channel is bounded by itself: too large gives 255, too small gives 0.
  EXPECT_EQ(a->getColor(), Color3B(255, 0, 255));
  EXPECT_EQ(b->getOpacity(), 0);
  EXPECT_EQ(b->getZOrder(), INT_MIN);
  EXPECT_EQ(b->getTag(), INT_MAX);
}

TEST_F(LayoutReaderTest, ReadsFilesByNameAddingTheLayoutEnding) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("layout_test_" + std::to_string(::getpid()));
  // Must come before the file is written, as an output stream does not create directories and
  // would fail without a word.
  fs::create_directories(dir);
  { std::ofstream(dir / "Screen.ccbi") << kScreen; }
  FileUtils::getInstance()->addSearchPath(dir.string(), true);
  Node* a = reader->readNodeGraphFromFile("Screen");
  // A name that already has the ending must not get it twice.
  Node* b = reader->readNodeGraphFromFile("Screen.ccbi");
  EXPECT_NE(dynamic_cast<Screen*>(a), nullptr);
  EXPECT_NE(dynamic_cast<Screen*>(b), nullptr);
  EXPECT_EQ(reader->readNodeGraphFromFile("Missing.ccbi"), nullptr);
  EXPECT_TRUE(logged("not found"));
  // FileUtils is shared by the whole process, so the added path is filtered out again before the
  // directory goes. Otherwise later tests would search a directory that no longer exists.
  std::vector<std::string> paths;
  for (const auto& p : FileUtils::getInstance()->getSearchPaths())
    if (p.find("layout_test_") == std::string::npos) paths.push_back(p);
  FileUtils::getInstance()->setSearchPaths(paths);
  fs::remove_all(dir);
}

TEST_F(LayoutReaderTest, TimelinesAnimateMembersAndCallTheOwnersSelectors) {
  Screen* s = read(kScreen);
  ASSERT_NE(s, nullptr);
  scene->addChild(s);
  LayoutAnimationManager* anim = reader->getAnimationManager();
  ASSERT_NE(anim, nullptr);
  EXPECT_FLOAT_EQ(anim->getSequenceDuration("slide"), 1.0f);
  std::vector<std::string> done;
  // The lambda writes to a local vector, so no timeline may complete after this test has returned.
  anim->setAnimationCompletedCallback([&](const std::string& n) { done.push_back(n); });
  anim->runAnimationsForSequenceNamed("slide");
  // No frame has run yet: starting a timeline applies its keys at time 0 at once, here turning the
  // hidden box visible.
  EXPECT_TRUE(s->box->isVisible());
  frames(30);  // half a second
  EXPECT_NEAR(s->box->getPosition().x, 50, 2);
  EXPECT_EQ(s->ticks, 1);
  // 70 frames in all, past the end at one second. The last key is held exactly, the callback at
  // 1.0 has run, and with no chained timeline the running name is cleared.
  frames(40);
  EXPECT_EQ(s->box->getPosition(), Vec2(100, 0));
  EXPECT_EQ(s->ticks, 2);
  EXPECT_EQ(done, (std::vector<std::string>{"slide"}));
  EXPECT_TRUE(anim->getRunningSequenceName().empty());

  anim->runAnimationsForSequenceNamed("loop");  // chained to itself
  // About 1.67 seconds, so three rounds of 0.5: 2 ticks from before plus 3 give 5. The callback
  // lies exactly on the end of the timeline and must run before the next round begins.
  frames(100);
  EXPECT_GE(s->ticks, 5);
  anim->stopAnimations();
  int t = s->ticks;
  // One second is two more rounds, so a timeline still running would show up in the count.
  frames(60);
  EXPECT_EQ(s->ticks, t);
  anim->runAnimationsForSequenceNamed("no such timeline");
  EXPECT_TRUE(anim->getRunningSequenceName().empty());
}

TEST_F(LayoutReaderTest, ARunningTimelineOutlivesTheReaderAndDiesWithItsRoot) {
  Screen* s = read(kScreen);
  ASSERT_NE(s, nullptr);
  scene->addChild(s);
  reader->getAnimationManager()->runAnimationsForSequenceNamed("loop");
  // Drops the reader while "loop" runs. The 40 frames that follow cover the callback at 0.5, so
  // the animation must not depend on the reader being alive.
  reader.reset();
  frames(40);
  EXPECT_GE(s->ticks, 1);
  // The tree held the screen, so s must not be used after this line. The next tick would be due
  // within the following frames, and its callback holds a pointer to the freed screen.
  s->removeFromParent();
  frames(40);  // no use of the freed screen (ASan would tell)
}
