// The daily reward panel: a seven-day login calendar. The scene selection opens it with the
// server's consecutive login day; the day's button sends the signed claim, and the answer pays
// the day's gold from the "LoginReward" table once, with a rain of gold. A confirmed answer
// dialog removes the panel; its close button and Back put it away unclaimed, to come back with
// the next scene selection (the reward is not lost). Each day shows its gold, the day to claim
// pulses, and a paid claim leaves its amount in view below the answer dialog.
#pragma once
#include <string>
#include <vector>

#include "widgets/BaseMenuLayer.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Menu;
class MenuItemImage;
}  // namespace engine

class DailyRewardLayer : public BaseMenuLayer {
 public:
  static constexpr int kDays = 7;
  static constexpr int kMarkTag = 100;
  static constexpr int kMarkDepth = 100;
  static constexpr int kAmountTag = 101;  // the day's gold, on its button
  static constexpr int kPulseTag = 102;   // the action on the day to claim
  static constexpr int kPaidTag = 9202;   // "+gold" of a paid claim, on the panel
  static constexpr int kRainDepth = 200;
  static constexpr int kRainTag = 9201;
  static constexpr const char* kRainKey = "dropGold";

  static DailyRewardLayer* create();
  bool init() override;

  // Day a (1 to 7) and whether it is claimed already: earlier days marked, the day's button
  // the only one enabled while unclaimed, later days grey.
  void setCurrentStatus(int loginDay, bool claimed);
  void itemPress(engine::Ref* sender);
  void getDailyRewardFinish(engine::HttpClient* client, engine::HttpResponse* response);
  void scheduDropGold();
  void dropGold();

  int currentDay() const { return currentDay_; }
  const std::vector<engine::MenuItemImage*>& dayButtons() const { return dayButtons_; }
  engine::Menu* dayMenu() const { return dayMenu_; }
  // The gold text of a day (from the "LoginReward" table), empty without a row.
  static std::string goldText(int day);

 protected:
  DailyRewardLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);

 private:
  void showAnswer(const char* message);
  void showPaid(long long gold);

  int currentDay_ = 0;
  bool claimed_ = false;   // the day's gold is paid: a second answer pays nothing
  bool pending_ = false;   // a claim is on its way
  std::vector<engine::MenuItemImage*> dayButtons_;  // children of dayMenu_
  engine::Menu* dayMenu_ = nullptr;
};
