// The daily reward panel: the calendar's states, and the signed claim against a real loopback
// server with each of its answers and a failed request; the day's gold is paid once.
#include "MissionsFixture.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/CommonDialog.h"
#include "widgets/StrokeLabelTTF.h"
#include "online/WebRequestHelper.h"
#include "progress/DailyRewardLayer.h"

class DailyRewardTest : public MissionsTest {
 protected:
  void SetUp() override {
    MissionsTest::SetUp();
    // Keyed apart from their days: the row is found by its day column.
    auto& rows = BaoZouReader::getInstance()->loginRewards;
    rows.clear();
    rows[0] = LoginReward{1, 500, 0};
    rows[1] = LoginReward{3, 5000, 0};
    rows[2] = LoginReward{2, 800, 0};
  }
  DailyRewardLayer* open(int day, bool claimed) {
    DailyRewardLayer* panel = DailyRewardLayer::create();
    EXPECT_NE(panel, nullptr);
    if (!panel) return nullptr;
    panel->setCurrentStatus(day, claimed);
    scene->addChild(panel, 100);
    frames(1);
    return panel;
  }
  CommonDialog* dialog() {
    CommonDialog* found = nullptr;
    for (engine::Node* n : scene->getChildren())
      if (auto* d = dynamic_cast<CommonDialog*>(n)) found = d;
    return found;
  }
  engine::Vec2 dayPoint(DailyRewardLayer* p, int day) { return worldOf(p->dayButtons()[day - 1]); }
  int rainCoins(DailyRewardLayer* p) {
    int n = 0;
    for (engine::Node* c : p->getChildren()) n += c->getTag() == DailyRewardLayer::kRainTag;
    return n;
  }
};

TEST_F(DailyRewardTest, CalendarMarksEarlierDaysAndGreysLaterOnes) {
  struct Case {
    int day;
    bool claimed;
    int enabled;    // the one enabled day, 0 for none
    int markedTo;   // days 1..markedTo show the claimed mark
  };
  const Case cases[] = {{3, false, 3, 2}, {3, true, 0, 3}, {1, false, 1, 0}, {7, true, 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << (c.claimed ? " claimed" : ""));
    scene->removeAllChildren();
    DailyRewardLayer* p = open(c.day, c.claimed);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->dayButtons().size(), 7u);
    for (int d = 1; d <= 7; ++d) {
      engine::MenuItemImage* b = p->dayButtons()[d - 1];
      EXPECT_EQ(b->getTag(), d - 1);
      EXPECT_EQ(b->isEnabled(), d == c.enabled) << d;
      EXPECT_EQ(b->getChildByTag(DailyRewardLayer::kMarkTag)->isVisible(), d <= c.markedTo) << d;
      const engine::Color3B want = d > c.day ? engine::Color3B(150, 150, 150) : engine::Color3B(255, 255, 255);
      EXPECT_EQ(b->getColor(), want) << d;
      // Its gold from the table's row of that day (days 4 to 7 have none here); only the day
      // to claim pulses.
      const std::string gold = d == 1 ? "500" : d == 2 ? "800" : d == 3 ? "5000" : "";
      auto* amount = dynamic_cast<StrokeLabelTTF*>(b->getChildByTag(DailyRewardLayer::kAmountTag));
      EXPECT_EQ(amount ? amount->getString() : "", gold) << d;
      EXPECT_EQ(b->getActionByTag(DailyRewardLayer::kPulseTag) != nullptr, d == c.enabled) << d;
    }
    frames(13);  // half a breath
    for (int d = 1; d <= 7; ++d) {
      const float scale = p->dayButtons()[d - 1]->getScale();
      if (d == c.enabled) EXPECT_GT(scale, 1.03f) << d;
      else EXPECT_FLOAT_EQ(scale, 1.0f) << d;
    }
    EXPECT_TRUE(p->closeItem->isVisible()) << "a way out that leaves the day to claim";
  }
  scene->removeAllChildren();
  open(3, false);
  frames(1);
  shot("daily_reward.png");
}

TEST_F(DailyRewardTest, ClaimAnswersAgainstTheServer) {
  startServer();
  struct Case {
    const char* name;
    std::string body;
    int http;
    const char* message;
    long long paid;
    bool checked;
  };
  const Case cases[] = {
      {"paid", R"({"status":"1"})", 200, "领取成功", 5000, true},
      {"claimed before", R"({"status":"2"})", 200, "已经领取，请勿重复领取", 0, true},
      {"refused device", R"({"status":"0"})", 200, "设备异常，请联系客服", 0, true},
      {"empty status", R"({"status":""})", 200, "网络请求错误", 0, false},
      {"server error", R"({"status":"1"})", 500, "网络请求错误", 0, false},
      {"not json", "<html>", 200, "网络请求错误", 0, false},
  };
  const std::string id = device_.deviceId();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    user->resetToStartValues();
    answer(c.body, c.http);
    const long long gold0 = user->getGold();
    DailyRewardLayer* p = open(3, false);
    ASSERT_NE(p, nullptr);
    engine::RefPtr<DailyRewardLayer> keep(p);
    tap(dayPoint(p, 2));  // an earlier day: not pressable
    tap(dayPoint(p, 3));
    ASSERT_TRUE(settle());
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen().back(), "today " + id + " " + WebRequestHelper::sign(id + "today"));
    EXPECT_EQ(user->getGold(), gold0 + c.paid);
    EXPECT_EQ(user->dailyRewardChecked, c.checked);
    CommonDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleText, "提示");
    EXPECT_EQ(d->messageText, c.message);
    // What was paid stays in view beside the dialog; nothing paid, nothing shown.
    auto* paid = dynamic_cast<StrokeLabelTTF*>(p->getChildByTag(DailyRewardLayer::kPaidTag));
    EXPECT_EQ(paid ? paid->getString() : "", c.paid ? "+" + std::to_string(c.paid) : "");
    if (c.paid) {
      // written at once, and the day now shows its mark
      User saved;
      ASSERT_TRUE(saved.loadFileFromDisk());
      EXPECT_EQ(saved.getGold(), gold0 + c.paid);
      EXPECT_TRUE(p->dayButtons()[2]->getChildByTag(DailyRewardLayer::kMarkTag)->isVisible());
      EXPECT_FALSE(p->dayButtons()[2]->isEnabled());
      frames(20);
      EXPECT_GT(rainCoins(p), 0);
      shot("daily_reward_claimed.png");
    }
    d->menuCallBack(d->menu_sure);  // confirming removes the panel
    frames(1);
    EXPECT_EQ(p->getParent(), nullptr);
  }
  EXPECT_EQ(seen().size(), sizeof cases / sizeof cases[0]);  // one request a claim, none for day 2
}

TEST_F(DailyRewardTest, FailedRequestAndTheGoldPaidOnce) {
  Settings::getInstance()->setOverride("Server", "SERVER_URL",
                                       "http://127.0.0.1:" + std::to_string(testsupport::refusedPort()) + "/");
  OnlineDevice::install(&device_);
  const long long gold0 = user->getGold();
  DailyRewardLayer* p = open(3, false);
  ASSERT_NE(p, nullptr);
  tap(dayPoint(p, 3));
  ASSERT_TRUE(settle());
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->messageText, "网络请求错误");
  EXPECT_FALSE(user->dailyRewardChecked);
  EXPECT_EQ(user->getGold(), gold0);
  dialog()->removeFromParent();
  scene->removeAllChildren();

  // a second answer for the same panel, or a second press, pays nothing more
  startServer();
  answer(R"({"status":"1"})");
  p = open(3, false);
  engine::RefPtr<DailyRewardLayer> keep(p);
  tap(dayPoint(p, 3));
  tap(dayPoint(p, 3));  // while the claim is on its way
  ASSERT_TRUE(settle());
  EXPECT_EQ(seen().size(), 1u);
  EXPECT_EQ(user->getGold(), gold0 + 5000);
  p->itemPress(p->dayButtons()[2]);
  ASSERT_TRUE(settle());
  EXPECT_EQ(seen().size(), 1u);
  EXPECT_EQ(user->getGold(), gold0 + 5000);
  // A second "paid" answer reaching the same panel (a repeated delivery) pays nothing more.
  WebRequestHelper::createRequeatAndSend(WebRequestHelper::todayUrl(), nullptr, "tag", p,
                                         [p](engine::HttpClient* c, engine::HttpResponse* r) { p->getDailyRewardFinish(c, r); });
  ASSERT_TRUE(settle());
  EXPECT_EQ(seen().size(), 2u) << "the second answer came";
  EXPECT_EQ(user->getGold(), gold0 + 5000);
}
