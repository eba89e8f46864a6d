// Scroll views (drag, glide, bounce, limits, animated offsets) and table views (cell
// arithmetic, fill order, reuse, reload, touched cell).
#include <gtest/gtest.h>

#include <set>

#include "WidgetFixture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TableView.h"

using namespace engine;

// Drives scroll views and tables with simulated touches and frames and checks where the content
// ends up and which cells are alive. The offset is the container's position inside the view, so
// scrolling towards later content in a horizontal view makes x more negative. The table tests
// share one object as data source and delegate: it sets the cell count and size, counts the cells
// it had to create and records touched indices. A change to its count or size reaches a table
// through a reload.
class ScrollViewTest : public WidgetFixture {
 protected:
  void SetUp() override {
    // The base goes first, because the scene used below comes from the fixture.
    WidgetFixture::SetUp();
    view = ScrollView::create(Size(200, 100));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setContentSize(Size(1000, 100));
    view->setPosition(Vec2(100, 100));  // view covers 100..300 x 100..200
    scene->addChild(view);
    frames(1);
  }
  ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, LimitsFollowTheContentAndTheView) {
  // The lowest offset is view minus content, 200 - 1000 = -800, where the content's right edge
  // meets the view's. The heights are equal, so y has no room to move.
  EXPECT_EQ(view->minContainerOffset(), Vec2(-800, 0));
  EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
  view->setBounceable(false);
  struct Case { Vec2 asked, got; } cases[] = {
      {{-300, 0}, {-300, 0}}, {{50, 0}, {0, 0}}, {{-5000, 0}, {-800, 0}}};
  for (const auto& c : cases) {
    view->setContentOffset(c.asked);
    EXPECT_EQ(view->getContentOffset(), c.got);
  }
  // With bounce an offset is taken as it is (the spring is for drags).
  view->setBounceable(true);
  view->setContentOffset(Vec2(-900, 0));
  EXPECT_EQ(view->getContentOffset(), Vec2(-900, 0));
}

TEST_F(ScrollViewTest, ADragMovesTheContainerAlongItsDirectionOnly) {
  // The finger moves 100 left and 20 up. Only the x part may reach the container, so y is compared
  // exactly.
  drag({250, 150}, {150, 170}, 10);
  Vec2 o = view->getContentOffset();
  EXPECT_NEAR(o.x, -100, 0.5);
  EXPECT_EQ(o.y, 0);
  frames(120);  // the glide runs out
  EXPECT_LT(view->getContentOffset().x, -100);
  EXPECT_GE(view->getContentOffset().x, -800);
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(ScrollViewTest, ASmallWiggleIsNotADrag) {
  touches()->touchBegan(1, {200, 150});
  // Four points is within the slack that still counts as a tap.
  touches()->touchMoved(1, {204, 150});
  EXPECT_FALSE(view->isTouchMoved());
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  touches()->touchEnded(1, {204, 150});
}

TEST_F(ScrollViewTest, PullingPastTheStartSpringsBackWithBounceAndStopsWithout) {
  drag({150, 150}, {250, 150}, 5);
  // Asks only for more than half of the 100 points dragged, which leaves room for resistance past
  // the limit.
  EXPECT_GT(view->getContentOffset().x, 50);  // pulled past the start
  frames(60);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

  view->setBounceable(false);
  drag({150, 150}, {250, 150}, 5);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  frames(30);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreNotTaken) {
  // x = 50 is left of the view, which starts at 100. The second drag starts inside, so there only
  // the hidden state can refuse it.
  drag({50, 150}, {10, 150}, 5);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  view->setVisible(false);
  drag({250, 150}, {150, 150}, 5);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AnimatedOffsetsArriveAfterTheirDuration) {
  view->setContentOffset(Vec2(-400, 0), true);
  // Starting the animation moves nothing yet; the offset changes as frames run.
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  frames(2);
  float mid = view->getContentOffset().x;
  EXPECT_LT(mid, 0);
  EXPECT_GT(mid, -400);
  frames(20);
  EXPECT_EQ(view->getContentOffset(), Vec2(-400, 0));
  view->setContentOffsetInDuration(Vec2(-100, 0), 1.0f);
  frames(30);
  // Half of the one second has run: -400 + 300 * 0.5 = -250. The tolerance covers a frame or two.
  EXPECT_NEAR(view->getContentOffset().x, -250, 10);
  frames(40);
  EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
}

TEST_F(ScrollViewTest, ButtonsOnTheContentStillGetTheTouchesTheViewSees) {
  // A menu on the container, asked after the view (priority 1, not swallowing either).
  int pressed = 0;
  MenuItem* item = MenuItem::create([&](Ref*) { ++pressed; });
  item->setContentSize(Size(80, 80));
  item->setPosition(Vec2(100, 50));
  Menu* menu = Menu::create({item});
  menu->setPosition(Vec2(0, 0));
  menu->setTouchPriority(1);
  menu->setSwallowsTouches(false);
  view->getContainer()->addChild(menu);
  frames(1);
  tap({200, 150});  // the item's centre: view origin (100, 100) + (100, 50)
  EXPECT_EQ(pressed, 1);
  // The same press point as the tap, but now it moves, so the view scrolls even though the menu
  // also sees the touch.
  drag({200, 150}, {120, 150}, 8);
  EXPECT_LT(view->getContentOffset().x, -50);  // the view scrolled under the same finger
}

TEST_F(ScrollViewTest, TheDelegateHearsEveryMove) {
  struct D : ScrollViewDelegate {
    int n = 0;
    void scrollViewDidScroll(ScrollView*) override { ++n; }
  } d;
  view->setDelegate(&d);
  view->setContentOffset(Vec2(-10, 0));
  EXPECT_EQ(d.n, 1);
  drag({250, 150}, {200, 150}, 5);
  EXPECT_GE(d.n, 2);
  // The delegate lives on this test's stack and the view outlives it, so the pointer has to be
  // cleared before returning.
  view->setDelegate(nullptr);
}

namespace {

class Source : public TableViewDataSource, public TableViewDelegate {
 public:
  unsigned count = 10;
  Size cell{100, 100};
  int made = 0;
  std::vector<unsigned> touched;
  Size cellSizeForTable(TableView*) override { return cell; }
  unsigned numberOfCellsInTableView(TableView*) override { return count; }
  TableViewCell* tableCellAtIndex(TableView* t, unsigned) override {
    // Asks for a recycled cell first and creates one only when there is none, so made counts real
    // creations and not requests.
    TableViewCell* c = t->dequeueCell();
    if (!c) {
      c = TableViewCell::create();
      c->setContentSize(cell);
      ++made;
    }
    return c;
  }
  void tableCellTouched(TableView*, TableViewCell* c) override { touched.push_back(c->getIdx()); }
};

// Collects the indices of the cells now in the container, skipping other children. A set sorts
// them and merges duplicates, so comparing its size with a range also catches an index used twice.
std::set<unsigned> liveIndices(TableView* t) {
  std::set<unsigned> s;
  for (Node* n : t->getContainer()->getChildren())
    if (auto* c = dynamic_cast<TableViewCell*>(n)) s.insert(c->getIdx());
  return s;
}

}  // namespace

class TableViewTest : public WidgetFixture {
 protected:
  // Direction and fill order are set before the reload, which lays out the cells by them. The
  // frame afterwards lets the scene settle before touches or checks.
  TableView* make(ScrollView::Direction dir, Size viewSize, bool topDown) {
    TableView* t = TableView::create(&src, viewSize);
    t->setDirection(dir);
    if (topDown) t->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    t->setDelegate(&src);
    t->setPosition(Vec2(100, 100));
    scene->addChild(t);
    t->reloadData();
    frames(1);
    return t;
  }
  Source src;
};

TEST_F(TableViewTest, FilledFromTheTopCellZeroIsAtTheTop) {
  TableView* t = make(ScrollView::Direction::VERTICAL, Size(100, 250), true);
  EXPECT_EQ(t->getContentSize(), Size(100, 1000));
  // Ten cells of 100 make 1000, and filling from the top puts cell 0 at 1000 - 100 = 900. The
  // first offset, 250 - 1000 = -750, shows 750 to 1000: cells 0 and 1 whole and half of cell 2.
  EXPECT_EQ(t->offsetFromIndex(0), Vec2(0, 900));
  EXPECT_EQ(t->offsetFromIndex(9), Vec2(0, 0));
  EXPECT_EQ(t->getContentOffset(), Vec2(0, -750));  // the top shows first
  EXPECT_EQ(liveIndices(t), (std::set<unsigned>{0, 1, 2}));
  EXPECT_EQ(t->indexFromOffset(Vec2(50, 950)), 0);
  EXPECT_EQ(t->indexFromOffset(Vec2(50, 10)), 9);
  EXPECT_EQ(t->indexFromOffset(Vec2(50, 1001)), -1);
}

TEST_F(TableViewTest, BottomUpAndHorizontalTablesRunFromTheOrigin) {
  TableView* v = make(ScrollView::Direction::VERTICAL, Size(100, 250), false);
  EXPECT_EQ(v->offsetFromIndex(0), Vec2(0, 0));
  src.cell = Size(180, 245);
  src.count = 8;
  TableView* h = make(ScrollView::Direction::HORIZONTAL, Size(540, 245), false);
  EXPECT_EQ(h->getContentSize(), Size(1440, 245));
  EXPECT_EQ(h->offsetFromIndex(4), Vec2(720, 0));
  EXPECT_EQ(h->getContentOffset(), Vec2(0, 0));
  EXPECT_EQ(liveIndices(h), (std::set<unsigned>{0, 1, 2}));
  // Shows 540 to 1080, exactly cells 3 to 5. Cell 6 starts at 1080 and only touches the edge, so
  // it must not be alive. At -600 the view reaches 1140 and takes it in, while cell 3 still shows
  // from 600 to 720.
  h->setContentOffset(Vec2(-540, 0));
  EXPECT_EQ(liveIndices(h), (std::set<unsigned>{3, 4, 5}));
  h->setContentOffset(Vec2(-600, 0));
  EXPECT_EQ(liveIndices(h), (std::set<unsigned>{3, 4, 5, 6}));
}

TEST_F(TableViewTest, ScrollingReusesCellsInsteadOfMakingNewOnes) {
  src.count = 100;
  TableView* t = make(ScrollView::Direction::VERTICAL, Size(100, 250), true);
  int madeAtStart = src.made;
  // Starts at the top, 250 - 10000 = -9750, and moves one cell a step. Ninety steps without reuse
  // would create about ninety cells.
  for (int step = 0; step < 90; ++step) t->setContentOffset(Vec2(0, -9750 + 100.f * step));
  EXPECT_LE(src.made, madeAtStart + 2);
  unsigned first, last;
  ASSERT_TRUE(t->visibleRange(first, last));
  EXPECT_EQ(liveIndices(t).size(), last - first + 1);
  EXPECT_EQ(*liveIndices(t).begin(), first);
}

TEST_F(TableViewTest, ReloadAsksAgainAndRecyclesEveryCell) {
  TableView* t = make(ScrollView::Direction::VERTICAL, Size(100, 250), true);
  src.count = 2;
  t->reloadData();
  EXPECT_EQ(t->getContentSize(), Size(100, 200));
  // Fewer cells than the view holds: they sit at the top of the view.
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 50));
  EXPECT_EQ(liveIndices(t), (std::set<unsigned>{0, 1}));
  src.count = 0;
  t->reloadData();
  EXPECT_TRUE(liveIndices(t).empty());
  EXPECT_EQ(t->numberOfCells(), 0u);
}

TEST_F(TableViewTest, ATapReportsTheTouchedCellAndADragDoesNot) {
  make(ScrollView::Direction::VERTICAL, Size(100, 250), true);
  // The view spans y 100..350; cell 0 is its top 100 points.
  tap({150, 300});
  // y = 120 is 20 above the view's bottom, and 20 + 750 = 770 in the content. Counted from the top
  // at 1000 that is 230 down, inside cell 2.
  tap({150, 120});
  ASSERT_EQ(src.touched.size(), 2u);
  EXPECT_EQ(src.touched[0], 0u);
  EXPECT_EQ(src.touched[1], 2u);
  // Begins on cell 0 like the first tap, so only the movement can keep it from being reported.
  drag({150, 300}, {150, 200}, 5);
  EXPECT_EQ(src.touched.size(), 2u);
  tap({50, 300});  // outside the view
  EXPECT_EQ(src.touched.size(), 2u);
}
