// The game's purchases and claims on the player record: each checks, charges, stamps and saves
// at once (User::saveAtOnce), and says what happened; the panels draw the answer.
#pragma once
#include <limits>

class User;

namespace transactions {

enum class Refusal {
  None,             // done: charged, stamped and saved
  Unknown,          // no such scene, rung or day in the tables or the record
  AlreadyOwned,     // the scene is open or the rung bought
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

}  // namespace transactions
