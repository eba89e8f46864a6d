/*
 * Builds a demonstration scene out of pixels and solid colours made in code. digitSheet and disc
 * paint RGBA buffers and turn them into textures through createTextureFromRGBA; addWidgetExamples
 * then places the widgets under one node and starts their motion with scheduled closures and
 * actions. A widget whose texture can't be made is left out and the rest still appear. State that
 * must last between scheduled calls sits in shared pointers captured by the closures.
 */
#include "engine/ui/WidgetExamples.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextureUtil.h"

namespace engine {
namespace {

// Gold digits 0-9 and ':' rasterised by our own text path into a one-row glyph sheet.
Texture2D* digitSheet(int cw, int ch) {
  // The order must follow the character codes, because the atlas label finds a glyph by its
  // distance from '0'; ':' comes right after '9'.
  const std::string glyphs = "0123456789:";
  // Zero-filled, so a glyph skipped below stays transparent. With 16 by 24 cells the sheet is 176
  // wide and takes 16896 bytes.
  std::vector<uint8_t> px(static_cast<size_t>(cw) * glyphs.size() * ch * 4, 0);
  int sheetW = cw * static_cast<int>(glyphs.size());
  TextStyle st;
  st.fontName = "Helvetica-Bold";
  st.fontSize = ch * 0.9f;
  st.dimensions = Size(static_cast<float>(cw), static_cast<float>(ch));
  st.hAlign = TextHAlignment::CENTER;
  st.vAlign = TextVAlignment::CENTER;
  st.fill = Color4B(255, 214, 60, 255);
  st.outline = 1.5f;
  st.outlineColor = Color4B(90, 40, 0, 255);
  for (size_t g = 0; g < glyphs.size(); ++g) {
    TextBitmap b;
    if (!TextRasterizer::render(glyphs.substr(g, 1), st, b) || b.width != cw) continue;
    // Glyph 3, row 2 starts at pixel 2 * 176 + 3 * 16 = 400, which is byte 1600. The width check
    // above matters here: rows of another width would be read from the wrong place.
    for (int y = 0; y < ch && y < b.height; ++y)
      std::copy(&b.rgba[static_cast<size_t>(y) * cw * 4], &b.rgba[static_cast<size_t>(y + 1) * cw * 4],
                &px[(static_cast<size_t>(y) * sheetW + g * cw) * 4]);
  }
  return createTextureFromRGBA("example-digits", px.data(), sheetW, ch);
}

// A glossy ring for the radial timer, and a soft round dot for the bubbles.
Texture2D* disc(const char* name, int size, bool ring) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  float c = (size - 1) / 2.f, r = size / 2.f - 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x - c, y - c);
      // Fades over one pixel at the rim: alpha is 0.5 where d equals r, 1 half a pixel inside and
      // 0 half a pixel outside.
      float a = std::clamp(r - d + 0.5f, 0.f, 1.f);
      if (ring) a *= std::clamp(d - r * 0.55f + 0.5f, 0.f, 1.f);
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      float shine = std::clamp(1.f - std::hypot(x - c * 0.7f, y - c * 0.6f) / r, 0.f, 1.f);
      if (ring) {
        p[0] = static_cast<uint8_t>(60 + 150 * shine);
        p[1] = static_cast<uint8_t>(200 + 55 * shine);
        p[2] = static_cast<uint8_t>(90 + 120 * shine);
      } else {
        p[0] = p[1] = p[2] = 255;
        // Fainter in the middle than at the rim, from 0.35 up to 1, plus as much as 0.5 of shine.
        // The sum can pass 1, so it is capped before the cast to a byte.
        a *= 0.35f + 0.65f * std::clamp(d / r, 0.f, 1.f) + 0.5f * shine;
        a = std::min(a, 1.f);
      }
      p[3] = static_cast<uint8_t>(a * 255);
    }
  return createTextureFromRGBA(name, px.data(), size, size);
}

// A rounded button face with a caption drawn on it.
MenuItem* button(const std::string& caption, Color3B face) {
  LayerColor* bg = LayerColor::create(Color4B(face, 255), 96, 40);
  LayerColor* pressed = LayerColor::create(Color4B(face.r / 2, face.g / 2, face.b / 2, 255), 96, 40);
  // A node has one parent, so each state needs a caption of its own.
  for (LayerColor* l : {bg, pressed}) {
    LabelTTF* t = LabelTTF::create(caption, "Helvetica-Bold", 20);
    t->enableOutline(Color4B(20, 30, 80, 255), 1.5f);
    t->setPosition(Vec2(48, 20));
    l->addChild(t);
  }
  return MenuItemSprite::create(bg, pressed, nullptr);
}

}  // namespace

void addWidgetExamples(Node* parent) {
  if (!parent) return;
  Node* scene = Node::create();
  parent->addChild(scene, 5, kExampleWidgets);

  LabelTTF* title = LabelTTF::create("海底世界 · 引擎示例", "Helvetica-Bold", 26);
  title->enableOutline(Color4B(10, 30, 80, 255), 2);
  title->setPosition(Vec2(200, 450));
  scene->addChild(title, 5, kExampleTitle);

  if (Texture2D* digits = digitSheet(16, 24)) {
    LabelAtlas* counter = LabelAtlas::create("", "", 16, 24, '0');
    counter->initWithString("0", digits, 16, 24, '0');
    counter->setAnchorPoint(Vec2(0, 0.5f));
    counter->setPosition(Vec2(24, 410));
    scene->addChild(counter, 5, kExampleCounter);
    // The counter counts up like the gold display; only its quads change, no text is drawn.
    // State lives outside the closure: the scheduler may call a copy of it.
    auto n = std::make_shared<int>(1000);
    counter->schedule([counter, n](float) {
      *n += 37;
      counter->setString(std::to_string(*n));
    }, "tick", 0.1f);
    // Matches the starting value of n and stays up until the first tick makes it 1037.
    counter->setString("1000");
  }

  if (Texture2D* ringTex = disc("example-ring", 64, true)) {
    // A square of 68 at 726, 386 has its centre at 760, 420, where the timer stands, and the lower
    // z order keeps it behind.
    LayerColor* back = LayerColor::create(Color4B(0, 0, 0, 90), 68, 68);
    back->setPosition(Vec2(726, 386));
    scene->addChild(back, 4);
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(ringTex));
    timer->setPosition(Vec2(760, 420));
    timer->setPercentage(75);
    scene->addChild(timer, 5, kExampleTimer);
    // One cycle lasts 4.5 seconds: 4 for the sweep and half a second holding the full ring.
    timer->runAction(RepeatForever::create(
        Sequence::create({ProgressFromTo::create(4, 0, 100), DelayTime::create(0.5f)})));
  }

  MenuItem* start = button("开始", Color3B(40, 130, 230));
  MenuItem* setup = button("设置", Color3B(40, 170, 120));
  setup->setEnabled(true);
  Menu* menu = Menu::create({start, setup});
  menu->alignItemsHorizontallyWithPadding(16);
  menu->setPosition(Vec2(400, 32));
  scene->addChild(menu, 5, kExampleMenu);

  if (Texture2D* dot = disc("example-bubble", 16, false)) {
    ParticleConfig pc;
    pc.maxParticles = 60;
    pc.life = 2.6f;
    pc.lifeVar = 0.4f;
    pc.angle = 90;
    pc.angleVar = 8;
    pc.speed = 70;
    pc.speedVar = 15;
    pc.posVar = Vec2(10, 0);
    pc.gravity = Vec2(0, 20);
    pc.tangentialAccel = 0;
    pc.startSize = 10;
    pc.startSizeVar = 4;
    pc.endSize = 18;
    pc.startColor = {0.8f, 0.95f, 1, 0.9f};
    pc.endColor = {0.8f, 0.95f, 1, 0};
    // A batch draws its children from one texture, so the batch and the particle system must both
    // be made from dot.
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(dot, 200);
    ParticleSystem* bubbles = ParticleSystem::createWithConfig(pc, dot);
    bubbles->setPosition(Vec2(762, 70));
    batch->addChild(bubbles, 0, kExampleBubbles);
    scene->addChild(batch, 5);
  }

  // A strip of coloured tiles, wider than its view, gliding from end to end.
  ScrollView* view = ScrollView::create(Size(250, 56));
  view->setDirection(ScrollView::Direction::HORIZONTAL);
  view->setPosition(Vec2(530, 8));
  LayerColor* frame = LayerColor::create(Color4B(255, 255, 255, 200), 254, 60);
  frame->setPosition(Vec2(528, 6));
  scene->addChild(frame, 4);
  const Color3B tiles[] = {{240, 90, 80}, {250, 180, 60}, {120, 210, 90}, {60, 170, 230}, {150, 110, 230}};
  // Tiles step by 60: the last starts at 4 + 540 = 544 and ends at 600, and a margin of 4 gives
  // the content width of 604 set below.
  for (int i = 0; i < 10; ++i) {
    LayerColor* t = LayerColor::create(Color4B(tiles[i % 5], 255), 56, 48);
    t->setPosition(Vec2(4 + i * 60.f, 4));
    view->getContainer()->addChild(t);
  }
  view->setContentSize(Size(604, 56));
  scene->addChild(view, 5, kExampleScroll);
  auto toEnd = std::make_shared<bool>(true);
  // A glide of 2.5 seconds started every 3 seconds rests half a second at each end. The strip is
  // 354 points longer than the 250-wide view.
  view->schedule([view, toEnd](float) {
    view->setContentOffsetInDuration(*toEnd ? view->minContainerOffset() : Vec2(0, 0), 2.5f);
    *toEnd = !*toEnd;
  }, "glide", 3.0f);
}

}  // namespace engine
