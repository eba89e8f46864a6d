// Scene graph: order of children, the life cycle, transforms, colour cascade, lifetimes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/node/Layer.h"

using namespace engine;

namespace {
// Builds small node trees and checks what the engine reports back: child order, callback order,
// reference counts, transforms, inherited colour and visit order. Probe nodes do the watching: one
// kind writes its callbacks to the log this pointer names, another counts its live instances, and
// a third notes its visits. The fixture points the log at its own vector before each test body, so
// a logging node needs that set-up first. New nodes are held by the frame's pool, so running a
// frame is what separates nodes that something retains from orphans.
std::vector<std::string>* g_log = nullptr;

// Each override logs before it calls the base. The base passes the call on to the children, so a
// parent's entry comes before those of its subtree; calling the base first would turn the expected
// enter order round.
struct Tracked : Node {
  std::string name;
  void onEnter() override {
    g_log->push_back(name + ".enter");
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    g_log->push_back(name + ".finish");
    Node::onEnterTransitionDidFinish();
  }
  void onExit() override {
    g_log->push_back(name + ".exit");
    Node::onExit();
  }
  void cleanup() override {
    g_log->push_back(name + ".cleanup");
    Node::cleanup();
  }
};
// The name is set after init, so it must be in place before the node joins a running parent, or
// the entries would start with a bare dot. The caller gets a pointer it does not own.
Tracked* tracked(const std::string& name) {
  Tracked* t = createAndInit<Tracked>();
  t->name = name;
  return t;
}

struct Counted : Node {
  // Shared by all instances and not reset between tests, so a test that counts sets it to 0 before
  // making its first node.
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};
int Counted::alive = 0;

// Compares each axis with a tolerance of 0.001, because rotations go through float sines and
// cosines and rarely land on whole numbers. The label tells which axis failed.
void expectNear(const Vec2& a, const Vec2& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << "x";
  EXPECT_NEAR(a.y, b.y, 1e-3) << "y";
}
}  // namespace

class NodeTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Googletest builds a new fixture object for each test, so the pointer has to be set again to
    // this object's log; the earlier one is gone.
    g_log = &log;
  }
  std::vector<std::string> log;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
  Node* p = Node::create();
  const char* names[] = {"a", "b", "c", "d", "e"};
  // Sorting by z with ties in order of arrival gives b and e at -1, a and c at 0, then d at 2.
  // Tags run from 10 to 14 in the same index order, so tag 12 is c.
  int zs[] = {0, -1, 0, 2, -1};
  std::vector<Node*> made;
  for (int i = 0; i < 5; ++i) {
    Node* c = Node::create();
    c->setName(names[i]);
    p->addChild(c, zs[i], 10 + i);
    made.push_back(c);
  }
  auto order = [&] {
    std::string s;
    for (Node* c : p->getChildren()) s += c->getName();
    return s;
  };
  EXPECT_EQ(order(), "beacd");
  made[0]->setZOrder(2);  // re-ordered children go after their new equals
  EXPECT_EQ(order(), "becda");
  // d drops from 2 to -1 and lands behind b and e, which already hold that z. This is the same
  // rule as for setZOrder, reached through the parent.
  p->reorderChild(made[3], -1);
  EXPECT_EQ(order(), "bedca");
  EXPECT_EQ(p->getChildByTag(12), made[2]);
  EXPECT_EQ(p->getChildByTag(99), nullptr);
  EXPECT_EQ(p->getChildrenCount(), 5u);
  p->removeChildByTag(12);
  EXPECT_EQ(order(), "beda");
}

TEST_F(NodeTest, LifeCycleCallbacksRunInOrderForASubtree) {
  Tracked* a = tracked("a");
  Tracked* b = tracked("b");
  Tracked* c = tracked("c");
  a->addChild(b);
  b->addChild(c);
  // The subtree is joined before it has a running ancestor, so the callbacks must wait until a is
  // added to the running scene.
  EXPECT_TRUE(log.empty()) << "nothing happens off stage";
  scene->addChild(a);
  EXPECT_TRUE(a->isRunning() && b->isRunning() && c->isRunning());
  // The whole subtree enters before any node gets its finish call, so a finish handler can count
  // on its descendants running already.
  EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter", "c.enter", "a.finish", "b.finish", "c.finish"}));
  log.clear();
  // Passing false leaves out the cleanup calls, so just the exits are logged. The pool still holds
  // a after the scene lets go, which keeps c valid for the check below.
  a->removeFromParentAndCleanup(false);
  EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.exit", "c.exit"}));
  EXPECT_FALSE(c->isRunning());
  log.clear();
  Tracked* d = tracked("d");
  scene->addChild(d);
  // Drops d's enter and finish entries, so the next check sees the removal alone. There the
  // default removal cleans up too, after the exit.
  log.clear();
  d->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"d.exit", "d.cleanup"}));
}

TEST_F(NodeTest, RemovingTwiceOrFromTheWrongParentIsHarmless) {
  Node* p = Node::create();
  Node* q = Node::create();
  Node* c = Node::create();
  scene->addChild(p);
  p->addChild(c);
  q->removeChild(c);  // not its parent
  EXPECT_EQ(c->getParent(), p);
  // Our own hold makes the count readable after the removals. It goes from 3 (pool, parent, ours)
  // to 2 on the first removal and must stay there through the two repeats; a second release by the
  // parent would show as 1.
  c->retain();
  p->removeChild(c);
  p->removeChild(c);
  c->removeFromParent();
  EXPECT_EQ(c->getParent(), nullptr);
  EXPECT_EQ(c->getReferenceCount(), 2u) << "ours and the frame's pool: the parent let go once";
  p->addChild(p);  // a node cannot hold itself
  p->addChild(nullptr);
  EXPECT_EQ(p->getChildrenCount(), 0u);
  // Gives back the retain above; the pool's hold then ends with the frame.
  c->release();
}

TEST_F(NodeTest, AutoreleasedNodesLiveUntilTheFrameEndsUnlessKept) {
  Counted::alive = 0;
  Node* kept = createAndInit<Counted>();
  // Nobody keeps this one, so the pool is its sole holder. It still counts as alive until the
  // frame below drains the pool.
  createAndInit<Counted>();
  scene->addChild(kept);
  EXPECT_EQ(Counted::alive, 2);
  frames(1);
  EXPECT_EQ(Counted::alive, 1) << "the pool drain frees the orphan";
  // After the drain the scene was the last holder, so removal destroys the node at once and kept
  // must not be used again.
  kept->removeFromParent();
  EXPECT_EQ(Counted::alive, 0);
  {
    // RefPtr takes a hold of its own, which carries the node through the drain; leaving the block
    // drops it and destroys the node without another frame.
    RefPtr<Node> held(createAndInit<Counted>());
    frames(1);
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(NodeTest, ActionsKeepTheirTargetAliveAndCleanupReleasesIt) {
  Counted::alive = 0;
  Node* n = createAndInit<Counted>();
  scene->addChild(n);
  n->runAction(MoveBy::create(1, Vec2(10, 0)));
  n->removeFromParentAndCleanup(false);  // actions stay, paused
  // Drains the pool after the scene has let go. What still holds n is its paused action, so n
  // stays valid for the next calls.
  frames(2);
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(n->numberOfRunningActions(), 1u);
  // Ends the last hold on n, which is destroyed during this call; n dangles from here on.
  n->stopAllActions();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(NodeTest, TransformsFollowPositionAnchorScaleAndClockwiseRotation) {
  Node* n = Node::create();
  n->setContentSize(Size(100, 50));
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setPosition(400, 240);
  // The anchor is half of 100 by 50, so node point (50, 25) sits exactly on the position. The
  // origin lies 50 left and 25 below it, at (350, 215).
  expectNear(n->convertToWorldSpace(Vec2(50, 25)), Vec2(400, 240));
  expectNear(n->convertToWorldSpace(Vec2(0, 0)), Vec2(350, 215));
  n->setRotation(90);  // clockwise: the node's +x now points down
  expectNear(n->convertToWorldSpace(Vec2(100, 25)), Vec2(400, 190));
  n->setRotation(0);
  n->setScale(2, 3);
  // The corner is (50, 25) from the anchor; scaled by 2 and 3 that is (100, 75), giving (500,
  // 315). The box likewise starts at 400 - 100 = 300 and is 50 * 3 = 150 tall.
  expectNear(n->convertToWorldSpace(Vec2(100, 50)), Vec2(500, 315));
  Rect bb = n->boundingBox();
  EXPECT_NEAR(bb.getMinX(), 300, 1e-3);
  EXPECT_NEAR(bb.size.height, 150, 1e-3);
  // nesting: world of child = child in parent in world
  Node* child = Node::create();
  child->setPosition(10, 0);
  n->addChild(child);
  expectNear(child->convertToWorldSpace(Vec2()), n->convertToWorldSpace(Vec2(10, 0)));
  // Going to world space and back must cancel out through the parent's uneven scale as well as the
  // child's own offset.
  expectNear(child->convertToNodeSpace(child->convertToWorldSpace(Vec2(3, 4))), Vec2(3, 4));
  // layers place their corner at the position whatever the anchor
  Layer* layer = Layer::create();
  layer->setPosition(10, 20);
  expectNear(layer->convertToWorldSpace(Vec2()), Vec2(10, 20));
  EXPECT_EQ(layer->getContentSize(), director->getWinSize());
}

// Each axis turns on its own; the two together are the plain rotation.
TEST_F(NodeTest, RotationPerAxisTurnsOneAxisEachAndTogetherMatchesRotation) {
  Node* n = Node::create();
  n->setContentSize(Size(100, 50));
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setPosition(400, 240);
  struct Case {
    float x, y;
    Vec2 rightEdge;  // world of the node point (100, 25): the x axis's end
    Vec2 topEdge;    // world of (50, 50): the y axis's end
  };
  // With y up, the right edge is (50, 0) from the anchor and the top edge (0, 25). The X angle
  // turns the y axis and the Y angle the x axis: X = 90 alone takes (0, 25) to (25, 0), so the top
  // edge moves to (425, 240) while the right edge stays.
  const Case cases[] = {
      {0, 0, {450, 240}, {400, 265}},
      {90, 90, {400, 190}, {425, 240}},    // the plain quarter turn clockwise
      {90, 0, {450, 240}, {425, 240}},     // only the y axis turns
      {0, 90, {400, 190}, {400, 265}},     // only the x axis turns
      {90, 270, {400, 290}, {425, 240}},   // the mirror across the diagonal: x -> up, y -> right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    n->setRotationX(c.x);
    n->setRotationY(c.y);
    expectNear(n->convertToWorldSpace(Vec2(100, 25)), c.rightEdge);
    expectNear(n->convertToWorldSpace(Vec2(50, 50)), c.topEdge);
  }
  n->setRotation(37);
  EXPECT_FLOAT_EQ(n->getRotationX(), 37);
  EXPECT_FLOAT_EQ(n->getRotationY(), 37);
  EXPECT_FLOAT_EQ(n->getRotation(), 37);
  const AffineTransform both = n->nodeToParentTransform();
  // Moves off 37 and back, so that the second call is a real change and the transform has to be
  // worked out through the single-axis setter.
  n->setRotationX(37.0001f);
  n->setRotationX(37);  // the same angles by the two axes' setters give the same transform
  const AffineTransform split = n->nodeToParentTransform();
  EXPECT_NEAR(both.a, split.a, 1e-6);
  EXPECT_NEAR(both.b, split.b, 1e-6);
  EXPECT_NEAR(both.c, split.c, 1e-6);
  EXPECT_NEAR(both.d, split.d, 1e-6);
  // a mirrored node's box is the turned rectangle: 50 wide, 100 tall
  n->setRotationX(90);
  n->setRotationY(270);
  Rect bb = n->boundingBox();
  EXPECT_NEAR(bb.size.width, 50, 1e-3);
  EXPECT_NEAR(bb.size.height, 100, 1e-3);
}

// A node keeps its transform between changes; every setter, in any order and back to earlier
// values, must still give the transform a fresh node with the same values has.
TEST_F(NodeTest, AKeptTransformFollowsEveryChangeInAnyOrder) {
  struct Values {
    Vec2 pos, anchor;
    Size size;
    // Mirrors what the kept node should hold. The starting values must match a new node's
    // defaults, since fields no step has touched yet are also copied to the fresh node.
    float sx = 1, sy = 1, rx = 0, ry = 0, kx = 0, ky = 0;
  } v;
  struct Step {
    const char* what;
    // Sets the node and records the same value in one expression, so the two cannot drift apart.
    std::function<void(Node*, Values&)> apply;
  };
  // Steps build on each other, so their order matters. "Both to the y axis's" starts from X 75 and
  // Y 30 and sets 30: a setter that compared just one axis would take it for no change. "Scale
  // back to even" does the same with x 0.5 and y 2.
  const Step steps[] = {
      {"size", [](Node* n, Values& x) { n->setContentSize(x.size = Size(80, 40)); }},
      {"position", [](Node* n, Values& x) { n->setPosition(x.pos = Vec2(100, 60)); }},
      {"rotation", [](Node* n, Values& x) { n->setRotation(x.rx = x.ry = 30); }},
      {"move while turned", [](Node* n, Values& x) { n->setPosition(x.pos = Vec2(120, 60)); }},
      {"the same position", [](Node* n, Values& x) { n->setPosition(x.pos); }},
      {"anchor", [](Node* n, Values& x) { n->setAnchorPoint(x.anchor = Vec2(0.5f, 0.25f)); }},
      {"no rotation", [](Node* n, Values& x) { n->setRotation(x.rx = x.ry = 0); }},
      {"the earlier rotation", [](Node* n, Values& x) { n->setRotation(x.rx = x.ry = 30); }},
      {"x axis only", [](Node* n, Values& x) { n->setRotationX(x.rx = 75); }},
      {"both to the y axis's", [](Node* n, Values& x) { n->setRotation(x.rx = x.ry = 30); }},
      {"y axis only", [](Node* n, Values& x) { n->setRotationY(x.ry = -45); }},
      {"scale", [](Node* n, Values& x) { n->setScale(x.sx = x.sy = 1.5f); }},
      {"scale x", [](Node* n, Values& x) { n->setScaleX(x.sx = 0.5f); }},
      {"scale y", [](Node* n, Values& x) { n->setScaleY(x.sy = 2); }},
      {"scale back to even", [](Node* n, Values& x) { n->setScale(x.sx = x.sy = 2); }},
      {"skew", [](Node* n, Values& x) { n->setSkewX(x.kx = 10), n->setSkewY(x.ky = -5); }},
      {"size again", [](Node* n, Values& x) { n->setContentSize(x.size = Size(20, 90)); }},
  };
  Node* kept = Node::create();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply(kept, v);
    Node* fresh = Node::create();
    fresh->setContentSize(v.size);
    fresh->setAnchorPoint(v.anchor);
    fresh->setPosition(v.pos);
    fresh->setScale(v.sx, v.sy);
    fresh->setRotationX(v.rx);
    fresh->setRotationY(v.ry);
    fresh->setSkewX(v.kx);
    fresh->setSkewY(v.ky);
    // Reading the kept transform after each step also makes sure a computed one is in place before
    // the next change, which then has something stale to replace.
    const AffineTransform a = kept->nodeToParentTransform(), b = fresh->nodeToParentTransform();
    EXPECT_FLOAT_EQ(a.a, b.a);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.c, b.c);
    EXPECT_FLOAT_EQ(a.d, b.d);
    EXPECT_FLOAT_EQ(a.tx, b.tx);
    EXPECT_FLOAT_EQ(a.ty, b.ty);
  }
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
  Node* p = Node::create();
  Node* c = Node::create();
  Node* g = Node::create();
  p->addChild(c);
  c->addChild(g);
  p->setOpacity(128);
  EXPECT_EQ(c->getDisplayedOpacity(), 255);
  p->setCascadeOpacityEnabled(true);
  // Displayed opacity is the node's own times the parent's displayed one over 255: 255 * 128 / 255
  // = 128. Further down, 128 * 128 / 255 gives 64 for the grandchild. A node's own value is left
  // as it was set.
  EXPECT_EQ(c->getDisplayedOpacity(), 128);
  EXPECT_EQ(c->getOpacity(), 255);
  EXPECT_EQ(g->getDisplayedOpacity(), 255) << "the child does not cascade";
  c->setCascadeOpacityEnabled(true);
  c->setOpacity(128);
  EXPECT_EQ(g->getDisplayedOpacity(), 64);
  p->setCascadeColorEnabled(true);
  p->setColor(Color3B(255, 0, 128));
  EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
  EXPECT_EQ(c->getColor(), Color3B::white());
  Node* late = Node::create();
  // Joining a cascading parent must update the child right away, with no later setter call to
  // trigger it.
  p->addChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, VisitWithoutRendererWalksVisibleNodesBackThenFront) {
  std::vector<std::string> order;
  struct Drawn : Node {
    std::vector<std::string>* out;
    std::string name;
    AffineTransform seen;
    void visit(Renderer* r, const AffineTransform& t) override {
      // Visibility is tested here because visit may be called on a hidden node too; the log should
      // list those that would show.
      if (isVisible()) out->push_back(name);
      Node::visit(r, t);
    }
  };
  auto make = [&](const char* name) {
    Drawn* d = createAndInit<Drawn>();
    d->out = &order;
    d->name = name;
    return d;
  };
  Drawn* root = make("root");
  root->addChild(make("front"), 1);
  root->addChild(make("back"), -1);
  Drawn* hidden = make("hidden");
  // This child is itself visible, so its absence from the log shows that a hidden parent stops the
  // walk.
  hidden->addChild(make("under-hidden"));
  hidden->setVisible(false);
  root->addChild(hidden);
  // The front child was added before the back one, so the expected order comes from z and not from
  // arrival.
  root->visit(nullptr, AffineTransform::identity());
  EXPECT_EQ(order, (std::vector<std::string>{"root", "back", "front"}));
}
