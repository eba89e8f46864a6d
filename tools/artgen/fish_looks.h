// The look of every fish kind, by art number (the number in "%d_01.png").
#pragma once

#include "gen.h"

namespace artgen {

enum class Tail { Fork, Fan, Lunate, Ribbon };
enum class Pattern { None, Bands, Spots, Stripe, Scales, Chevrons, Patches };

struct FishLook {
  int art;
  const char* name;  // for the docs and the contact sheet
  double len;        // total length in points, snout to tail tip (bill excluded)
  double hgt;        // body height in points
  RGB top, belly, fin, accent;
  Pattern pattern;
  int patternCount;
  Tail tail;
  double tailLen;     // tail length as a fraction of the body length
  double tailSpread;  // tail half-height as a fraction of the body half-height
  double dorsal;      // dorsal fin height as a fraction of the body height
  double anal;
  double peak;       // where the body is highest, 0 (snout) .. 1 (tail root)
  double rootThick;  // tail-root thickness as a fraction of the body half-height
  double bellyK;     // lower half relative to the upper half
  double snout;      // 0 blunt .. 1 pointed
  double eye;        // eye radius as a fraction of the body height
  bool spikyDorsal = false;
  bool spikes = false;
  double bill = 0;  // sword length as a fraction of the body length
  bool whiskers = false;
  bool lure = false;
  bool crown = false;
  bool boss = false;
  RGB glow{1, 0.85, 0.3};
};

constexpr int kFishArtCount = 30;
const FishLook& fishLook(int art);  // art from 1 to kFishArtCount
CanvasPtr fishFrame(int art, int frame);  // frame from 0 to 7

}  // namespace artgen
