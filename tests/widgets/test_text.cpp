// Font lookup through fontconfig and text rasterisation through SDL_ttf.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/text/FontLookup.h"
#include "engine/text/TextRasterizer.h"

using namespace engine;

namespace {

// Bounds are inclusive pixel positions. They start inside out, so the first pixel found sets both
// ends of each axis: a single one at (5, 3) gives 5 to 5 and 3 to 3. A maxX still at -1 means no
// pixel was found, so check any() before using the other fields.
struct InkBox {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool any() const { return maxX >= 0; }
};

// Scans the alpha byte of each RGBA pixel; in a picture 50 wide, pixel (2, 1) has its alpha at (50
// + 2) * 4 + 3 = 211. Alpha of 64 or less doesn't count, so faint smoothed edges don't widen the
// box. A picture without pixels leaves the box inside out.
InkBox inkOf(const TextBitmap& b) {
  InkBox box;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 64) {
        box.minX = std::min(box.minX, x); box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y); box.maxY = std::max(box.maxY, y);
      }
  return box;
}

}  // namespace

TEST(FontLookup, GameFontNamesResolveToTheCjkFamily) {
  struct Case { const char* name; const char* family; bool bold; } cases[] = {
      {"Helvetica", "WenQuanYi Micro Hei", false},
      {"Helvetica-Bold", "WenQuanYi Micro Hei", true},
      {"No Such Family 42", "WenQuanYi Micro Hei", false},
      {"DejaVu Sans", "DejaVu Sans", false},
  };
  for (const auto& c : cases) {
    FontFace f = FontLookup::resolve(c.name);
    EXPECT_EQ(f.family, c.family) << c.name;
    EXPECT_FALSE(f.file.empty()) << c.name;
    // The bold column is compared only for rows that expect this family; in the DejaVu row it has
    // no effect.
    if (std::string(c.family) == "WenQuanYi Micro Hei") {
      EXPECT_EQ(f.syntheticBold, c.bold) << c.name;
    }
  }
}

// Fontconfig answers a request for an unknown family with its nearest match, so getting a font
// back doesn't prove that the family exists.
TEST(FontLookup, FindFamilyRefusesTheSubstituteFontconfigOffers) {
  FontFace f;
  EXPECT_FALSE(FontLookup::findFamily("Certainly Not Installed", false, f));
  EXPECT_TRUE(FontLookup::findFamily("WenQuanYi Micro Hei", false, f));
}

TEST(FontLookup, AFontFileIsUsedAsItIsOrFoundOnTheSearchPaths) {
  FontFace dj = FontLookup::resolve("DejaVu Sans");
  ASSERT_FALSE(dj.file.empty());
  FontFace byPath = FontLookup::resolve(dj.file);
  EXPECT_EQ(byPath.file, dj.file);
  // A resource name: the file's folder as a search path.
  std::string dir = dj.file.substr(0, dj.file.rfind('/'));
  // dir ends before the last slash, and the + 1 skips it: "/a/b.ttf" gives dir "/a" and name
  // "b.ttf".
  std::string name = dj.file.substr(dir.size() + 1);
  auto* fu = FileUtils::getInstance();
  // The search paths belong to the shared instance, so they are put back for the tests that
  // follow. The check in between is an EXPECT, which lets a failure still reach the restore; an
  // ASSERT would return before it.
  std::vector<std::string> saved = fu->getSearchPaths();
  fu->addSearchPath(dir, true);
  EXPECT_EQ(FontLookup::resolve(name).file, dj.file);
  fu->setSearchPaths(saved);
  EXPECT_EQ(FontLookup::resolve("missing-font-file.ttf").family, "WenQuanYi Micro Hei");
}

TEST(TextRasterizer, ChineseTextHasInkAndTheLineHeight) {
  TextStyle st;
  st.fontSize = 24;
  TextBitmap b;
  ASSERT_TRUE(TextRasterizer::render("确定退出游戏？", st, b));
  InkBox ink = inkOf(b);
  ASSERT_TRUE(ink.any());
  EXPECT_GT(b.width, 24 * 6);  // seven wide glyphs
  EXPECT_GE(b.height, 24);
  EXPECT_LT(b.height, 48);
  EXPECT_EQ(b.lineCount, 1);
  // Untinted text is white, so a label's colour can tint it without a new rasterisation.
  size_t i = (static_cast<size_t>((ink.minY + ink.maxY) / 2) * b.width + (ink.minX + ink.maxX) / 2) * 4;
  // Looks for a fully opaque pixel, since the middle of the ink box may fall between strokes. The
  // break leaves only the inner loop, so i ends at the first opaque pixel of the lowest row that
  // has one.
  for (int y = ink.minY; y <= ink.maxY; ++y)
    for (int x = ink.minX; x <= ink.maxX; ++x) {
      size_t k = (static_cast<size_t>(y) * b.width + x) * 4;
      if (b.rgba[k + 3] == 255) { i = k; break; }
    }
  EXPECT_EQ(b.rgba[i], 255);
  EXPECT_EQ(b.rgba[i + 1], 255);
}

TEST(TextRasterizer, EmptyTextGivesAnEmptyImageOrTheBareBox) {
  TextStyle st;
  TextBitmap b;
  ASSERT_TRUE(TextRasterizer::render("", st, b));
  EXPECT_TRUE(b.empty());
  st.dimensions = Size(50, 20);
  // With a box set, empty text still gives a picture of the box's size, fully without ink.
  ASSERT_TRUE(TextRasterizer::render("", st, b));
  EXPECT_EQ(b.width, 50);
  EXPECT_EQ(b.height, 20);
  EXPECT_FALSE(inkOf(b).any());
}

TEST(TextRasterizer, AlignmentPlacesTheInkInItsBox) {
  struct Case { TextHAlignment h; TextVAlignment v; } cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP},    {TextHAlignment::CENTER, TextVAlignment::CENTER},
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM}, {TextHAlignment::LEFT, TextVAlignment::BOTTOM},
      {TextHAlignment::RIGHT, TextVAlignment::TOP},
  };
  for (const auto& c : cases) {
    TextStyle st;
    st.fontSize = 20;
    st.dimensions = Size(300, 120);
    st.hAlign = c.h;
    st.vAlign = c.v;
    TextBitmap b;
    ASSERT_TRUE(TextRasterizer::render("提示", st, b));
    ASSERT_EQ(b.width, 300);
    ASSERT_EQ(b.height, 120);
    InkBox ink = inkOf(b);
    ASSERT_TRUE(ink.any());
    // The middle of the ink is compared with the middle of the 300 by 120 box, (150, 60). Ink from
    // 130 to 169 gives cx 149, within the 6 allowed. The edge checks leave some room too, as
    // glyphs need not touch the box: on the right, ink must reach column 289 of 299.
    int cx = (ink.minX + ink.maxX) / 2, cy = (ink.minY + ink.maxY) / 2;
    switch (c.h) {
      case TextHAlignment::LEFT: EXPECT_LT(ink.minX, 10); break;
      case TextHAlignment::CENTER: EXPECT_NEAR(cx, 150, 6); break;
      case TextHAlignment::RIGHT: EXPECT_GT(ink.maxX, 288); break;
    }
    switch (c.v) {
      case TextVAlignment::TOP: EXPECT_LT(ink.minY, 12); break;
      case TextVAlignment::CENTER: EXPECT_NEAR(cy, 60, 8); break;
      case TextVAlignment::BOTTOM: EXPECT_GT(ink.maxY, 100); break;
    }
  }
}

TEST(TextRasterizer, WrapsLatinAtSpacesAndChineseAnywhereWithinTheWidth) {
  TextStyle st;
  st.fontSize = 20;
  // A height of 0 leaves the height open, so only the width limits the layout.
  st.dimensions = Size(200, 0);
  auto latin = TextRasterizer::layoutLines("the quick brown fox jumps over the lazy dog", st);
  // Without a real break the checks below would pass on unwrapped text.
  ASSERT_GT(latin.size(), 1u);
  for (auto& l : latin) {
    EXPECT_LE(TextRasterizer::measureLine(l, st).width, 200) << l;
    EXPECT_NE(l.front(), ' ');
  }
  std::string joined;
  // A break at a space drops that space, so joining the lines with single spaces must give back
  // the sentence.
  for (auto& l : latin) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");

  std::string zh = "资源文件下载失败，请重新尝试，请确认您处于联网状态";
  auto lines = TextRasterizer::layoutLines(zh, st);
  ASSERT_GT(lines.size(), 1u);
  std::string back;
  for (auto& l : lines) {
    EXPECT_LE(TextRasterizer::measureLine(l, st).width, 200);
    back += l;
  }
  EXPECT_EQ(back, zh);  // no character lost or split

  TextBitmap b;
  ASSERT_TRUE(TextRasterizer::render(zh, st, b));
  // render must break the text exactly where layoutLines does, or measured and drawn heights drift
  // apart.
  EXPECT_EQ(b.lineCount, static_cast<int>(lines.size()));
  EXPECT_GE(b.height, static_cast<int>(lines.size()) * 20);
}

TEST(TextRasterizer, NoWrappedLineStartsWithAClosingMark) {
  TextStyle st;
  st.fontSize = 20;
  std::string zh = "游戏中捕获鱼会掉落金币。每次提升等级，经获得系统免费赠送的大量金币。";
  // Every width from a few characters up: whatever the break, no line begins with a mark.
  for (float w = 70; w <= 400; w += 10) {
    st.dimensions = Size(w, 0);
    auto lines = TextRasterizer::layoutLines(zh, st);
    std::string back;
    for (size_t i = 0; i < lines.size(); ++i) {
      back += lines[i];
      if (i > 0) {
        // rfind with position 0 can match only at the very start, so a result of 0 means the line
        // begins with the mark. The first line is exempt, having no line before it.
        EXPECT_NE(lines[i].rfind("，", 0), 0u) << w;
        EXPECT_NE(lines[i].rfind("。", 0), 0u) << w;
      }
    }
    EXPECT_EQ(back, zh) << w;
  }
}

TEST(TextRasterizer, NewlinesStartLinesAndBadUtf8DoesNotHang) {
  TextStyle st;
  auto lines = TextRasterizer::layoutLines("一\n二\n\n三", st);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "");
  st.dimensions = Size(30, 0);
  // The literal is split because "abc" are hex digits and would be read as part of the \xb8
  // escape. The bytes cover two that never occur in UTF-8, a three-byte character missing its last
  // byte, and a four-byte lead at the very end.
  std::string bad = "\xff\xfe\xe4\xb8" "abc\xf0";
  TextBitmap b;
  EXPECT_TRUE(TextRasterizer::render(bad, st, b));
}

TEST(TextRasterizer, AHugeTextKeepsItsStartInABoundedPicture) {
  // The largest size with many lines asked for gigabytes before; a layout can name both.
  TextStyle st;
  st.fontSize = 1e9f;  // held to the largest size
  std::string text = "点击任务";
  for (int i = 0; i < 150; ++i) text += "\n前往";
  TextBitmap b;
  ASSERT_TRUE(TextRasterizer::render(text, st, b));
  EXPECT_LE(b.width, 2048);
  // The text has 151 lines, so even 14 pixels a line would pass 2048; the height must therefore
  // sit exactly at the limit, while the width may stay below it.
  EXPECT_EQ(b.height, 2048);
  EXPECT_EQ(b.rgba.size(), size_t(b.width) * b.height * 4);
  size_t ink = 0;  // the first lines are drawn
  for (size_t i = 3; i < b.rgba.size(); i += 4) ink += b.rgba[i] > 0;
  EXPECT_GT(ink, 0u);
}

// A line far wider than the largest picture is cut to what shows before it is rasterised;
// what shows is drawn all the same, edge to edge, whatever the alignment.
TEST(TextRasterizer, ALineWiderThanThePictureFillsItsWholeWidth) {
  // 160 wide glyphs at size 512 come to roughly 80000 pixels, some forty times the picture's
  // width.
  std::string line;
  for (int i = 0; i < 80; ++i) line += "前往";
  for (TextHAlignment h : {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT}) {
    for (float outline : {0.f, 3.f}) {
      SCOPED_TRACE(std::to_string(int(h)) + " outline " + std::to_string(outline));
      TextStyle st;
      st.fontSize = 512;
      st.outline = outline;
      st.hAlign = h;
      TextBitmap b;  // no box: one line, the picture as wide as it may be
      ASSERT_TRUE(TextRasterizer::render(line, st, b));
      ASSERT_EQ(b.width, 2048);
      InkBox ink = inkOf(b);
      ASSERT_TRUE(ink.any());
      // The two limits mirror each other: at most 99 columns may stay blank on either side of the
      // 2048.
      EXPECT_LT(ink.minX, 100) << ink.minX << " to " << ink.maxX;
      EXPECT_GT(ink.maxX, 1947) << ink.minX << " to " << ink.maxX;
    }
  }
}

// Sizes come from layout files too: however many are asked for, a bounded number of fonts
// stays open, and text still renders after the cache was emptied.
TEST(TextRasterizer, OpenFontsAreBoundedWhateverSizesAreAskedFor) {
  for (int size = 1; size <= 200; ++size) {
    TextStyle st;
    st.fontSize = float(size);
    st.outline = size % 3 == 0 ? 2.f : 0.f;
    TextBitmap b;
    ASSERT_TRUE(TextRasterizer::render("提示", st, b)) << size;
    ASSERT_TRUE(inkOf(b).any()) << size;
    // Checked after every size, so the count may not pass the bound even for a moment between
    // renders.
    ASSERT_LE(TextRasterizer::openFontCount(), 33u) << size;
  }
}

TEST(TextRasterizer, OutlineSurroundsTheFill) {
  TextStyle st;
  st.fontSize = 24;
  st.fill = Color4B(255, 255, 255, 255);
  TextBitmap plain, outlined;
  ASSERT_TRUE(TextRasterizer::render("金币", st, plain));
  st.outline = 2;
  ASSERT_TRUE(TextRasterizer::render("金币", st, outlined));
  // An outline of 2 adds 2 pixels on the left and 2 on the right.
  EXPECT_EQ(outlined.width, plain.width + 4);
  bool dark = false;
  // The fill is white, so a nearly opaque pixel with little red can come only from the outline.
  for (size_t i = 0; i < outlined.rgba.size(); i += 4)
    if (outlined.rgba[i + 3] > 200 && outlined.rgba[i] < 40) dark = true;
  EXPECT_TRUE(dark);
}

TEST(TextRasterizer, CountsRasterisations) {
  TextStyle st;
  TextBitmap b;
  // The counter runs on across renders, including those of other tests, so only the difference is
  // compared.
  uint64_t before = TextRasterizer::renderCount();
  TextRasterizer::render("1", st, b);
  TextRasterizer::render("2", st, b);
  EXPECT_EQ(TextRasterizer::renderCount(), before + 2);
}
