// The scene selection's list rule on a small world: which scenes a player sees, by their
// unlock stamps and the scene table's relock times.
#include <gtest/gtest.h>

#include <vector>

#include "data/Scene_Reader.h"
#include "screens/SceneSelectLayer.h"
#include "progress/User.h"

namespace {

TEST(SceneListRule, OpenScenesAreListedAndLapsedOrLockedOnesAreNot) {
  const long long now = 1767225600;
  Scene_Reader table;
  for (int id = 0; id < 8; ++id) table.sceneInfos[id].lockAgain = id < 4 ? 0 : 3600;  // 0: bought for good
  table.sceneInfos[7].lockAgain = -5;  // below 0 counts as for good too
  struct Case {
    int id;
    int stamp;
    bool listed;
  } cases[] = {
      {0, -1, true},                            // open from the start
      {1, 0, false},                            // locked
      {2, int(now - 10 * 86400), true},         // bought for good long ago
      {3, int(now), true},                      // bought for good just now
      {4, int(now - 3599), true},               // timed, a second left
      {5, int(now - 3600), false},              // timed, run out this second
      {6, 0, false},                            // timed scene never bought
      {7, int(now - 10 * 86400), true},         // a negative relock time: for good
  };
  User user;
  user.missionMap.clear();
  user.sceneMap.clear();
  for (const Case& c : cases) user.sceneMap[c.id] = c.stamp;
  const auto list = SceneSelectLayer::listEntries(user, table, now);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().first, -1) << "the plus icon comes last";
  EXPECT_EQ(list.front().first, 0) << "the lowest open id comes first";
  for (const Case& c : cases) {
    bool found = false;
    for (const auto& e : list) found = found || e.first == c.id;
    EXPECT_EQ(found, c.listed) << "scene " << c.id << " stamp " << c.stamp;
  }
}

}  // namespace
