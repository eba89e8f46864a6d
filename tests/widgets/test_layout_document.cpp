// Parsing of the layout format and timeline evaluation, without nodes.
#include <gtest/gtest.h>

#include "engine/layout/LayoutDocument.h"

using namespace engine;

namespace {

// The sample that the parsing and track tests share. Its keyframes and callbacks are out of time
// order, the timeline gives no duration, and one track names its node by the id "start" and not by
// the member "startGame". The tests reach children and tracks by index, so moving an entry here
// changes what they check.
const char* kGood = R"({
  // comments are allowed
  "format": "seabrisk-layout", "version": 1,
  "root": { "class": "Layer", "customClass": "LoginLayer",
    "properties": { "contentSize": { "width": 100, "height": 100, "unit": "percent" } },
    "children": [
      { "class": "Sprite", "member": "bg", "properties": { "spriteFrame": "bg.png", "zOrder": -2 } },
      { "class": "Menu", "member": "menu", "children": [
        { "class": "MenuItemImage", "member": "startGame", "memberTarget": "owner", "id": "start",
          "properties": { "normal": "a.png", "selector": "startGamePressed" } } ] } ] },
  "timelines": [
    { "name": "intro", "tracks": [
      { "node": "bg", "property": "opacity", "keyframes": [
        { "time": 1, "value": 255 }, { "time": 0, "value": 0, "easing": "easeIn" } ] },
      { "node": "start", "property": "position", "keyframes": [
        { "time": 0, "value": [0, 0] }, { "time": 2, "value": [100, 50] } ] },
      { "node": "bg", "property": "spriteFrame", "keyframes": [
        { "time": 0, "value": "a.png" }, { "time": 0.5, "value": "b.png" } ] } ],
      "callbacks": [ { "time": 2, "selector": "done" }, { "time": 0.5, "selector": "half", "target": "owner" } ],
      "chainedTo": "intro" } ],
  "autoPlay": "intro"
})";

}  // namespace

TEST(LayoutDocument, ReadsTheNodeTreeMembersAndTimelines) {
  LayoutDocument doc;
  std::string err;
  ASSERT_TRUE(LayoutDocument::parse(kGood, doc, &err)) << err;
  EXPECT_EQ(doc.root.className, "Layer");
  EXPECT_EQ(doc.root.customClass, "LoginLayer");
  // Both sizes are asserted, not just expected, because the lines below index into the lists and
  // would read past the end of a short one.
  ASSERT_EQ(doc.root.children.size(), 2u);
  const LayoutNodeDesc& bg = doc.root.children[0];
  EXPECT_EQ(bg.member, "bg");
  EXPECT_EQ(bg.id, "bg");  // the member name when no id is given
  // "bg" has no memberTarget in the sample, so this is the default; the menu item sets "owner"
  // itself.
  EXPECT_EQ(bg.memberTarget, "root");
  EXPECT_EQ(valueAt(bg.properties, "spriteFrame").asString(), "bg.png");
  EXPECT_EQ(valueAt(bg.properties, "zOrder").asInt(), -2);
  const LayoutNodeDesc& item = doc.root.children[1].children[0];
  EXPECT_EQ(item.memberTarget, "owner");
  // An explicit id wins over the member name "startGame", and the position track finds its node by
  // this id.
  EXPECT_EQ(item.id, "start");
  float x = 0, y = 0;
  // The helper also reads a width/height object, and it does not apply the unit: 100 percent comes
  // back as a plain 100. Turning it into a size is left to the reader, which knows the parent.
  EXPECT_TRUE(layoutVec2(valueAt(doc.root.properties, "contentSize"), x, y));
  EXPECT_EQ(x, 100);

  const LayoutTimeline* tl = doc.findTimeline("intro");
  ASSERT_NE(tl, nullptr);
  EXPECT_FLOAT_EQ(tl->duration, 2);  // the last keyframe when no duration is given
  EXPECT_EQ(tl->chainedTo, "intro");
  ASSERT_EQ(tl->callbacks.size(), 2u);
  EXPECT_EQ(tl->callbacks[0].selector, "half");  // sorted by time
  EXPECT_EQ(tl->callbacks[0].target, "owner");
  EXPECT_EQ(doc.autoPlay, "intro");
  EXPECT_EQ(doc.findTimeline("nope"), nullptr);
}

TEST(LayoutDocument, RefusesWhatIsNotALayoutAndKeepsTheOutputUntouched) {
  // A missing version is accepted (the reader tests load such layouts), so the rows without one
  // fail for the reason they name. A track that is no object fails the whole parse, while the
  // reader test with huge numbers shows that a stray keyframe or callback does not.
  struct Case { const char* why; const char* text; } cases[] = {
      {"not JSON", "{ nope"},
      {"not an object", "[1, 2]"},
      {"no format", R"({ "root": { "class": "Node" } })"},
      {"newer version", R"({ "format": "seabrisk-layout", "version": 2, "root": { "class": "Node" } })"},
      {"no root", R"({ "format": "seabrisk-layout" })"},
      {"node without class", R"({ "format": "seabrisk-layout", "root": { "member": "x" } })"},
      {"children not a list", R"({ "format": "seabrisk-layout", "root": { "class": "Node", "children": {} } })"},
      {"bad member target", R"({ "format": "seabrisk-layout", "root": { "class": "Node", "memberTarget": "x" } })"},
      {"unknown autoPlay", R"({ "format": "seabrisk-layout", "root": { "class": "Node" }, "autoPlay": "x" })"},
      {"a version far beyond", R"({ "format": "seabrisk-layout", "version": 1e300, "root": { "class": "Node" } })"},
      {"a track that is not an object",
       R"({ "format": "seabrisk-layout", "root": { "class": "Node" }, "timelines": [ { "name": "t", "tracks": [ 5 ] } ] })"},
      {"a node that is a number", R"({ "format": "seabrisk-layout", "root": { "class": "Node", "children": [ 1 ] } })"},
      {"track without property",
       R"({ "format": "seabrisk-layout", "root": { "class": "Node" }, "timelines": [ { "name": "t", "tracks": [ {} ] } ] })"},
  };
  for (const auto& c : cases) {
    LayoutDocument doc;
    // A marker that a failed parse must leave alone. A parser that filled the output as it went
    // would lose it, for example by storing "x" in the autoPlay row before finding no such
    // timeline.
    doc.autoPlay = "untouched";
    std::string err;
    EXPECT_FALSE(LayoutDocument::parse(c.text, doc, &err)) << c.why;
    EXPECT_FALSE(err.empty()) << c.why;
    EXPECT_EQ(doc.autoPlay, "untouched") << c.why;
  }
}

TEST(LayoutDocument, TracksInterpolateHoldAndEase) {
  LayoutDocument doc;
  ASSERT_TRUE(LayoutDocument::parse(kGood, doc));
  const LayoutTimeline* tl = doc.findTimeline("intro");
  // Tracks keep the order of the file; the keyframes inside each one are sorted by time.
  const LayoutTrack& opacity = tl->tracks[0];
  const LayoutTrack& pos = tl->tracks[1];
  const LayoutTrack& frame = tl->tracks[2];
  // Easing belongs to the key where a segment starts. Opacity eases in by the square of the
  // progress: at 0.5 it is 255 * 0.5 * 0.5 = 63.75, at 0.25 it is 255 * 0.0625. Position is linear
  // over two seconds, so 0.5 gives 25. Frame names cannot be blended: 0.25 still shows "a.png",
  // and exactly 0.5 already shows "b.png".
  struct Case { float t; float opacity; float px; std::string frame; } cases[] = {
      {-1, 0, 0, "a.png"},          // before the first keyframe: its value
      {0.5f, 255 * 0.25f, 25, "b.png"},  // easeIn from the sorted first key; frames switch at keys
      {0.25f, 255 * 0.0625f, 12.5f, "a.png"},
      {1, 255, 50, "b.png"},
      {5, 255, 100, "b.png"},       // after the last: held
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(opacity.valueAt(c.t).asFloat(), c.opacity, 0.01) << c.t;
    float x, y;
    // Asserted because x and y have no value yet and would be read below after a failure.
    ASSERT_TRUE(layoutVec2(pos.valueAt(c.t), x, y));
    EXPECT_NEAR(x, c.px, 0.01) << c.t;
    // The keys run from (0, 0) to (100, 50), so y is half of x throughout.
    EXPECT_NEAR(y, c.px / 2, 0.01) << c.t;
    EXPECT_EQ(frame.valueAt(c.t).asString(), c.frame) << c.t;
  }
  // A track without keyframes gives a null value, so a caller must test for null before using it.
  LayoutTrack empty;
  EXPECT_TRUE(empty.valueAt(1).isNull());
}

TEST(LayoutDocument, ValueHelpersTakeArraysObjectsAndNumbers) {
  float x, y;
  EXPECT_TRUE(layoutVec2(Value(ValueVector{Value(1), Value(2.5)}), x, y));
  EXPECT_EQ(y, 2.5f);
  // A single number fills both components.
  EXPECT_TRUE(layoutVec2(Value(3), x, y));
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);
  EXPECT_FALSE(layoutVec2(Value("x"), x, y));
  EXPECT_FALSE(layoutVec2(Value(ValueVector{Value(1)}), x, y));
  Color3B c;
  // Each channel is clamped to 0..255 and does not wrap: 300 becomes 255 and -5 becomes 0.
  EXPECT_TRUE(layoutColor(Value(ValueVector{Value(300), Value(-5), Value(7)}), c));
  EXPECT_EQ(c, Color3B(255, 0, 7));
  // Two channels are refused; the missing one is not filled in.
  EXPECT_FALSE(layoutColor(Value(ValueVector{Value(1), Value(2)}), c));
}
