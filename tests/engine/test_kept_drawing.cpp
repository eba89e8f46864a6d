// What a node keeps between frames for drawing (a sprite's quad, a node's transform) must
// follow every change that affects it: a node drawn once and then changed shows exactly what
// a node given the same state and never drawn shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "common/CountingRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

using namespace engine;

namespace {

// Keeps the quads it is handed.
class QuadTap : public CountingRenderer {
 public:
  void drawQuads(Texture2D* tex, const Quad* q, int count, BlendMode b) override {
    // Copies the quads by value before passing the call on, so a test can still compare them once
    // the draw is over. They pile up across draws until the test clears the vector.
    quads.insert(quads.end(), q, q + count);
    CountingRenderer::drawQuads(tex, q, count, b);
  }
  std::vector<Quad> quads;
};

// Exact float comparison, with no tolerance: a kept quad has to hold the very numbers a newly
// computed one holds, so being merely close counts as a failure.
bool same(const V2F_C4B_T2F& a, const V2F_C4B_T2F& b) {
  return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.color == b.color && a.u == b.u && a.v == b.v;
}
bool same(const Quad& a, const Quad& b) {
  return same(a.bl, b.bl) && same(a.br, b.br) && same(a.tl, b.tl) && same(a.tr, b.tr);
}
std::string show(const Quad& q) {
  std::string s;
  for (const V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr})
    s += "(" + std::to_string(v->pos.x) + "," + std::to_string(v->pos.y) + " uv " + std::to_string(v->u) + "," +
         std::to_string(v->v) + " rgba " + std::to_string(v->color.r) + "," + std::to_string(v->color.g) + "," +
         std::to_string(v->color.b) + "," + std::to_string(v->color.a) + ") ";
  return s;
}

class KeptDrawing : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sheet = Texture2D::create("kept-sheet", 256, 128);
    other = Texture2D::create("kept-other", 64, 64);
    // The two frames share a sheet but differ in rectangle, rotation flag, offset and size, so a
    // swap that refreshed just some of what a frame brings would leave a visible mismatch.
    fin = SpriteFrame::createWithTexture(sheet.get(), Rect(2, 4, 40, 20), false, Vec2(1, -2), Size(46, 26));
    tail = SpriteFrame::createWithTexture(sheet.get(), Rect(60, 8, 30, 50), true, Vec2(-3, 0), Size(52, 34));
  }

  // A parent with a sprite showing the fin, the way a fish layer holds its fish.
  struct Pair {
    Node* parent;
    Sprite* sprite;
  };
  Pair make() {
    Node* parent = Node::create();
    // Both cascades are switched on so that the parent's colour and opacity reach the sprite's
    // quad. Without them the two rows that change the parent would alter nothing and fail the
    // check that a change shows.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    Sprite* s = Sprite::createWithSpriteFrame(fin.get());
    s->setPosition(Vec2(100, 60));
    parent->addChild(s);
    scene->addChild(parent);
    return {parent, s};
  }

  RefPtr<Texture2D> sheet, other;
  RefPtr<SpriteFrame> fin, tail;
};

TEST_F(KeptDrawing, ASpriteDrawnThenChangedShowsWhatAFreshOneShows) {
  struct Change {
    const char* what;
    std::function<void(Pair&)> apply;
  };
  // Each row is applied once to a drawn pair and once to a fresh one, so it must give the same
  // state when run twice. The parent rows never touch the sprite itself; the texture size row
  // changes the shared sheet and ignores the pair.
  const std::vector<Change> changes = {
      {"frame", [&](Pair& p) { p.sprite->setDisplayFrame(tail.get()); }},
      {"flip x", [](Pair& p) { p.sprite->setFlipX(true); }},
      {"flip y", [](Pair& p) { p.sprite->setFlipY(true); }},
      {"texture", [&](Pair& p) { p.sprite->setTexture(other.get()); }},
      {"texture rect", [](Pair& p) { p.sprite->setTextureRect(Rect(10, 12, 16, 8), true, Size(20, 30)); }},
      {"content size", [](Pair& p) { p.sprite->setContentSize(Size(80, 40)); }},
      {"texture size", [&](Pair& p) { sheet->setPixelSize(512, 64); (void)p; }},
      {"colour", [](Pair& p) { p.sprite->setColor(Color3B(200, 10, 90)); }},
      {"opacity", [](Pair& p) { p.sprite->setOpacity(77); }},
      {"parent's colour", [](Pair& p) { p.parent->setColor(Color3B(10, 250, 128)); }},
      {"parent's opacity", [](Pair& p) { p.parent->setOpacity(130); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // The sheet outlives the iteration and the texture size row leaves it at 512 by 64, so its
    // size is put back before the next pair is built.
    sheet->setPixelSize(256, 128);
    Pair drawn = make();
    // Reading the quad and then visiting the scene gives the sprite every chance to keep its
    // drawing data before the change arrives.
    const Quad before = drawn.sprite->localQuad();
    QuadTap tap;
    scene->visit(&tap, AffineTransform());
    c.apply(drawn);
    // Built after the change was applied to the first pair and not read or drawn until the change
    // is applied here too, so its quad cannot come from an earlier state.
    Pair fresh = make();
    c.apply(fresh);
    const Quad want = fresh.sprite->localQuad();
    // Guards the comparison below: a change without visible effect would let a stale quad pass as
    // correct.
    EXPECT_FALSE(same(before, want)) << "the change shows nothing: " << show(want);
    EXPECT_TRUE(same(drawn.sprite->localQuad(), want)) << show(drawn.sprite->localQuad()) << "\nwant " << show(want);

    // and what is drawn is that quad moved by the node's transform
    tap.quads.clear();
    // Visits the sprite alone, not the scene, which also holds the fresh pair. That is why exactly
    // one quad is expected and why the sprite's own transform is enough to predict it.
    drawn.sprite->visit(&tap, AffineTransform());
    ASSERT_EQ(tap.quads.size(), 1u);
    const AffineTransform t = drawn.sprite->nodeToParentTransform();
    Quad moved = want;
    // Just the corner positions go through the transform; colours and texture coordinates must
    // arrive at the renderer as they are in the local quad.
    for (V2F_C4B_T2F* v : {&moved.bl, &moved.br, &moved.tl, &moved.tr}) v->pos = t.apply(v->pos);
    EXPECT_TRUE(same(tap.quads[0], moved)) << show(tap.quads[0]) << "\nwant " << show(moved);
    // Takes both pairs off, so the next row's scene visit draws its own sprite and no leftovers.
    scene->removeAllChildren();
  }
}

bool same(const AffineTransform& a, const AffineTransform& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
std::string show(const AffineTransform& t) {
  return std::to_string(t.a) + " " + std::to_string(t.b) + " " + std::to_string(t.c) + " " + std::to_string(t.d) +
         " " + std::to_string(t.tx) + " " + std::to_string(t.ty);
}

// Each step changes the node that was read after the step before; a node given all the steps
// at once and read only at the end must agree after every step.
TEST_F(KeptDrawing, ANodeReadThenChangedHasTheTransformOfAFreshOne) {
  struct Step {
    const char* what;
    std::function<void(Node*)> apply;
  };
  // The steps build on one another, so their order matters: the size step shows because the anchor
  // is no longer zero, and the second move happens under a rotation. The late steps undo skew,
  // rotation and scale, which covers the way back to a plain transform as well.
  const std::vector<Step> steps = {
      {"move", [](Node* n) { n->setPosition(Vec2(30, -12)); }},
      {"turn", [](Node* n) { n->setRotation(33); }},
      {"move while turned", [](Node* n) { n->setPosition(Vec2(31.5f, 8)); }},
      {"scale", [](Node* n) { n->setScale(1.75f); }},
      {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.2f, 0.9f)); }},
      {"size", [](Node* n) { n->setContentSize(Size(50, 20)); }},
      {"scale x", [](Node* n) { n->setScaleX(-1); }},
      {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
      {"turn x", [](Node* n) { n->setRotationX(90); }},
      {"turn y", [](Node* n) { n->setRotationY(270); }},
      {"skew x", [](Node* n) { n->setSkewX(12); }},
      {"skew y", [](Node* n) { n->setSkewY(-7); }},
      {"anchor ignored", [](Node* n) { n->ignoreAnchorPointForPosition(true); }},
      {"move again", [](Node* n) { n->setPosition(Vec2(-4, 100)); }},
      {"straighten", [](Node* n) {
         n->setSkewX(0);
         n->setSkewY(0);
         n->setRotation(0);
       }},
      {"move straight", [](Node* n) { n->setPosition(Vec2(7, 7)); }},
      {"unit scale", [](Node* n) { n->setScale(1); }},
  };
  Node* read = Node::create();
  read->setContentSize(Size(40, 30));
  read->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Read before the first step, so that even the first change meets a transform that was already
  // computed.
  AffineTransform previous = read->nodeToParentTransform();
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].what);
    steps[i].apply(read);
    Node* fresh = Node::create();
    fresh->setContentSize(Size(40, 30));
    fresh->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Replays steps 0 to i with no read in between. For i = 2 the fresh node is moved, turned and
    // moved again, and its transform is then computed once.
    for (size_t k = 0; k <= i; ++k) steps[k].apply(fresh);
    const AffineTransform want = fresh->nodeToParentTransform();
    EXPECT_FALSE(same(previous, want)) << "the step changes nothing: " << show(want);
    // This read is also part of the set-up: it leaves the node with an up-to-date transform that
    // the next step has to make stale.
    EXPECT_TRUE(same(read->nodeToParentTransform(), want)) << show(read->nodeToParentTransform()) << "\nwant "
                                                           << show(want);
    previous = want;
  }
}

}  // namespace
