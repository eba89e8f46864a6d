// The play's pools grown at scene entry for the crowd the play is sized for, so that steady
// play asks the heap for nothing: net stars and nets for a full volley netting at once for a
// star's whole life, the piles' runs, the bomb's frames.
#pragma once
#include <cstddef>

class Game_Scene;

struct PlayCrowd {
  size_t fish = 99;      // the sea's cap (Fish_Layer::kMaxLiveFish)
  size_t bullets = 150;  // in flight at once: rampage fire into a sea that catches little
  float frameSeconds = 0.04f;
};

// What the pools hold for a crowd (pure, for checks).
struct PlayReserveSizes {
  size_t stars = 0, nets = 0;
};
PlayReserveSizes playReserveSizes(const PlayCrowd& crowd, float starSeconds, float netSeconds);

void reservePlay(Game_Scene& scene, const PlayCrowd& crowd = PlayCrowd());
