// The game's purchases and claims on the player record: each checks, charges or credits, stamps,
// saves (purchases, the login reward and relief gold at once, through User::saveAtOnce) and says
// what happened; the panels and the frame draw the answer. A mission's catches are counted here.
#pragma once
#include <limits>

class User;

namespace transactions {

enum class Refusal {
  None,             // done
  Unknown,          // no such scene, rung or day in the tables or the record
  AlreadyOwned,     // the scene is open, the rung bought or the mission paid
  CannonTooLow,     // a scene wants a higher multiplier first (need: the multiplier)
  LevelTooLow,      // a rung wants a higher level (need: the level)
  OutOfOrder,       // a lower rung is still locked (need: its multiplier)
  NotEnoughPearls,  // need: the price
};

struct Result {
  Refusal refusal = Refusal::None;
  long long need = 0;    // what a refusal asks for, as above
  long long amount = 0;  // done: the pearls paid or the gold credited
  bool done() const { return refusal == Refusal::None; }
};

constexpr unsigned kNoneLocked = std::numeric_limits<unsigned>::max();
// The smallest multiplier among the record's locked rungs that the ladder has, else kNoneLocked.
unsigned lowestLockedMultiplier(const User& user);

// Buys a locked scene with pearls once the cannon reaches its multiplier; its missions unlock.
Result unlockScene(User& user, int sceneId);
// Buys the lowest locked rung with pearls once the level reaches the rung's.
Result unlockCannonRung(User& user, int rung);
// Credits the gold of a login day (1 to 7, the "LoginReward" table).
Result creditLoginReward(User& user, int day);
// The relief gold the server granted: the "BasicLiving" row after the relief level (counted from
// 0) is credited; while more is to come today the first claim adds a free rampage and the level
// moves up, else it starts over. Saved once, through the writer.
constexpr int kMaxReliefLevel = 100000;
struct ReliefClaim {
  Refusal refusal = Refusal::None;  // Unknown: the table has no row for the level
  long long gold = 0;               // credited
  long long nextGold = 0;           // the next claim's, 0 when the table ends
  bool freeRampage = false;         // a free rampage was added
  int nextLevel = 0;                // the relief level from now on
  bool done() const { return refusal == Refusal::None; }
};
ReliefClaim creditRelief(User& user, int reliefLevel, bool moreToday);

// Pays a finished mission's gold once and marks it paid (Unknown: the record has no mission of
// that type; AlreadyOwned: paid before). Play keeps its gold like a catch's: the 3-second save.
Result payMission(User& user, int missionType);

// The record's mission of that type has reached its target (paid or not).
bool isMissionComplete(const User& user, int missionType);

// What a catch of a mission's fish did to the record's count, the one count there is.
struct MissionCatch {
  Refusal refusal = Refusal::None;  // Unknown: no such mission; AlreadyOwned: paid before
  int progress = 0;                 // the count after this catch
  int target = 0;
  long long paid = 0;  // the reward, on the catch that completed the mission
  bool completed = false;
  bool counted() const { return refusal == Refusal::None; }
};
// Counts a catch of the mission's fish; the catch that reaches the target pays the reward once
// (as payMission, the save left to the 3-second one).
MissionCatch countMissionCatch(User& user, int missionType);

}  // namespace transactions
