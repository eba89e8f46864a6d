// The game's purchases and claims on the player record: each checks, charges or credits, stamps,
// saves (purchases and the login reward at once, through User::saveAtOnce) and says what
// happened; the panels and the frame draw the answer.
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
// Pays a finished mission's gold once and marks it paid (Unknown: the record has no mission of
// that type; AlreadyOwned: paid before). Play keeps its gold like a catch's: the 3-second save.
Result payMission(User& user, int missionType);

}  // namespace transactions
