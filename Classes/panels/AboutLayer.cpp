/*
 * Shows the game's description as a single text block on the common menu panel. The base init runs
 * first; the title's picture name and height are then set before setLabelTitle(), so that call
 * finds them.
 */
#include "panels/AboutLayer.h"

#include "engine/text/LabelTTF.h"

const char* const AboutLayer::kAboutText =
    "《海捕乐》是海捕乐工作室倾心打造的一款休闲捕鱼游戏。玩家可以在十片风格各异的海域中自由选择，"
    "瞄准沿着航线游动的鱼群开炮，赢取金币和珍珠。游戏拥有锁定、自动发射、快速发射、冰冻、暴走和万炮"
    "六种技能，丰富的炮台倍数，每日任务、等级奖励与每日登录奖励。海潮每隔一段时间涌来，带来壮观的鱼阵"
    "和强大的首领鱼。游戏无需联网即可畅玩，祝您捕鱼愉快，满载而归！";

AboutLayer* AboutLayer::create() { return engine::createAndInit<AboutLayer>(); }

bool AboutLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  titleFrameName = "AboutLabel.png";
  titleHeight += 5;
  setLabelTitle();
  // The text is laid out in a fixed box, left-aligned and centred vertically. With the anchor at
  // the box's middle, the box sits in the middle of the window.
  aboutLabel = engine::LabelTTF::create(kAboutText, "", 20, engine::Size(kTextWidth, kTextHeight),
                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
  if (!aboutLabel) return false;
  aboutLabel->setColor(engine::Color3B(90, 52, 20));  // dark ink on the light panel
  aboutLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  aboutLabel->setPosition(winWidth * 0.5f, winHeight * 0.5f);
  addChild(aboutLabel);
  return true;
}
