// Track, group, line-up and swatch files and the list files, in memory. The first byte picks
// the grammar; the draws the spawner makes follow.
#include "FuzzSupport.h"
#include "data/PathMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text = fuzz::bytes(data + 1, size - 1);
  PathMgr m;
  switch (data[0] % 5) {
    case 0: m.parseTrack(text, 1, data[0] / 5 % PathMgr::kTrackLists); break;
    case 1: m.parseGroup(text, 7); break;
    case 2: m.parseLineUp(text, 3); break;
    case 3: m.parseSwatch(text, 1); break;
    case 4: {
      for (const auto& e : PathMgr::parseList(text)) {
        m.parseLineUp(e.file, e.number);  // the entry's own text as a file
        m.parseTrack(e.file, e.number, 0);
      }
      break;
    }
  }
  for (int kind = -1; kind < 40; ++kind)
    for (int list = 0; list < PathMgr::kTrackLists; ++list) m.GetTrackIdByFishType(kind, list);
  for (const auto& kv : m.groups) m.GetGroup(kv.first, -1);
  m.GetRandomLineUp();
  m.GetRandSwatchNode(1);
  for (const auto& kv : m.tracks) m.GetTrack(kv.first);
  return 0;
}
