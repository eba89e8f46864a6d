// The missions' JSON as saves on players' disks hold it (tests/progress/fixtures/missions-v1.json,
// one text a line, written by the game): the writer must give these bytes, the reader these
// missions, whatever JSON code sits below.
//
// To write the fixture again (only when the format itself deliberately changes):
//   SEABRISK_WRITE_MISSION_FIXTURE=1 build/tests/test_progress --gtest_filter='MissionJsonFixture.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/MissionEntity.h"

namespace {

const char* const kFixture = SEABRISK_SOURCE_DIR "/tests/progress/fixtures/missions-v1.json";

MissionEntity entity(int type, int stage, int locked, int paid, int pre, int kind, int count, int gold,
                     int progress) {
  MissionEntity m;
  m.missionType = type;
  m.stageId = stage;
  m.isLocked = locked;
  m.hasGetGold = paid;
  m.fishPreIndex = pre;
  m.fishType = kind;
  m.fishCount = count;
  m.rewardGold = gold;
  m.missionProgress = progress;
  return m;
}

// The board's three missions, one missing, the largest members a read keeps, none at all.
std::vector<std::map<int, MissionEntity>> known() {
  return {
      {{0, entity(0, 0, 0, 0, 3, 4, 25, 480, 7)},
       {1, entity(1, 6, 1, 0, 12, 2, 10, 1230, 0)},
       {2, entity(2, 8, 0, 1, 27, 9, 5, 45000, 5)}},
      {{0, entity(0, 0, 0, 1, 1, 1, 100, 600, 100)}, {2, entity(2, 3, 1, 0, 8, 6, 4, 1500, 3)}},
      {{1, entity(1, 1000000000, 1, 1, 1000000000, 1000000000, 1000000000, 1000000000, 1000000000)}},
      {},
  };
}

TEST(MissionJsonFixture, TheWriterGivesTheCommittedBytesAndTheReaderTheMissions) {
  const auto cases = known();
  if (std::getenv("SEABRISK_WRITE_MISSION_FIXTURE")) {
    std::ofstream out(kFixture, std::ios::binary);
    for (const auto& missions : cases) out << MissionEntity::mapToJson(missions) << '\n';
  }
  std::ifstream in(kFixture, std::ios::binary);
  ASSERT_TRUE(in) << kFixture;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MissionEntity::mapToJson(cases[i]), lines[i]);
    EXPECT_EQ(MissionEntity::mapFromJson(lines[i]), cases[i]);
  }
}

}  // namespace
