// The play's pools grown at scene entry for the crowd the play is sized for, so that steady
// play asks the heap for nothing: net stars and nets for every bullet in flight netting on
// each frame of a star's life, payout numbers, lists, shared frames, the recycled store.
#pragma once
#include <cstddef>

class Game_Scene;

struct PlayCrowd {
  size_t fish = 0;
  size_t bullets = 0;  // in flight at once
  float frameSeconds = 0.04f;
  // What the play's rules allow: the sea's cap, and rampage fire (five bullets a shot at the
  // shortest interval) for two seconds of flight.
  static PlayCrowd fromRules();
};

// What the star and net pools hold for a crowd.
struct PlayReserveSizes {
  size_t stars = 0, nets = 0;
};
PlayReserveSizes playReserveSizes(const PlayCrowd& crowd, float starSeconds, float netSeconds);

// Grows the pools (never shrinks them): a bench or a test with a bigger crowd calls it again.
void reservePlay(Game_Scene& scene, const PlayCrowd& crowd = PlayCrowd::fromRules());
