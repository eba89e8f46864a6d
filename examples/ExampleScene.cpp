/*
 * Builds one scene out of pictures painted in memory. The make functions fill a Canvas with shapes
 * given as signed distances, pass its pixels to textureFromRGBA and return the texture.
 * createExampleScene makes the fish sheet first, because the fish sprites are looked up by the
 * frame names that makeSheet puts in the shared SpriteFrameCache. Without the scene, the sheet or
 * the sea it returns null, while a bar, badge, label, timer or banner that cannot be made is
 * simply left out. Motion comes from actions and scheduled callbacks attached to the nodes, so the
 * caller has nothing to update.
 */
#include "examples/ExampleScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/node/Scene.h"
#include "engine/render/GridActions.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoader.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"

namespace examples {
using namespace engine;
namespace {

// A tiny anti-aliased painter over an RGBA buffer (straight alpha, top row first).
struct Canvas {
  int w, h;
  // Four bytes per pixel, rows packed without padding: pixel (x, y) starts at (y * w + x) * 4. All
  // zero at first, which is fully transparent.
  std::vector<uint8_t> px;
  Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0) {}
  // Source-over for straight alpha: the colours are weighted by their alphas and divided by the
  // resulting alpha. Half-opaque white over opaque black gives 128; over an empty pixel it stays
  // pure white with alpha 128, so soft edges do not darken.
  void blend(int x, int y, float r, float g, float b, float a) {
    // Pixels off the canvas are dropped, so a shape or glyph may overhang its edges.
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    uint8_t* p = &px[(size_t(y) * w + x) * 4];
    float da = p[3] / 255.f, oa = a + da * (1 - a);
    auto mix = [&](uint8_t d, float s) { return oa > 0 ? uint8_t(std::clamp((s * a + d / 255.f * da * (1 - a)) / oa, 0.f, 1.f) * 255 + 0.5f) : 0; };
    p[0] = mix(p[0], r);
    p[1] = mix(p[1], g);
    p[2] = mix(p[2], b);
    p[3] = uint8_t(std::clamp(oa, 0.f, 1.f) * 255 + 0.5f);
  }
  // Fills where sdf < 0 (sdf in pixels), with a one-pixel soft edge; colour may vary by pixel.
  template <class Sdf, class Col>
  void fill(Sdf sdf, Col col, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    // A negative end means up to the canvas edge. Explicit bounds limit both the work and where
    // the shape can leave paint.
    if (x1 < 0) x1 = w;
    if (y1 < 0) y1 = h;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Sampled at the pixel's centre. Coverage is 1 from half a pixel inside the outline, 0.5
        // on it and 0 from half a pixel outside.
        float d = sdf(x + 0.5f, y + 0.5f);
        float a = std::clamp(0.5f - d, 0.f, 1.f);
        if (a <= 0) continue;
        float c[4];
        col(x + 0.5f, y + 0.5f, c);
        // The colour's own alpha multiplies the coverage, so translucent shapes get the same soft
        // edge.
        blend(x, y, c[0], c[1], c[2], c[3] * a);
      }
  }
};

// Exact for circles; for ellipses an estimate that runs short along the longer axis. With radii 34
// and 21, a point 3.4 pixels beyond the long end gives k = 1.1 and a result of 2.1. An outline
// made by subtracting a constant is therefore thicker at the long ends. Both radii must be
// non-zero.
float ellipseSdf(float x, float y, float cx, float cy, float rx, float ry) {
  float dx = (x - cx) / rx, dy = (y - cy) / ry;
  float k = std::sqrt(dx * dx + dy * dy);
  return (k - 1) * std::min(rx, ry);
}

// The largest of the three signed edge distances: negative only when the point is inside all three
// edges. Beyond a corner it is less than the true distance, so a grown outline keeps its corners
// pointed. No two corners may coincide, as each edge is divided by its length.
float triangleSdf(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  // Either winding: the sign of the area turns the edges' normals outwards.
  float s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.f : -1.f;
  auto edge = [&](float x0, float y0, float x1, float y1) {
    float ex = x1 - x0, ey = y1 - y0, l = std::sqrt(ex * ex + ey * ey);
    return s * ((px - x0) * ey - (py - y0) * ex) / l;
  };
  float d = std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
  return d;
}

// One fish facing right in a 96 by 64 cell: tail, body with a top-lit gradient, fin, eye.
void paintFish(Canvas& c, int ox, int oy, float hue[3]) {
  // Shifts a shape drawn for a cell at (0, 0) to this fish's cell. Colour functions are not
  // shifted: they get canvas coordinates, which is why the body gradient subtracts oy itself.
  auto cell = [&](auto sdf) { return [=](float x, float y) { return sdf(x - ox, y - oy); }; };
  auto solid = [](float r, float g, float b) {
    return [=](float, float, float* o) { o[0] = r, o[1] = g, o[2] = b, o[3] = 1; };
  };
  const float outline = 2.5f;
  auto tail = [](float x, float y) { return triangleSdf(x, y, 30, 32, 4, 10, 4, 54); };
  auto body = [](float x, float y) { return ellipseSdf(x, y, 54, 32, 34, 21); };
  // The order matters: the body's dark rim and fill go over the tail and hide its tip, and the
  // fin, eye and shine go over the body. The bounds keep all of it inside this cell, so no edge
  // shows up in a neighbour's frame.
  c.fill(cell([&](float x, float y) { return tail(x, y) - outline; }), solid(0.08f, 0.1f, 0.2f), ox, oy, ox + 96, oy + 64);
  c.fill(cell(tail), solid(hue[0] * 0.8f, hue[1] * 0.8f, hue[2] * 0.8f), ox, oy, ox + 96, oy + 64);
  c.fill(cell([&](float x, float y) { return body(x, y) - outline; }), solid(0.08f, 0.1f, 0.2f), ox, oy, ox + 96, oy + 64);
  c.fill(cell(body),
         [&](float, float y, float* o) {
           // The body spans y 11 to 53 in the cell, so t runs from 0 to 1 and the brightness from
           // 1.25 to 0.75. A hue of 0.55 becomes about 0.69 at the top; brighter ones are capped
           // at 1.
           float t = std::clamp((y - oy - 11) / 42.f, 0.f, 1.f);  // light from above
           float l = 1.25f - 0.5f * t;
           o[0] = std::min(1.f, hue[0] * l), o[1] = std::min(1.f, hue[1] * l), o[2] = std::min(1.f, hue[2] * l);
           o[3] = 1;
         },
         ox, oy, ox + 96, oy + 64);
  c.fill(cell([](float x, float y) { return triangleSdf(x, y, 44, 14, 62, 13, 50, 2) - 1; }), solid(0.08f, 0.1f, 0.2f), ox,
         oy, ox + 96, oy + 64);
  c.fill(cell([](float x, float y) { return ellipseSdf(x, y, 72, 26, 6, 6); }), solid(1, 1, 1), ox, oy, ox + 96, oy + 64);
  c.fill(cell([](float x, float y) { return ellipseSdf(x, y, 73.5f, 26, 3, 3); }), solid(0.05f, 0.05f, 0.1f), ox, oy,
         ox + 96, oy + 64);
  c.fill(cell([](float x, float y) { return ellipseSdf(x, y, 46, 20, 10, 3); }),
         [](float, float, float* o) { o[0] = o[1] = o[2] = 1, o[3] = 0.45f; }, ox, oy, ox + 96, oy + 64);
}

// Two rows of two fish. The frames are registered as example_fish_1.png to example_fish_4.png,
// counted from 1: i = 2 is column 0, row 1, the rectangle at (0, 64), named example_fish_3.png.
// Renaming them breaks the lookups in createExampleScene.
Texture2D* makeSheet() {
  Canvas c(192, 128);
  float hues[4][3] = {{1.0f, 0.55f, 0.1f}, {0.2f, 0.7f, 1.0f}, {0.95f, 0.3f, 0.6f}, {0.4f, 0.9f, 0.35f}};
  for (int i = 0; i < 4; ++i) paintFish(c, (i % 2) * 96, (i / 2) * 64, hues[i]);
  Texture2D* tex = textureFromRGBA(c.px.data(), c.w, c.h, "example-sheet");
  if (!tex) return nullptr;
  for (int i = 0; i < 4; ++i) {
    SpriteFrame* f = SpriteFrame::createWithTexture(tex, Rect(float((i % 2) * 96), float((i / 2) * 64), 96, 64));
    SpriteFrameCache::getInstance()->addSpriteFrame(f, "example_fish_" + std::to_string(i + 1) + ".png");
  }
  return tex;
}

// Runs from (0.2, 0.7, 0.75) in the top row to (0.1, 0.2, 0.4) in the bottom one. The columns are
// identical, so a narrow strip can be stretched sideways without loss.
Texture2D* makeGradient() {
  Canvas c(8, 240);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float t = y / float(c.h - 1);
      c.blend(x, y, 0.1f + 0.1f * (1 - t), 0.45f + 0.25f * (1 - t) - 0.25f * t, 0.75f - 0.35f * t, 1);
    }
  return textureFromRGBA(c.px.data(), c.w, c.h, "example-sea");
}

// A glossy rounded bar for the nine-slice: 48 by 24, 10-point caps.
Texture2D* makeBar() {
  Canvas c(48, 24);
  auto rounded = [](float x, float y) {
    // Distance to the line from x 12 to 36 at y 12, less a radius of 11: a capsule that leaves one
    // clear pixel on every side. The round ends lie within x 1 to 12 and 36 to 47, which the slice
    // rectangle in createExampleScene relies on.
    float qx = std::max(std::fabs(x - 24) - 12, 0.f), qy = std::max(std::fabs(y - 12) - 0.f, 0.f);
    return std::sqrt(qx * qx + qy * qy) - 11;
  };
  c.fill(rounded, [](float, float, float* o) { o[0] = 0.1f, o[1] = 0.12f, o[2] = 0.25f, o[3] = 1; });
  // Adding 2.5 shrinks the shape by that much, leaving the dark fill visible as a rim.
  c.fill([&](float x, float y) { return rounded(x, y) + 2.5f; },
         [](float, float y, float* o) {
           float t = y / 24.f;
           o[0] = 1.0f, o[1] = 0.85f - 0.35f * t, o[2] = 0.2f, o[3] = 1;
         });
  c.fill([](float x, float y) { return std::max(std::fabs(x - 24) - 14, std::fabs(y - 7) - 2.f); },
         [](float, float, float* o) { o[0] = o[1] = o[2] = 1, o[3] = 0.5f; });
  return textureFromRGBA(c.px.data(), c.w, c.h, "example-bar");
}

Texture2D* makeBanner() {
  Canvas c(320, 56);
  // The box covers x 8 to 312 and y 8 to 48; its rim, 3 pixels wider, still leaves 5 clear pixels
  // at each side.
  auto box = [](float x, float y) { return std::max(std::fabs(x - 160) - 152, std::fabs(y - 28) - 20); };
  c.fill([&](float x, float y) { return box(x, y) - 3; }, [](float, float, float* o) { o[0] = 0.1f, o[1] = 0.1f, o[2] = 0.3f, o[3] = 1; });
  c.fill(box, [](float x, float, float* o) {
    float t = x / 320.f;
    o[0] = 0.2f + 0.6f * t, o[1] = 0.5f, o[2] = 1 - 0.5f * t, o[3] = 1;
  });
  for (int i = 0; i < 8; ++i)  // stripes, so the bending shows
    c.fill([=](float x, float y) { return std::max(std::fabs(x - (30 + i * 37.f)) - 5, std::fabs(y - 28) - 14); },
           [](float, float, float* o) { o[0] = o[1] = o[2] = 1, o[3] = 0.8f; });
  return textureFromRGBA(c.px.data(), c.w, c.h, "example-banner");
}

// Digits 0-9 in 20 by 30 cells, gold with a dark rim, for the character-map counter.
Texture2D* makeDigits() {
  const int cw = 20, ch = 30;
  Canvas sheet(cw * 10, ch);
  TextStyle st;
  st.fontName = "Helvetica-Bold";
  st.fontSize = 26;
  st.fill = Color4B(255, 214, 64, 255);
  st.outline = 2;
  st.outlineColor = Color4B(90, 40, 0, 255);
  for (int d = 0; d < 10; ++d) {
    TextBitmap bmp;
    // One digit that fails or comes out empty gives up the whole sheet, and the scene then has no
    // counter.
    if (!TextRasterizer::render(std::string(1, char('0' + d)), st, bmp) || bmp.empty()) return nullptr;
    int ox = d * cw + (cw - bmp.width) / 2, oy = (ch - bmp.height) / 2;
    for (int y = 0; y < bmp.height; ++y)
      for (int x = 0; x < bmp.width; ++x) {
        const uint8_t* p = &bmp.rgba[(size_t(y) * bmp.width + x) * 4];
        int tx = ox + x, ty = oy + y;
        // blend() stops only at the sheet's edges, not between cells. A 24-pixel-wide "3" would
        // start at x 58, so its columns 58, 59, 80 and 81 are skipped here. Rows that are too high
        // or low are left to blend().
        if (tx < d * cw || tx >= (d + 1) * cw) continue;  // a wide glyph stays in its cell
        sheet.blend(tx, ty, p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f);
      }
  }
  return textureFromRGBA(sheet.px.data(), sheet.w, sheet.h, "example-digits");
}

// A soft round dot for bubbles.
Texture2D* makeDot() {
  Canvas c(32, 32);
  c.fill([](float x, float y) { return ellipseSdf(x, y, 16, 16, 14, 14); },
         [](float x, float y, float* o) {
           // Brightest up and left of the centre: full alpha within 2 pixels of (12, 11), then
           // 0.05 less per pixel down to 0.25 at 17 pixels.
           float d = std::sqrt((x - 12) * (x - 12) + (y - 11) * (y - 11)) / 20.f;
           o[0] = o[1] = o[2] = 1;
           o[3] = std::clamp(1.1f - d, 0.25f, 1.f);
         });
  return textureFromRGBA(c.px.data(), c.w, c.h, "example-dot");
}

}  // namespace

Scene* createExampleScene() {
  installDrawingHooks();
  Scene* scene = Scene::create();
  Texture2D* sheet = makeSheet();
  Texture2D* sea = makeGradient();
  if (!scene || !sheet || !sea) return nullptr;

  Sprite* bg = Sprite::createWithTexture(sea);
  bg->setAnchorPoint(Vec2(0, 0));
  // The 8 by 240 strip is scaled by 100 and 2 to cover 800 by 480 from the bottom-left corner.
  bg->setScaleX(800.f / sea->getPixelsWide());
  bg->setScaleY(480.f / sea->getPixelsHigh());
  scene->addChild(bg, -10);

  // The fish below all take their frames from this sheet, as children of a batch must share its
  // texture.
  SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet);
  scene->addChild(batch, 0, kExampleBatch);
  const Color3B tints[] = {Color3B::white(), Color3B(255, 200, 200), Color3B(200, 255, 220), Color3B(255, 255, 150)};
  for (int i = 0; i < 12; ++i) {
    Sprite* f = Sprite::createWithSpriteFrameName("example_fish_" + std::to_string(i % 4 + 1) + ".png");
    // Four columns, three rows: i = 7 is column 3, row 1, at (626, 210).
    f->setPosition(290 + (i % 4) * 112.f, 300 - (i / 4) * 90.f);
    f->setScale(0.6f + 0.1f * (i % 3));
    f->setRotation(i * 30.f);
    f->setColor(tints[i % 4]);
    f->setOpacity(uint8_t(255 - (i % 3) * 50));
    // A full turn ends where it began, so the repeat has no jump. Odd fish turn clockwise, even
    // ones the other way, in 4 to 6 seconds.
    f->runAction(RepeatForever::create(RotateBy::create(4.f + i % 3, i % 2 ? 360.f : -360.f)));
    batch->addChild(f);
  }

  // The probe: still, so its pixels can be checked against its transform.
  Sprite* probe = Sprite::createWithSpriteFrameName("example_fish_1.png");
  probe->setPosition(130, 330);
  probe->setScale(1.5f);
  probe->setRotation(30);
  scene->addChild(probe, 1, kExampleProbeFish);

  LayerColor* panel = LayerColor::create(Color4B(20, 30, 60, 170), 220, 110);
  panel->setPosition(20, 20);
  scene->addChild(panel, 2, kExamplePanel);

  if (Texture2D* barTex = makeBar()) {
    // The stretched middle is x 14 to 34 and y 4 to 20, clear of the round ends, so they keep
    // their shape at other widths.
    Scale9Sprite* bar = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(barTex, Rect(0, 0, 48, 24)), Rect(14, 4, 20, 16));
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(40, 100);
    bar->setPreferredSize(Size(60, 24));
    scene->addChild(bar, 3, kExampleBar);
    // Grows like the experience bar: 0 to 180 points, then again.
    bar->schedule([bar, w = 132.f](float) mutable {
      // w lives on in the mutable callback. From 132 it reaches 180 in 24 ticks, shows 0 on the
      // next and then climbs again.
      w = w >= 180 ? 0 : w + 2;
      bar->setPreferredSize(Size(w, 24));
    }, "grow", 0.1f);
    bar->setPreferredSize(Size(132, 24));
  }

  // A badge baked once into a render texture: a fish in an additive glow on a dark card (light
  // added to a transparent target would add no alpha, so the card is nearly opaque).
  RenderTexture* badge = RenderTexture::create(128, 96);
  if (badge) {
    Sprite* glow = Sprite::createWithSpriteFrameName("example_fish_3.png");
    glow->setPosition(64, 48);
    glow->setScale(1.25f);
    glow->setBlendMode(BlendMode::Additive);
    glow->setColor(Color3B(120, 80, 40));
    Sprite* body = Sprite::createWithSpriteFrameName("example_fish_3.png");
    body->setPosition(64, 48);
    // Drawing between beginWithClear and end goes to the badge's texture. The larger glow comes
    // first so that the fish covers its middle. Neither sprite joins the scene; only the badge
    // does.
    badge->beginWithClear(0.08f, 0.12f, 0.3f, 0.9f);
    badge->drawNode(glow);
    badge->drawNode(body);
    badge->end();
    badge->setPosition(90, 205);
    scene->addChild(badge, 3, kExampleBadge);
  }

  // Text: a Chinese title and a character-map counter that counts up.
  if (LabelTTF* title = LabelTTF::create("海底世界 · 引擎示例", "Helvetica-Bold", 26)) {
    title->enableOutline(Color4B(10, 30, 70, 255), 2);
    title->setAnchorPoint(Vec2(0, 1));
    title->setPosition(16, 470);
    scene->addChild(title, 5, kExampleTitle);
  }
  if (Texture2D* digits = makeDigits()) {
    // Must precede LabelAtlas::create, which is given this key instead of the texture. The cell
    // size and first character there must match makeDigits: "7" is the cell at x 140.
    TextureCache::getInstance()->addTexture("example-digits", digits);
    if (LabelAtlas* counter = LabelAtlas::create("000000", "example-digits", 20, 30, '0')) {
      counter->setAnchorPoint(Vec2(0, 0.5f));
      counter->setPosition(40, 55);
      scene->addChild(counter, 5, kExampleCounter);
      counter->schedule([counter, n = 1234](float) mutable {
        // The remainder keeps the number within six digits: 999990 + 37 becomes 27, shown as
        // "000027".
        n = (n + 37) % 1000000;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%06d", n);
        counter->setString(buf);
      }, "count", 0.04f);
    }
  }

  // A menu: a label item and a fish item.
  LabelTTF* caption = LabelTTF::create("开始游戏", "Helvetica-Bold", 22);
  Sprite* normal = Sprite::createWithSpriteFrameName("example_fish_2.png");
  // A second sprite, not the same one twice: the selected look is darkened on its own, and a node
  // has one parent.
  Sprite* selected = Sprite::createWithSpriteFrameName("example_fish_2.png");
  if (caption && normal && selected) {
    selected->setColor(Color3B(160, 160, 160));
    MenuItemLabel* start = MenuItemLabel::create(caption, [](Ref*) {});
    MenuItemSprite* fish = MenuItemSprite::create(normal, selected, [](Ref*) {});
    if (start && fish) {
      fish->setScale(0.7f);
      Menu* menu = Menu::create({start, fish});
      menu->alignItemsVertically(6);
      menu->setPosition(735, 120);
      scene->addChild(menu, 5, kExampleMenu);
    }
  }

  // A radial progress timer going round a fish.
  if (Sprite* ring = Sprite::createWithSpriteFrameName("example_fish_4.png")) {
    if (ProgressTimer* timer = ProgressTimer::create(ring)) {
      timer->setType(ProgressTimer::Type::RADIAL);
      timer->setPercentage(62);
      timer->setPosition(745, 285);
      timer->setScale(0.8f);
      scene->addChild(timer, 5, kExampleProgress);
      // Each round sweeps from 0 to 100 in three seconds and holds the full picture for half a
      // second. The 62 set above lasts only until this starts.
      timer->runAction(RepeatForever::create(Sequence::create(
          {ProgressFromTo::create(3, 0, 100), DelayTime::create(0.5f)})));
    }
  }

  // Bubbles rising from the sea floor.
  if (Texture2D* dot = makeDot()) {
    ParticleConfig cfg;
    cfg.maxParticles = 60;
    cfg.life = 3;
    cfg.lifeVar = 0.8f;
    cfg.angle = 90;
    cfg.angleVar = 12;
    cfg.speed = 60;
    cfg.speedVar = 20;
    // Points upwards, so the bubbles speed up: at speed 60, three seconds carry one about 180 +
    // 112 = 292 points.
    cfg.gravity = Vec2(0, 25);
    cfg.posVar = Vec2(40, 0);
    cfg.startSize = 16;
    cfg.startSizeVar = 8;
    cfg.endSize = 6;
    cfg.startColor = Color4F{0.8f, 0.95f, 1, 0.8f};
    cfg.endColor = Color4F{0.8f, 0.95f, 1, 0};
    cfg.blend = BlendMode::Additive;
    if (ParticleSystem* bubbles = ParticleSystem::createWithConfig(cfg, dot)) {
      bubbles->setPosition(640, 0);
      scene->addChild(bubbles, 4, kExampleBubbles);
    }
  }

  // A horizontal scroll view of fish, clipped to its window and scrolled part way.
  Node* strip = Node::create();
  for (int i = 0; i < 10; ++i) {
    Sprite* f = Sprite::createWithSpriteFrameName("example_fish_" + std::to_string(i % 4 + 1) + ".png");
    f->setScale(0.55f);
    f->setPosition(40 + i * 70.f, 35);
    strip->addChild(f);
  }
  // Set by hand, since adding children does not size a node. Against the 330-point window it
  // leaves 390 points to scroll.
  strip->setContentSize(Size(720, 70));
  if (ScrollView* scroll = ScrollView::create(Size(330, 70), strip)) {
    scroll->setDirection(ScrollView::Direction::HORIZONTAL);
    scroll->setPosition(270, 12);
    // Moves the strip 25 points left, so the first fish, centred at 40, shows at 15 and is cut by
    // the window's left edge.
    scroll->setContentOffset(Vec2(-25, 0));
    scene->addChild(scroll, 5, kExampleScroll);
    // Same place and size as the scroll view but one level lower, so it tints the window behind
    // the fish.
    LayerColor* frame = LayerColor::create(Color4B(255, 255, 255, 40), 330, 70);
    frame->setPosition(270, 12);
    scene->addChild(frame, 4);
  }

  if (Texture2D* bannerTex = makeBanner()) {
    Sprite* banner = Sprite::createWithTexture(bannerTex);
    banner->setPosition(560, 420);
    scene->addChild(banner, 4, kExampleBanner);
    banner->runAction(RepeatForever::create(Waves::create(3, Size(150, 40), 4, 9, true, false)));
  }
  return scene;
}

}  // namespace examples
