/*
 * Shows the login reward days and pays the current one once the server has agreed. init() builds
 * the buttons disabled, and setCurrentStatus() must follow, as it is what opens the day to claim.
 * A tap goes from itemPress() to a web request and returns in getDailyRewardFinish(), which
 * credits the player's record, starts the gold effects and shows a dialog whose closing removes
 * the panel. currentDay_, claimed_ and pending_ together keep this panel from asking or paying
 * twice for a day.
 */
#include "progress/DailyRewardLayer.h"

#include <cstdio>

#include "data/BaoZouReader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/json/Json.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/CommonDialog.h"
#include "widgets/StrokeLabelTTF.h"
#include "online/WebRequestHelper.h"
#include "progress/GoldRain.h"
#include "progress/Transactions.h"
#include "progress/User.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
// Offsets from the window's centre, where the menu stands: four days above and three below, 140
// apart, the lower row shifted by 70 so that its buttons sit between the upper ones.
const Vec2 kDayPositions[DailyRewardLayer::kDays] = {{-210, 69}, {-70, 69}, {70, 69}, {210, 69},
                                                     {-140, -69}, {0, -69}, {140, -69}};
const Color3B kLaterDay(150, 150, 150);
const Color3B kGoldInk(255, 226, 90);
const Color3B kGoldStroke(90, 45, 10);
constexpr float kAmountY = 20;      // on the button, under its coins
constexpr float kPaidY = 78;        // on the window, between the answer dialog and the panel's edge
constexpr float kPulseScale = 1.07f;
}  // namespace

// Days count from 1 here. A day without a row gives an empty string, and init() then leaves the
// amount off its button.
std::string DailyRewardLayer::goldText(int day) {
  const LoginReward* row = BaoZouReader::getInstance()->getLoginReward(day);
  return row ? std::to_string(row->gold) : std::string();
}

DailyRewardLayer* DailyRewardLayer::create() { return engine::createAndInit<DailyRewardLayer>(); }

bool DailyRewardLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  titleFrameName = "DailyReward_Title.png";
  titleHeight = static_cast<float>(winHeight - 94);
  setLabelTitle();
  setTouchEnabled(true);
  // The close button and Back leave the day unclaimed: the record's dailyRewardChecked stays
  // false, so the next scene selection asks the server again and the panel comes back.

  std::vector<MenuItem*> items;
  char name[32];
  for (int d = 0; d < kDays; ++d) {
    // Tags count from 0 but pictures and rewards from 1: d = 0 loads "DailyReward1.png" and asks
    // for goldText(1). itemPress() adds the 1 back.
    std::snprintf(name, sizeof name, "DailyReward%d.png", d + 1);
    MenuItemImage* item = MenuItemImage::create(name, name, [this](Ref* s) { itemPress(s); });
    item->setTag(d);
    item->setPosition(kDayPositions[d]);
    item->setEnabled(false);
    // The stamp is optional: without its frame the button works unmarked, which is why
    // setCurrentStatus() looks it up by tag and tests the result.
    if (Sprite* mark = Sprite::createWithSpriteFrameName("DailyRewardDone.png")) {
      const Size s = item->getContentSize();
      mark->setPosition(s.width / 2, s.height / 2);
      mark->setVisible(false);
      item->addChild(mark, kMarkDepth, kMarkTag);
    }
    const std::string gold = goldText(d + 1);
    if (!gold.empty()) {
      StrokeLabelTTF* amount = StrokeLabelTTF::create(gold, "Helvetica-Bold", 20, 2.0f, kGoldStroke,
                                                      TextHAlignment::CENTER, TextVAlignment::CENTER);
      amount->setColor(kGoldInk);
      amount->setPosition(item->getContentSize().width / 2, kAmountY);
      item->addChild(amount, kMarkDepth - 1, kAmountTag);  // under the claimed stamp
    }
    dayButtons_.push_back(item);
    items.push_back(item);
  }
  dayMenu_ = Menu::createWithArray(items);
  dayMenu_->setPosition(Vec2(winWidth * 0.5f, winHeight * 0.5f));
  dayMenu_->setTouchPriority(getTouchPriority() - 1);
  addChild(dayMenu_, 1);
  return true;
}

// With a = 3 and nothing claimed, days 1 and 2 are stamped, day 3 is enabled and pulses, and the
// days from 4 on are grey. Once claimed, day 3 is stamped too and no button is enabled. May be
// called again at any time after init(), as the payment does.
void DailyRewardLayer::setCurrentStatus(int a, bool claimed) {
  currentDay_ = a;
  claimed_ = claimed;
  for (int d = 0; d < kDays; ++d) {
    MenuItemImage* item = dayButtons_[d];
    const int day = d + 1;
    item->setEnabled(day == a && !claimed);
    if (Node* mark = item->getChildByTag(kMarkTag)) mark->setVisible(day < a || (day == a && claimed));
    item->setColor(day > a ? kLaterDay : Color3B(255, 255, 255));
    // The day to claim breathes, so the player sees where to tap.
    item->stopActionByTag(kPulseTag);
    // A pulse stopped midway leaves the button somewhere between 1 and kPulseScale, so its size is
    // put back before another may start.
    item->setScale(1.0f);
    if (item->isEnabled()) {
      Action* pulse = RepeatForever::create(
          Sequence::create({ScaleTo::create(0.5f, kPulseScale), ScaleTo::create(0.5f, 1.0f)}));
      pulse->setTag(kPulseTag);
      item->runAction(pulse);
    }
  }
}

void DailyRewardLayer::itemPress(Ref* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  // Only the current day passes, and only while it is unpaid and no request is out.
  if (!item || item->getTag() + 1 != currentDay_ || claimed_ || pending_) return;
  SoundManager::sharedManager()->playButtonPressed();
  // Raised before the request is sent; getDailyRewardFinish() lowers it and hides the indicator
  // first thing, whatever the answer, so a failure cannot leave the panel blocked.
  pending_ = true;
  Singleton<ActivityIndicator>::instance()->showHud();
  WebRequestHelper::createRequeatAndSend(WebRequestHelper::todayUrl(), nullptr, "tag", this,
                                         [this](HttpClient* c, HttpResponse* r) { getDailyRewardFinish(c, r); });
}

void DailyRewardLayer::showAnswer(const char* message) {
  // The dialog's callback holds this reference, so the panel still exists when the dialog closes
  // and remove() is called, even if its parent has let go of it.
  RefPtr<DailyRewardLayer> self(this);
  // A dialog sits over everything on the screen, this panel included.
  CommonDialog::show("提示", message, nullptr, [self](Node*) { self->remove(); });
}

void DailyRewardLayer::getDailyRewardFinish(HttpClient*, HttpResponse* response) {
  pending_ = false;
  Singleton<ActivityIndicator>::instance()->hiddenHud();
  engine::Value root;
  // No response, a failed one, or a body that is not a JSON object all count as a network error.
  // These paths return before dailyRewardChecked is set, so the day can be asked for again.
  if (!response || !response->isSucceed() || !json::parse(response->getResponseDataString(), root) ||
      !json::isObject(root)) {
    showAnswer("网络请求错误");
    return;
  }
  // The default "0" leads to the last branch below, the device error, while an empty status is
  // treated as a network error.
  const std::string status = json::getString(root, "status", "0");
  if (status.empty()) {
    showAnswer("网络请求错误");
    return;
  }
  User* user = User::sharedUser();
  // Set for every non-empty status, so a refusal such as "2" also settles the question for the
  // day.
  user->dailyRewardChecked = true;
  if (status == "1") {
    if (claimed_) return;  // paid already
    // The record is credited before any effect starts, and the label shows the amount the
    // transaction reports, not the figure printed on the button.
    const transactions::Result credited = transactions::creditLoginReward(*user, currentDay_);
    if (!credited.done()) return;
    claimed_ = true;
    // Puts the stamp on the day just paid, disables its button and ends its pulse.
    setCurrentStatus(currentDay_, true);
    scheduDropGold();
    showPaid(credited.amount);
    showAnswer("领取成功");
  } else if (status == "2") {
    showAnswer("已经领取，请勿重复领取");
  } else {
    showAnswer("设备异常，请联系客服");
  }
}

void DailyRewardLayer::showPaid(long long gold) {
  // One amount at a time: while a label with this tag is on the panel, a further call does
  // nothing.
  if (getChildByTag(kPaidTag)) return;
  StrokeLabelTTF* paid = StrokeLabelTTF::create("+" + std::to_string(gold), "Helvetica-Bold", 30, 2.5f, kGoldStroke,
                                                TextHAlignment::CENTER, TextVAlignment::CENTER);
  paid->setColor(kGoldInk);
  paid->setPosition(winWidth * 0.5f, kPaidY);
  addChild(paid, kRainDepth - 1, kPaidTag);
}

void DailyRewardLayer::scheduDropGold() {
  SoundManager::sharedManager()->playFlyGoldEffect();
  // Uses the same depth and tag as dropGold(). The depth is one above that of the paid amount, so
  // the coins fall in front of it.
  GoldRain::start(this, kRainKey, kRainDepth, kRainTag);
}

void DailyRewardLayer::dropGold() { GoldRain::shower(this, kRainDepth, kRainTag); }
