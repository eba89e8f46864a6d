// Resolving one net: which fish it holds, which are caught, and what the caught bombs and groups
// take with them. Sprite-free so the money rules can be checked and simulated on their own.
#pragma once
#include <vector>

#include "engine/base/Types.h"
#include "shooting/BulletController.h"

class Bullet;
class CatchSea;
class Fish;
class Win_Lost_Manager;

class NetResolver {
 public:
  static constexpr float kNetRadius = 65.0f;
  static constexpr float kBoxScale = 0.7f;      // a fish is hit inside 70 % of its picture
  static constexpr float kBombSquare = 300.0f;  // area bomb reach

  // True when a circle at p of radius r touches the fish's box.
  static bool touches(const CatchSea& sea, const Fish& f, engine::Vec2 p, float r);

  // The lists a net is worked out in, kept by the caller from net to net: with them warm a net
  // makes no heap allocation of its own (a play opens a dozen nets a frame).
  struct Lists {
    std::vector<Fish*> net, killed;
  };

  // Gathers the net at p, feeds the pearl warehouse, decides, and hands each killed fish to the
  // sea. Returns the ids killed, in the order they were reported.
  static std::vector<int> resolve(CatchSea& sea, Win_Lost_Manager& wlm, engine::Vec2 p, Bullet& b);
  // A live fish near a net, with its hit box as touches() turns it (kBoxScale of its picture,
  // at its place and turn now).
  struct Near {
    unsigned id;
    BulletController::Box box;
  };
  // The same for a caller that already knows where every live fish stands: `near` lists, in id
  // order, the live fish that may touch the net (every fish it touches must be among them);
  // only those are tested, against their boxes, and the rest of the sea is not walked. Ids no
  // longer live are skipped. The ids killed are added to *killedIds when given.
  static void resolveAmong(CatchSea& sea, Win_Lost_Manager& wlm, engine::Vec2 p, Bullet& b,
                           const std::vector<Near>& near, std::vector<int>* killedIds, Lists& lists);
};
