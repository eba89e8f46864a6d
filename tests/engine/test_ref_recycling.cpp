// Freed small engine objects leave their memory for the next object of their size.
#include <gtest/gtest.h>

#include <thread>

#include "engine/actions/CardinalSpline.h"
#include "engine/base/Recycling.h"
#include "engine/base/Ref.h"
#include "engine/base/SpareVectors.h"
#include "engine/node/Node.h"

using namespace engine;

namespace {
struct Small : Ref {
  int value = 7;
  char pad[40] = {};
};
struct Large : Ref {
  char pad[4096] = {};
};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define SEABRISK_RECYCLES 0
#else
#define SEABRISK_RECYCLES 1
#endif

TEST(RefRecycling, AFreedBlockGoesToTheNextObjectOfItsSizeBuiltAfresh) {
  if (!SEABRISK_RECYCLES) GTEST_SKIP() << "the sanitizers see every object freed";
  auto* first = new Small;
  first->value = 99;
  first->pad[0] = 'x';
  void* where = first;
  size_t kept = Ref::recycledBlocks();
  first->release();
  EXPECT_EQ(Ref::recycledBlocks(), kept + 1);
  auto* second = new Small;
  EXPECT_EQ(static_cast<void*>(second), where);
  EXPECT_EQ(Ref::recycledBlocks(), kept);
  EXPECT_EQ(second->value, 7);
  EXPECT_EQ(second->pad[0], 0);
  EXPECT_EQ(second->getReferenceCount(), 1u);
  second->release();

  // Large objects use the heap as they are.
  kept = Ref::recycledBlocks();
  (new Large)->release();
  EXPECT_EQ(Ref::recycledBlocks(), kept);
}

TEST(RefRecycling, OnlyTheGameThreadKeepsBlocks) {
  if (!SEABRISK_RECYCLES) GTEST_SKIP() << "the sanitizers see every object freed";
  delete new Small;  // the first objects are made here, so this thread recycles
  Small* fromHere = new Small;
  size_t keptHere = Ref::recycledBlocks();
  size_t keptThere = 99;
  std::thread other([fromHere, &keptThere] {
    // Objects made and freed elsewhere, and one of ours freed there, go back to the heap, so
    // nothing stays behind when that thread ends.
    for (int i = 0; i < 10; ++i) (new Small)->release();
    fromHere->release();
    (new Node())->release();
    keptThere = Ref::recycledBlocks();
  });
  other.join();
  EXPECT_EQ(keptThere, 0u);
  EXPECT_EQ(Ref::recycledBlocks(), keptHere);
}

namespace {
struct Odd : Ref {
  char pad[700] = {};  // a size class of its own in this program
};
}  // namespace

// A list running dry is refilled with many blocks from one heap allocation, and a block of
// those freed on another thread comes back to the game thread (never to the heap).
TEST(RefRecycling, ADryListIsRefilledInBulkAndForeignFreesComeBack) {
  if (!SEABRISK_RECYCLES) GTEST_SKIP() << "the sanitizers see every object freed";
  std::vector<Odd*> made;
  bool refilledInBulk = false;
  for (int i = 0; i < 1000 && !refilledInBulk; ++i) {
    size_t before = Ref::recycledBlocks();
    made.push_back(new Odd);
    refilledInBulk = Ref::recycledBlocks() > before + 1;
  }
  EXPECT_TRUE(refilledInBulk);

  Odd* ours = new Odd;
  const void* where = ours;
  std::thread([ours] { ours->release(); }).join();
  bool back = false;
  for (int i = 0; i < 100000 && !back; ++i) {
    made.push_back(new Odd);
    back = made.back() == where;
  }
  EXPECT_TRUE(back);
  for (Odd* o : made) o->release();
}

// Containers on the same store: a node's children list, freed with the node, is the next
// list of its size, so nodes coming and going by the hundred cost no heap.
TEST(RefRecycling, ContainerBlocksShareTheStoreAndBigOnesUseTheHeap) {
  if (!SEABRISK_RECYCLES) GTEST_SKIP() << "the sanitizers see every object freed";
  const void* storage = nullptr;
  {
    Node::Children kids;
    kids.reserve(6);
    storage = kids.data();
  }
  size_t kept = Ref::recycledBlocks();
  std::vector<int, RecyclingAllocator<int>> same;
  same.reserve(12);  // 48 bytes: the same size class as six pointers
  EXPECT_EQ(static_cast<const void*>(same.data()), storage);
  EXPECT_EQ(Ref::recycledBlocks(), kept - 1);

  // A list past the largest class comes from the heap and is not kept.
  kept = Ref::recycledBlocks();
  {
    std::vector<char, RecyclingAllocator<char>> big(kRecycledMax + 1);
  }
  EXPECT_EQ(Ref::recycledBlocks(), kept);

  // What a plain copy of the children gives, in their order.
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  parent->addChild(a, 1);
  parent->addChild(b, 0);
  std::vector<Node*> plain(parent->getChildren());
  EXPECT_EQ(plain, (std::vector<Node*>{b, a}));
  AutoreleasePool::current().drain();
}

// Kept vectors: the best fit goes out emptied, the store never holds more than its cap.
TEST(SpareVectors, TheSmallestRoomyEnoughGoesOutEmptyAndTheStoreStaysCapped) {
  SpareVectors<int, 3> spares;
  std::vector<int> none;
  spares.take(none, 10);
  EXPECT_EQ(none.capacity(), 0u) << "nothing kept: nothing given";

  auto make = [](size_t cap) {
    std::vector<int> v;
    v.reserve(cap);
    v.push_back(42);
    return v;
  };
  for (size_t cap : {100u, 10u, 50u}) {
    std::vector<int> v = make(cap);
    spares.give(v);
    EXPECT_EQ(v.capacity(), 0u);
  }
  EXPECT_EQ(spares.kept(), 3u);
  std::vector<int> extra = make(5);
  spares.give(extra);  // full, and smaller than all kept: dropped
  EXPECT_EQ(spares.kept(), 3u);

  struct Case {
    size_t want, gotCapacity;
  };
  // 40 fits 50 best; then 60 fits only 100; then 500 fits none: the roomiest (10) goes.
  for (Case c : {Case{40, 50}, Case{60, 100}, Case{500, 10}}) {
    std::vector<int> v;
    spares.take(v, c.want);
    EXPECT_EQ(v.capacity(), c.gotCapacity) << c.want;
    EXPECT_TRUE(v.empty()) << "a kept vector comes back with nothing in it";
  }
  EXPECT_EQ(spares.kept(), 0u);
}

TEST(SpareVectors, ASplineGoneLeavesItsPointsToTheNextOneAndOnlyItsOwnPointsShow) {
  std::vector<Vec2> first(300, Vec2(1, 2)), second(200, Vec2(5, 6));
  const void* storage = nullptr;
  {
    RefPtr<CardinalSplineTo> a(CardinalSplineTo::create(1.0f, first, 0));
    storage = a->getPoints().data();
  }
  AutoreleasePool::current().drain();  // the spline is freed here
  {
    RefPtr<CardinalSplineTo> b(CardinalSplineTo::create(1.0f, second, 0));
    EXPECT_EQ(static_cast<const void*>(b->getPoints().data()), storage);
    EXPECT_EQ(b->getPoints(), second);
  }
  AutoreleasePool::current().drain();
}
