// The fish kinds: small (1-12, 60-100 points), big (13-20, 150-230), huge (21-24, 240-290)
// and bosses (25-30, 320-400, gold and purple with a glow).
#include <stdexcept>
#include <vector>

#include "fish_looks.h"

namespace artgen {

namespace {

// Builds a fixed table of fish descriptions and hands out read-only entries by art number. Each
// entry starts from a template call that takes the identity, size, colours, pattern and tail shape
// and fills in middling proportions; the lines after it override only what makes that kind
// different. The finished entries go into a vector in art order, and the lookup turns an art
// number straight into a position in it. The table is made once, on the first lookup, and is
// shared by all later ones.
FishLook base(int art, const char* name, double len, double hgt, uint32_t top, uint32_t belly, uint32_t fin,
              uint32_t accent, Pattern p, int pc, Tail t) {
  // Members not assigned below keep their defaults from the struct: no spikes, bill, whiskers,
  // lure, crown or boss flag, and the warm yellow glow.
  FishLook L{};
  L.art = art;
  // Only the pointer is stored, so the name has to outlive the table; the string literals passed
  // here do.
  L.name = name;
  L.len = len;
  L.hgt = hgt;
  L.top = hex(top);
  L.belly = hex(belly);
  L.fin = hex(fin);
  L.accent = hex(accent);
  L.pattern = p;
  L.patternCount = pc;
  L.tail = t;
  // From here on the values are shared defaults, so changing one alters each kind that does not
  // override it. For tailLen that is all but 6, 12, 22 and 28.
  L.tailLen = 0.32;
  L.tailSpread = 1.0;
  L.dorsal = 0.3;
  L.anal = 0.2;
  L.peak = 0.38;
  L.rootThick = 0.28;
  L.bellyK = 1.0;
  L.snout = 0.3;
  L.eye = 0.13;
  return L;
}

// Entries must be pushed in art order with no gaps, because fishLook goes by position and never
// compares the art field. Inserting a kind in the middle would shift each later one to the wrong
// number. The total also has to agree with kFishArtCount in the header.
std::vector<FishLook> makeLooks() {
  std::vector<FishLook> v;
  // One variable is reused throughout. Each base() call replaces it whole, so the puffer's spikes,
  // for example, do not carry over to the red snapper.
  FishLook L;
  // small fish
  L = base(1, "clownfish", 60, 30, 0xFF7A1A, 0xFFB060, 0xFF8A2A, 0xFFFFFF, Pattern::Bands, 3, Tail::Fan);
  L.dorsal = 0.32; L.snout = 0.1; L.eye = 0.16; v.push_back(L);
  // The four colours go in the order top, belly, fin, accent. They share one integer type, so
  // swapping two still compiles and only shows in the picture.
  L = base(2, "blue tang", 64, 34, 0x1E6FE0, 0x66B8FF, 0xFFD21A, 0x10224A, Pattern::Stripe, 1, Tail::Lunate);
  L.dorsal = 0.22; L.anal = 0.22; L.peak = 0.45; L.eye = 0.15; v.push_back(L);
  L = base(3, "lemon tang", 66, 46, 0xFFD81E, 0xFFF27A, 0xFFC400, 0xFF9A00, Pattern::None, 0, Tail::Fan);
  L.dorsal = 0.38; L.anal = 0.36; L.peak = 0.42; L.snout = 0.6; L.eye = 0.12; v.push_back(L);
  L = base(4, "spotted minnow", 70, 26, 0x2DBE5A, 0xC8F5A0, 0x7FDC50, 0x0E6B2E, Pattern::Spots, 9, Tail::Fork);
  L.eye = 0.17; v.push_back(L);
  L = base(5, "neon darter", 72, 24, 0xF05AB4, 0xFFC0E6, 0xFF8AD0, 0x30F0FF, Pattern::Stripe, 1, Tail::Fork);
  L.snout = 0.5; L.eye = 0.18; v.push_back(L);
  L = base(6, "puffer", 76, 56, 0xE8B43C, 0xFFF0C0, 0xC88A20, 0x8A5A14, Pattern::Spots, 12, Tail::Fan);
  L.spikes = true; L.peak = 0.5; L.dorsal = 0.12; L.tailLen = 0.25; L.rootThick = 0.22; L.eye = 0.14; L.snout = 0.05;
  v.push_back(L);
  L = base(7, "red snapper", 80, 34, 0xE03A3A, 0xFFB0A0, 0xFF6A5A, 0xFFD0C0, Pattern::Scales, 0, Tail::Fork);
  L.spikyDorsal = true; L.dorsal = 0.32; v.push_back(L);
  L = base(8, "royal damsel", 84, 38, 0x7A3AE0, 0xFFD040, 0xA070FF, 0xFFE070, Pattern::None, 0, Tail::Lunate);
  L.bellyK = 1.05; L.dorsal = 0.3; v.push_back(L);
  L = base(9, "sergeant", 88, 38, 0x9EC8F0, 0xF0F8FF, 0x7AA8D8, 0x1A2A50, Pattern::Bands, 5, Tail::Fork);
  v.push_back(L);
  L = base(10, "firefin", 92, 40, 0xFF5A28, 0xFFE0C8, 0xFFA080, 0xFFF0E0, Pattern::Bands, 6, Tail::Fan);
  L.spikyDorsal = true; L.dorsal = 0.6; L.anal = 0.35; v.push_back(L);
  L = base(11, "parrotfish", 96, 42, 0x16B8A8, 0x9AF0D8, 0xFF70B0, 0xFF90C8, Pattern::Scales, 0, Tail::Lunate);
  L.snout = 0.1; L.peak = 0.35; v.push_back(L);
  L = base(12, "angelfish", 100, 70, 0xFFE040, 0xFFF6C0, 0x202020, 0x181818, Pattern::Bands, 3, Tail::Fan);
  L.dorsal = 0.55; L.anal = 0.55; L.peak = 0.4; L.snout = 0.55; L.eye = 0.1; L.tailLen = 0.22; v.push_back(L);
  // big fish
  L = base(13, "grouper", 150, 62, 0x8A6A3A, 0xE8D0A0, 0xA07840, 0x4A3010, Pattern::Spots, 22, Tail::Fan);
  L.spikyDorsal = true; L.snout = 0.15; L.eye = 0.1; L.bellyK = 1.1; v.push_back(L);
  L = base(14, "mahi", 160, 52, 0x2AB040, 0xFFE850, 0x3080F0, 0x1060C0, Pattern::Spots, 14, Tail::Fork);
  L.peak = 0.18; L.snout = 0.0; L.dorsal = 0.25; L.tailSpread = 1.3; v.push_back(L);
  L = base(15, "barracuda", 170, 34, 0x5A7890, 0xE6F0F8, 0x8AA0B8, 0x223448, Pattern::Chevrons, 10, Tail::Fork);
  L.snout = 0.9; L.peak = 0.5; L.dorsal = 0.3; L.eye = 0.14; L.tailSpread = 1.6; v.push_back(L);
  L = base(16, "bluefin", 180, 60, 0x1A2E80, 0xE8F0FF, 0xFFD020, 0x6090E0, Pattern::Stripe, 1, Tail::Lunate);
  // Both fractions are of the body half-height, here 30 points: the tail root comes to 4.5 points
  // and the tail's half-height to 45.
  L.snout = 0.6; L.peak = 0.4; L.rootThick = 0.15; L.tailSpread = 1.5; v.push_back(L);
  L = base(17, "emperor", 190, 80, 0x1A50C8, 0xFFD040, 0x2060E0, 0xFFE060, Pattern::Chevrons, 9, Tail::Fan);
  L.dorsal = 0.35; L.anal = 0.3; L.peak = 0.42; L.snout = 0.4; L.eye = 0.1; v.push_back(L);
  L = base(18, "swordfish", 200, 52, 0x3A3A7A, 0xD8D8F0, 0x5050A0, 0x8080D0, Pattern::None, 0, Tail::Lunate);
  // The bill is not part of len, so the 200 points run from snout to tail tip and the sword adds
  // to them.
  L.bill = 0.3; L.snout = 0.8; L.rootThick = 0.14; L.tailSpread = 1.7; L.dorsal = 0.45; v.push_back(L);
  L = base(19, "reef shark", 210, 56, 0x7A8A9A, 0xF0F4F8, 0x6A7A8A, 0x303A44, Pattern::None, 0, Tail::Lunate);
  L.snout = 0.85; L.dorsal = 0.6; L.spikyDorsal = false; L.rootThick = 0.18; L.tailSpread = 1.6; L.eye = 0.08;
  v.push_back(L);
  L = base(20, "lantern angler", 220, 100, 0x5A2A8A, 0xB080D8, 0x7A40B0, 0x30104A, Pattern::Spots, 16, Tail::Fan);
  // The glow colour is independent of the boss flag; this kind sets its own without being a boss.
  L.lure = true; L.snout = 0.0; L.peak = 0.35; L.eye = 0.08; L.glow = hex(0x80FFF0); v.push_back(L);
  // huge fish
  L = base(21, "sailfish", 240, 56, 0x1850C0, 0xE0F0FF, 0x2E90FF, 0x80C8FF, Pattern::Spots, 10, Tail::Lunate);
  L.bill = 0.28; L.dorsal = 1.0; L.snout = 0.8; L.rootThick = 0.14; L.tailSpread = 1.8; v.push_back(L);
  L = base(22, "giant koi", 250, 90, 0xFFF6EE, 0xFFFFFF, 0xFFD0C0, 0xF03A20, Pattern::Patches, 5, Tail::Ribbon);
  L.whiskers = true; L.snout = 0.2; L.tailLen = 0.4; v.push_back(L);
  L = base(23, "great white", 270, 80, 0x607080, 0xFFFFFF, 0x566676, 0x303A44, Pattern::None, 0, Tail::Lunate);
  // Eye size is relative to body height, so large fish need small fractions: 0.06 of 80 points
  // gives a radius of 4.8, the same as the clownfish's 0.16 of 30.
  L.snout = 0.9; L.dorsal = 0.55; L.rootThick = 0.16; L.tailSpread = 1.5; L.eye = 0.06; L.bellyK = 0.9; v.push_back(L);
  L = base(24, "golden arowana", 290, 70, 0xFFC830, 0xFFF0B0, 0xFFB000, 0xE08A00, Pattern::Scales, 0, Tail::Fan);
  L.whiskers = true; L.snout = 0.5; L.peak = 0.5; L.dorsal = 0.2; L.anal = 0.25; v.push_back(L);
  // bosses (the fish tables name 25 to 30 as bosses)
  L = base(25, "royal orca", 320, 100, 0x1A1430, 0xFFFFFF, 0x3A2A70, 0xD8C8FF, Pattern::Patches, 4, Tail::Lunate);
  L.snout = 0.2; L.dorsal = 0.8; L.rootThick = 0.2; L.tailSpread = 1.3; L.eye = 0.05; L.bellyK = 0.95;
  // Boss status is not derived from the art number, so each kind from 25 up sets boss and crown
  // itself. Those that leave glow alone, 26, 28 and 30, keep the yellow default.
  L.boss = true; L.crown = true; L.glow = hex(0xB080FF); v.push_back(L);
  L = base(26, "golden shark king", 330, 90, 0xF0B020, 0xFFF4C0, 0xFFD040, 0xB07000, Pattern::Scales, 0, Tail::Lunate);
  L.snout = 0.85; L.dorsal = 0.55; L.rootThick = 0.16; L.tailSpread = 1.6; L.eye = 0.07; L.boss = true; L.crown = true;
  v.push_back(L);
  L = base(27, "violet angler king", 350, 150, 0x6A20A8, 0xD8A0FF, 0x9A40E0, 0xFFD040, Pattern::Spots, 20, Tail::Fan);
  L.lure = true; L.snout = 0.0; L.eye = 0.07; L.boss = true; L.crown = true; L.glow = hex(0xD070FF); v.push_back(L);
  L = base(28, "golden dragon", 370, 90, 0xFFB820, 0xFFF0A0, 0xFF5030, 0xFF3020, Pattern::Scales, 0, Tail::Ribbon);
  L.whiskers = true; L.spikyDorsal = true; L.dorsal = 0.35; L.snout = 0.35; L.boss = true; L.crown = true;
  L.tailLen = 0.35; v.push_back(L);
  L = base(29, "amethyst whale", 390, 140, 0x5030A0, 0xE8D8FF, 0x7050C8, 0xB8A0FF, Pattern::Chevrons, 7, Tail::Lunate);
  L.snout = 0.1; L.dorsal = 0.15; L.rootThick = 0.25; L.tailSpread = 1.2; L.eye = 0.05; L.boss = true; L.crown = true;
  L.glow = hex(0xC080FF); v.push_back(L);
  L = base(30, "emperor sailfish", 400, 90, 0xE8A010, 0xFFF0C0, 0x9030E0, 0xFFE060, Pattern::Spots, 14, Tail::Lunate);
  L.bill = 0.26; L.dorsal = 1.0; L.snout = 0.8; L.rootThick = 0.14; L.tailSpread = 1.8; L.boss = true; L.crown = true;
  v.push_back(L);
  return v;
}

}  // namespace

const FishLook& fishLook(int art) {
  // Initialised on the first call only, even with several threads calling. The vector is const and
  // never resized afterwards, so returned references stay valid until the program's statics are
  // destroyed.
  static const std::vector<FishLook> looks = makeLooks();
  // Art numbers start at 1, so with 30 entries 1 maps to index 0 and 30 to index 29, while 0,
  // negatives and 31 throw. The check must come before the subtraction, since 0 would otherwise
  // wrap to a huge index.
  if (art < 1 || art > int(looks.size())) throw std::out_of_range("no fish art");
  return looks[size_t(art - 1)];
}

}  // namespace artgen
