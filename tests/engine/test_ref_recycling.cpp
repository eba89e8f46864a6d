// Freed small engine objects leave their memory for the next object of their size.
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/Recycling.h"
#include "engine/base/Ref.h"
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
}
