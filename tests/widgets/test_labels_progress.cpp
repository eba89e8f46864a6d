// Labels (no re-rasterisation of unchanged text, box sizes, glyph-sheet cells), progress
// timers (radial and bar shapes, driven by ProgressTo) and the slider.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Slider.h"

using namespace engine;

// Drives the text labels, progress timers and slider on the widget fixture and checks the values
// they report. The label tests set a property, read the size, ask for the texture and compare
// rasterise counters, so the order of those calls matters. The timer tests compare the outline
// from shape() in unit coordinates, y up and centre (0.5, 0.5), and one lets an action move the
// percentage. The slider tests send touches or values to a slider built in SetUp and count its
// callbacks.
class LabelTest : public WidgetFixture {};

// A label's pixels are made when it is drawn (or its texture asked for), once per change:
// getTexture() stands for the draw here.
TEST_F(LabelTest, UnchangedTextIsNeverRasterisedAgain) {
  LabelTTF* l = LabelTTF::create("12345", "Helvetica", 20);
  ASSERT_NE(l, nullptr);
  Size first = l->getContentSize();
  EXPECT_GT(first.width, 30);
  EXPECT_GT(first.height, 18);
  EXPECT_EQ(l->getRasterizeCount(), 0) << "measured, not yet drawn";
  ASSERT_NE(l->getTexture(), nullptr);
  EXPECT_EQ(l->getRasterizeCount(), 1);
  EXPECT_EQ(Size(float(l->getTexture()->getPixelsWide()), float(l->getTexture()->getPixelsHigh())), first)
      << "the measured size is the picture's";
  // Two counters are watched, the label's own and the rasteriser's shared one, so a render that
  // bypassed the label's count would still show. Setting equal values must not mark the picture
  // stale, and a new colour or opacity must not redraw the glyphs.
  uint64_t global = TextRasterizer::renderCount();
  l->setString("12345");
  l->setColor(Color3B(255, 0, 0));
  l->setOpacity(100);
  l->setFontSize(20);
  l->setFontName("Helvetica");
  l->getTexture();
  EXPECT_EQ(l->getRasterizeCount(), 1);
  EXPECT_EQ(TextRasterizer::renderCount(), global);
  l->setString("123456");
  // The new width must be there before the texture is asked for.
  EXPECT_GT(l->getContentSize().width, first.width);
  l->getTexture();
  EXPECT_EQ(l->getRasterizeCount(), 2);
  l->setFontSize(30);
  EXPECT_GT(l->getContentSize().height, first.height);
  l->getTexture();
  EXPECT_EQ(l->getRasterizeCount(), 3);
  // Many changes between two draws are one rasterisation; a label never drawn makes none.
  for (int i = 0; i < 10; ++i) l->setString(std::to_string(i * 7919));
  // The ten strings leave one pending change, so the count goes from 3 to 4, not to 13.
  l->getTexture();
  EXPECT_EQ(l->getRasterizeCount(), 4);
  // Read afresh because the first label's draws above have moved the shared counter.
  global = TextRasterizer::renderCount();
  LabelTTF* undrawn = LabelTTF::create("金币 100", "Helvetica", 20);
  for (int i = 0; i < 10; ++i) undrawn->setString(std::to_string(i * 31));
  EXPECT_GT(undrawn->getContentSize().width, 0);
  EXPECT_EQ(TextRasterizer::renderCount(), global);
}

// Measuring gives the size rasterising gives, and rasterising by the measured layout the same
// pixels, for boxes, outlines, wrapping and an empty text.
TEST_F(LabelTest, TheMeasuredSizeIsTheRasterisedOne) {
  struct Case {
    const char* text;
    float size, boxW, boxH, outline;
  };
  const Case cases[] = {
      {"12345", 20, 0, 0, 0},          {"游戏中捕获鱼会掉落金币。", 18, 120, 0, 0},
      {"two\nlines", 16, 0, 0, 0},     {"outlined", 24, 0, 0, 2},
      {"", 20, 0, 0, 0},               {"", 20, 80, 40, 0},
      {"a long line that wraps at the box", 14, 90, 30, 1},
  };
  for (const Case& c : cases) {
    TextStyle st;
    st.fontSize = c.size;
    st.dimensions = Size(c.boxW, c.boxH);
    st.outline = c.outline;
    const std::string text = c.text;
    TextLayout laid;
    ASSERT_TRUE(TextRasterizer::measure(text, st, laid)) << c.text;
    TextBitmap fresh, again;
    ASSERT_TRUE(TextRasterizer::render(text, st, fresh));
    // Drawn from the layout measured above, where the call before lays the text out itself. A
    // layout fits one text and style, so the loop makes a new one for each case.
    ASSERT_TRUE(TextRasterizer::render(text, st, &laid, again));
    EXPECT_EQ(laid.W, fresh.width) << c.text;
    EXPECT_EQ(laid.H, fresh.height) << c.text;
    EXPECT_EQ(again.width, fresh.width) << c.text;
    EXPECT_EQ(again.lineCount, fresh.lineCount) << c.text;
    EXPECT_TRUE(again.rgba == fresh.rgba) << c.text << ": the kept layout draws the same pixels";
  }
}

TEST_F(LabelTest, ABoxGivesTheLabelItsSizeAndEmptyTextHasNoTexture) {
  LabelTTF* l = LabelTTF::create("游戏中捕获鱼会掉落金币。", "Helvetica", 20, Size(500, 200), TextHAlignment::CENTER);
  // Twelve glyphs at size 20 fill about half the width, yet the label reports the whole box.
  EXPECT_EQ(l->getContentSize(), Size(500, 200));
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
  LabelTTF* e = LabelTTF::create("", "Helvetica", 28);
  EXPECT_EQ(e->getContentSize().width, 0);
  EXPECT_EQ(e->getTexture(), nullptr);
  e->setString("x");
  EXPECT_NE(e->getTexture(), nullptr);
}

TEST_F(LabelTest, CharacterMapCellsFollowTheSheet) {
  // A 52 by 40 sheet of 13 by 20 cells: 4 columns, 2 rows, first glyph '0'.
  Texture2D* sheet = Texture2D::create("digits", 52, 40);
  LabelAtlas* l = LabelAtlas::create("", "", 13, 20, '0');
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->initWithString("1000", sheet, 13, 20, '0'));
  EXPECT_EQ(l->getContentSize(), Size(52, 20));
  // The cell index is the character minus '0', split by the 4 columns: '5' gives column 5 % 4 = 1,
  // row 5 / 4 = 1. The sheet holds indices 0 to 7, so '8' is just past the end and '/' just before
  // the start.
  struct Case { char ch; bool has; int col, row; } cases[] = {
      {'0', true, 0, 0}, {'3', true, 3, 0}, {'5', true, 1, 1}, {'7', true, 3, 1},
      {'8', false, 0, 0}, {'/', false, 0, 0}, {':', false, 0, 0}};
  for (const auto& c : cases) {
    int col = -1, row = -1;
    EXPECT_EQ(l->cellForChar(static_cast<unsigned char>(c.ch), col, row), c.has) << c.ch;
    // What a miss leaves in col and row is not pinned.
    if (c.has) {
      EXPECT_EQ(col, c.col) << c.ch;
      EXPECT_EQ(row, c.row) << c.ch;
    }
  }
  l->setString("00:00:00");
  // The colon has no cell on this sheet but still takes its 13 points of width.
  EXPECT_EQ(l->getContentSize(), Size(8 * 13, 20));
  // A missing sheet still sizes the label.
  LabelAtlas* missing = LabelAtlas::create("123", "no_such_sheet.png", 10, 19, '0');
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getContentSize(), Size(30, 19));
  // A cell width of 0 is refused with null, unlike a missing sheet.
  EXPECT_EQ(LabelAtlas::create("1", "x.png", 0, 19, '0'), nullptr);
}

class ProgressTest : public WidgetFixture {};

// The outline runs from the centre to twelve o'clock, through the corners already passed, to the
// point where the sweep ends on the edge. At 25 the sweep is 90 degrees, passes (1, 1) and ends at
// (1, 0.5). At 100 it comes back to (0.5, 1), making seven points.
TEST_F(ProgressTest, RadialSweepsClockwiseFromTwelveOClock) {
  ProgressTimer* p = ProgressTimer::create(nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getType(), ProgressTimer::Type::RADIAL);
  struct Case { float pct; std::vector<Vec2> pts; } cases[] = {
      {0, {}},
      {25, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
      {50, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}}},
      {100, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
      {150, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},  // held to 100
  };
  for (const auto& c : cases) {
    p->setPercentage(c.pct);
    auto pts = p->shape();
    // Asserted because the loop below indexes both lists with the same i.
    ASSERT_EQ(pts.size(), c.pts.size()) << c.pct;
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i].x, c.pts[i].x, 1e-4) << c.pct << " point " << i;
      EXPECT_NEAR(pts[i].y, c.pts[i].y, 1e-4) << c.pct << " point " << i;
    }
  }
  p->setPercentage(-5);
  EXPECT_EQ(p->getPercentage(), 0);
  p->setReverseProgress(true);
  p->setPercentage(25);
  auto rev = p->shape();
  ASSERT_EQ(rev.size(), 4u);
  EXPECT_NEAR(rev[2].x, 0, 1e-4);  // counter-clockwise: through the top-left corner
  EXPECT_NEAR(rev[3].x, 0, 1e-4);
  EXPECT_NEAR(rev[3].y, 0.5f, 1e-4);
}

// An axis with rate 0 keeps its full extent; with rate 1 the extent is the percentage. The
// midpoint shares out the empty rest: at 30 percent, midpoint x 1 puts the whole 0.7 on the left,
// and at 50 percent a midpoint of 0.5 leaves 0.25 on either side.
TEST_F(ProgressTest, BarsGrowFromTheirMidpointAlongTheRate) {
  ProgressTimer* p = ProgressTimer::create(nullptr);
  p->setType(ProgressTimer::Type::BAR);
  struct Case { Vec2 mid, rate; float pct; Vec2 mn, mx; } cases[] = {
      {{0, 0.5f}, {1, 0}, 30, {0, 0}, {0.3f, 1}},          // left to right
      {{1, 0.5f}, {1, 0}, 30, {0.7f, 0}, {1, 1}},          // right to left
      {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
      {{0.5f, 0}, {0, 1}, 100, {0, 0}, {1, 1}},
  };
  for (const auto& c : cases) {
    p->setMidpoint(c.mid);
    p->setBarChangeRate(c.rate);
    p->setPercentage(c.pct);
    auto q = p->shape();
    ASSERT_EQ(q.size(), 4u);
    // q[0] is the lower left corner and q[3] the upper right, so the two fix the rectangle.
    EXPECT_NEAR(q[0].x, c.mn.x, 1e-4);
    EXPECT_NEAR(q[0].y, c.mn.y, 1e-4);
    EXPECT_NEAR(q[3].x, c.mx.x, 1e-4);
    EXPECT_NEAR(q[3].y, c.mx.y, 1e-4);
  }
}

TEST_F(ProgressTest, ProgressToDrivesThePercentage) {
  Sprite* s = Sprite::createWithTexture(Texture2D::create("ring", 64, 64));
  ProgressTimer* p = ProgressTimer::create(s);
  EXPECT_EQ(p->getContentSize(), Size(64, 64));
  scene->addChild(p);
  p->setPercentage(20);
  // The action starts from the 20 set above, so half a second in, the value is 20 + 80 / 2 = 60. A
  // frame moves it by about 1.3, and the tolerance of 3 allows for a frame or two.
  p->runAction(ProgressTo::create(1.0f, 100));
  frames(30);
  EXPECT_NEAR(p->getPercentage(), 60, 3);
  frames(40);
  EXPECT_FLOAT_EQ(p->getPercentage(), 100);
}

class SliderTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    Sprite* track = Sprite::createWithTexture(Texture2D::create("track", 200, 20));
    Sprite* fill = Sprite::createWithTexture(Texture2D::create("fill", 200, 20));
    Sprite* thumb = Sprite::createWithTexture(Texture2D::create("thumb", 30, 30));
    slider = Slider::create(track, fill, thumb);
    ASSERT_NE(slider, nullptr);
    // The track spans 1.1 units but the value is held to 0 to 1. Value 0 therefore lies 200 *
    // 0.052 / 1.1 = 9.45 points in from the left end, and value 1 at 191.27 of the 200.
    slider->setMinimumValue(-0.052f);
    slider->setMaximumValue(1.048f);
    slider->setMinimumAllowedValue(0);
    slider->setMaximumAllowedValue(1);
    slider->setTag(1100);
    slider->setTouchPriority(-151);
    slider->setPosition(Vec2(400, 240));  // centred: the track spans x 300..500
    slider->setValueChangedCallback([this](Ref* s) {
      ++changes;
      lastTag = static_cast<Node*>(s)->getTag();
    });
    slider->setValue(0.5f);
    scene->addChild(slider);
    frames(1);
    // Setting the starting value may have called back, so the tests count from zero here.
    changes = 0;
  }
  Slider* slider = nullptr;
  int changes = 0, lastTag = 0;
};

// Both drags end beyond the track, at x 250 and x 600, where the raw value is out of range. The
// comparison can be exact because a held value is the bound itself, free of rounding from the
// touch position.
TEST_F(SliderTest, DraggingToEitherEndGivesExactlyTheAllowedBounds) {
  drag({400, 240}, {250, 240});
  EXPECT_EQ(slider->getValue(), 0.0f);
  drag({305, 240}, {600, 240});
  EXPECT_EQ(slider->getValue(), 1.0f);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(lastTag, 1100);
  tap({400, 240});
  // The middle of the track is -0.052 + 1.1 / 2 = 0.498, not 0.5.
  EXPECT_NEAR(slider->getValue(), 0.498f, 0.01);
}

// From the 0.5 of SetUp the values go 0.25, 0, 1 and 1 again, so four calls make three callbacks.
TEST_F(SliderTest, SetValueHoldsToTheAllowedRangeAndCallsBackOnChangeOnly) {
  struct Case { float set, got; } cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {1, 1}};
  int expectChanges = 0;
  float prev = slider->getValue();
  for (const auto& c : cases) {
    slider->setValue(c.set);
    EXPECT_FLOAT_EQ(slider->getValue(), c.got) << c.set;
    if (c.got != prev) ++expectChanges;
    prev = c.got;
    EXPECT_EQ(changes, expectChanges) << c.set;
  }
  // The thumb sits where the value lies on the full range.
  slider->setValue(0);
  // At value 0 the fill still shows 4.73 percent, so that its end meets the thumb.
  EXPECT_NEAR(slider->getThumbSprite()->getPosition().x, 200 * 0.052f / 1.1f, 0.01);
  EXPECT_NEAR(slider->getProgressTimer()->getPercentage(), 100 * 0.052f / 1.1f, 0.01);
}

TEST_F(SliderTest, TouchesOffTheTrackOrWhileDisabledAreIgnored) {
  tap({100, 100});
  EXPECT_EQ(changes, 0);
  slider->setEnabled(false);
  // The drag starts on the thumb, so being disabled is what keeps the value at 0.5.
  drag({400, 240}, {310, 240});
  EXPECT_EQ(changes, 0);
  EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
}
