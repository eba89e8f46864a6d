#include "shooting/Win_Lost_Manager.h"

#include <cmath>

#include "fish/Fish.h"
#include "fish/SeaTotals.h"
#include "core/MathUtils.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "play/Bullet.h"
#include "shooting/CatchSea.h"

int Win_Lost_Manager::rand(int lo, int hi) {
  return draw ? draw(lo, hi) : MathUtils::randomInt(lo, hi);
}

// The bonus shrinks as the multiplier grows: 0.295 at 1, down to 0.25 at 10, where it meets the
// next band. Multipliers outside 1 to 1000 earn none.
float Win_Lost_Manager::baozouBonus(int m) {
  if (m <= 0) return 0.0f;
  if (m <= 10) return static_cast<float>(0.3 - 0.005 * m);
  if (m <= 20) return 0.25f;
  if (m <= 99) return 0.2f;
  if (m <= 1000) return 0.15f;
  return 0.0f;
}

// Value and n must not be 0, since both divide. A fish worth 10, alone in the net with no bonus,
// gives 0.9 / 10 * 10000 = 900; with two fish in the net it gives 450.
float Win_Lost_Manager::ordinaryThreshold(int value, int n, float bonus) {
  // Worked out in single precision the product lands a hair under the whole draw it means
  // (900 becomes 899.99994), which would cost every fish one catching draw in 10000; settle it
  // to thousandths first.
  double t = (1.0 / n) / value * (static_cast<double>(bonus) + 0.9) * 10000.0;
  return static_cast<float>(std::nearbyint(t * 1000.0) / 1000.0);
}

bool Win_Lost_Manager::fishDied(Fish* f, int n, Bullet* b) {
  if (!f || !b || n <= 0) return false;
  User* user = User::sharedUser();
  GameStatus* status = GameStatus::getInstance();
  const int m = b->multiplier;
  const int g = status->getGoldBeishu();
  const int v = f->value;
  const long long payout = static_cast<long long>(v) * m * g;
  const float P = static_cast<float>(payout);
  const int type = f->getFishTaskType();

  // Sum of the net payouts of the sea's fish that pass the filter.
  auto sumWhere = [&](auto&& pick) {
    long long s = 0;
    if (!sea_) return s;
    for (const auto& kv : sea_->liveFish())
      if (kv.second && pick(*kv.second)) s += static_cast<long long>(kv.second->value) * m * g;
    return s;
  };
  // The same sums from the sea's running totals where it keeps them: a crowded sea is not
  // walked on every hit. Σ(value·m·g) is m·g·Σvalue exactly in 64-bit integers.
  const SeaTotals* totals = sea_ ? sea_->totals() : nullptr;
  auto scaled = [&](long long values) { return values * m * g; };
  // Task fish that share their pool with kin: a value-and-net-size chance out of 10000.
  auto kinChance = [&]() {
    float limit = 10000.0f / static_cast<float>(v) / static_cast<float>(n);
    return static_cast<float>(rand(0, 9999)) < limit;
  };

  switch (type) {
    case -1: {
      float bonus = status->getIsBaozou() ? baozouBonus(m) : 0.0f;
      float t = ordinaryThreshold(v, n, bonus);
      if (g == 2 && user->getTaskGoldByTaskType(2) < P) t *= 0.5f;
      return static_cast<float>(rand(1, 10000)) <= t;
    }
    case 0: {
      if (!sea_) return false;
      engine::Rect bomb = sea_->boundingBox(*f);
      long long s = sumWhere([&](const Fish& o) {
        engine::Vec2 p = sea_->position(o);
        return engine::Rect(p.x - 150, p.y - 150, 300, 300).intersectsRect(bomb);
      });
      float S = static_cast<float>(s);
      if (user->getTaskGoldByTaskType(0) < S || rand(1, 100) > 20) return false;
      user->reduceTaskGoldByTaskType(0, S);
      return true;
    }
    case 5: {
      if (!sea_) return false;
      engine::Size scr = sea_->screenSize();
      bool onScreen =
          sea_->boundingBox(*f).intersectsRect(engine::Rect(0, 0, scr.width, scr.height));
      long long all = !onScreen ? 0 : totals ? scaled(totals->all()) : sumWhere([](const Fish&) { return true; });
      float S = static_cast<float>(all);
      if (user->getTaskGoldByTaskType(5) < S || rand(1, 100) > 20) return false;
      user->reduceTaskGoldByTaskType(5, S);
      return true;
    }
    case 2:
      return rand(1, 100) <= 20;
    case 7:
      return user->getPersonalPearlWarehouseGlobal() > 0.0f && rand(1, 100) <= 10;
    case 6:
    case 12:
    case 13: {
      // The warehouse's whole part, kept a float: a pool may hold more than an int.
      const float w = std::trunc(user->getPersonalGoldWarehouseGlobal());
      if (w > 0 || -w < P) return false;
      if (user->getFireCount() > Game_Config::getGameConfig()->fireCountThreshold && !kinChance())
        return false;
      user->reduceTaskGoldByTaskType(type, P);
      return true;
    }
    case 4: {
      long long s = totals ? scaled(totals->ofKind(f->kind)) : sumWhere([&](const Fish& o) { return o.kind == f->kind; });
      float S = static_cast<float>(s);
      if (!(user->getTaskGoldByTaskType(4) > S) || !kinChance()) return false;
      user->reduceTaskGoldByTaskType(4, S);
      return true;
    }
    default: {
      long long s = totals && SeaTotals::tracksTask(type)
                        ? scaled(totals->ofTask(type))
                        : sumWhere([&](const Fish& o) { return o.getFishTaskType() == type; });
      float S = static_cast<float>(s);
      if (!(user->getTaskGoldByTaskType(type) > S) || !kinChance()) return false;
      user->reduceTaskGoldByTaskType(type, S);
      return true;
    }
  }
}
