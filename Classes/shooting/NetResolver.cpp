/*
 * Works out one net in three passes: gather the fish it touches, decide which are caught, then
 * report the dead to the sea. Both public entries run the same decide(); they differ in whether
 * the whole sea is walked or only a given list of nearby fish. A caught fish of certain types also
 * kills others, in or out of the net, and ends the deciding.
 */
#include "shooting/NetResolver.h"

#include <algorithm>
#include <cmath>

#include "fish/Fish.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "play/Bullet.h"
#include "shooting/BulletController.h"
#include "shooting/CatchSea.h"
#include "shooting/FishController.h"
#include "shooting/Win_Lost_Manager.h"

bool NetResolver::touches(const CatchSea& sea, const Fish& f, engine::Vec2 p, float r) {
  engine::Vec2 c = sea.position(f);
  engine::Size s = sea.contentSize(f);
  // A net far outside the circle round the box cannot touch it: no need to turn the box
  // (a net is tested against every fish of the sea).
  float bw = s.width * kBoxScale, bh = s.height * kBoxScale;
  // Half the box's diagonal plus the net's radius, with 1 to spare for rounding. A 100 x 50
  // picture gives a 70 x 35 box, so with radius 65 fish more than about 105 away are dropped here.
  float dx = p.x - c.x, dy = p.y - c.y, far = 0.5f * std::sqrt(bw * bw + bh * bh) + r + 1;
  if (dx * dx + dy * dy > far * far) return false;
  float rad = sea.rotation(f) * 3.14159265358979f / 180.0f;
  return BulletController::compute_collision_r(c.x, c.y, s.width * kBoxScale, s.height * kBoxScale,
                                               rad, p.x, p.y, r);
}

namespace {
// The lock-fish skill as it stands; nothing the gathering does changes it, so a net asks once.
struct Lock {
  bool on;
  uint32_t id;
  Lock() {
    GameStatus* st = GameStatus::getInstance();
    id = st->getFishId();
    on = st->getIsLockFish() && id != GameStatus::kNoFish;
  }
  // While a lock is on, every fish but the locked one is kept out of the net. It does not shield
  // them from killWhere, which never asks the lock.
  bool out(const Fish& f) const { return on && static_cast<uint32_t>(f.id) != id; }
};

void decide(CatchSea& sea, Win_Lost_Manager& wlm, engine::Vec2 p, Bullet& b,
            const std::vector<NetResolver::Near>* near, std::vector<int>* killedIds, NetResolver::Lists& lists);
}  // namespace

std::vector<int> NetResolver::resolve(CatchSea& sea, Win_Lost_Manager& wlm, engine::Vec2 p,
                                      Bullet& b) {
  std::vector<int> ids;
  Lists lists;
  decide(sea, wlm, p, b, nullptr, &ids, lists);
  return ids;
}

void NetResolver::resolveAmong(CatchSea& sea, Win_Lost_Manager& wlm, engine::Vec2 p, Bullet& b,
                               const std::vector<Near>& near, std::vector<int>* killedIds, Lists& lists) {
  decide(sea, wlm, p, b, &near, killedIds, lists);
}

namespace {
void decide(CatchSea& sea, Win_Lost_Manager& wlm, engine::Vec2 p, Bullet& b,
            const std::vector<NetResolver::Near>* near, std::vector<int>* killedIds, NetResolver::Lists& lists) {
  using R = NetResolver;
  // Clearing drops the last net's pointers, which may be stale by now, but keeps the capacity.
  lists.net.clear();
  lists.killed.clear();
  std::vector<Fish*>& net = lists.net;
  std::vector<Fish*>& killed = lists.killed;

  wlm.setSea(&sea);
  Fish* shell = nullptr;
  const Lock lock;
  auto gather = [&](Fish* f) {
    net.push_back(f);
    sea.setColorRed(*f);
    if (f->getFishTaskType() == 7) shell = f;
  };
  const std::map<unsigned int, Fish*>& live = sea.liveFish();
  if (near) {
    for (const NetResolver::Near& n : *near) {
      // The box test comes first as it needs no map lookup. Ids in ascending order match the walk
      // of the map below, so both paths decide the fish in the same order.
      if (!n.box.touches(p.x, p.y, R::kNetRadius)) continue;
      auto it = live.find(n.id);
      if (it != live.end() && it->second && !lock.out(*it->second)) gather(it->second);
    }
  } else {
    for (const auto& kv : live)
      if (kv.second && !lock.out(*kv.second) && R::touches(sea, *kv.second, p, R::kNetRadius)) gather(kv.second);
  }
  const int n = static_cast<int>(net.size());
  User* user = User::sharedUser();
  if (shell) {
    // n is at least 1 here, since the shell itself was gathered.
    user->addPersonalPearlWarehouseGlobal(static_cast<float>((b.multiplier / n) * 0.9 * 0.5));
    // The clamp keeps the float within what an int can hold before the cast.
    sea.setPearlLabel(*shell, static_cast<int>(std::clamp(user->getPersonalPearlWarehouseGlobal(), -1e9f, 1e9f)));
  }

  auto kill = [&](Fish* f) {
    // The flag lets a fish enter the list once, even when several rules pick it.
    if (f->isDying) return;
    f->isDying = true;
    killed.push_back(f);
  };
  // Kills every live fish that passes the filter; the bomb's own targets need no decision.
  auto killWhere = [&](auto&& pick) {
    for (const auto& kv : sea.liveFish())
      if (kv.second && !kv.second->isDying && pick(*kv.second)) kill(kv.second);
  };

  for (Fish* f : net) {
    if (f->isDying) continue;
    // n stays the full size of the net, even after some of its fish have died.
    if (!wlm.fishDied(f, n, &b)) continue;
    kill(f);
    const int type = f->getFishTaskType();
    // Order matters: after a type that takes others along, the remaining fish of the net get no
    // decision of their own.
    bool stop = true;
    if (type == 0) {
      engine::Vec2 c = sea.position(*f);
      // A square centred on the fish: at (400, 300) it spans 250 to 550 across and 150 to 450 up,
      // and a box that overlaps it is enough.
      engine::Rect reach(c.x - R::kBombSquare / 2, c.y - R::kBombSquare / 2, R::kBombSquare, R::kBombSquare);
      killWhere([&](const Fish& o) { return sea.boundingBox(o).intersectsRect(reach); });
    } else if (type == 5) {
      killWhere([](const Fish&) { return true; });
    } else if (type == 1 || type == 3 || type == 10) {
      killWhere([&](const Fish& o) { return o.getFishTaskType() == type; });
    } else if (type == 4) {
      // Only the low byte is matched: art number 261 takes the fish whose number is 5.
      int art = f->artNumber & 0xFF;
      killWhere([&](const Fish& o) { return o.artNumber == art; });
    } else {
      if (type == 7 && shell) kill(shell);
      stop = false;
    }
    if (stop) break;
  }

  // Reporting waits until all decisions are made, because killFish may free records that the net
  // list and the sea walk still point to.
  for (Fish* f : killed) {
    if (!f->isDying) continue;
    if (killedIds) killedIds->push_back(f->id);
    sea.killFish(f->id, b);  // may free the record: nothing reads f after this
  }
}
}  // namespace
