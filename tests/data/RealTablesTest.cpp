// The game's own table files load whole: every reader finds rows, no line is rejected.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/BaoZouReader.h"
#include "data/FishReader.h"
#include "data/FishTaskReader.h"
#include "data/Lock_Reader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/platform/FileUtils.h"

namespace {

// Points the engine's file search at the Resources folder and runs the readers over the tables
// found there. One test parses the .conf files one by one; the others load them through their
// readers and follow the links between them, from a scene to its fish and tasks, from a line-up to
// its groups and from a group to its tracks. Readers reached through getInstance are shared, so
// their rows outlive a test, while the search paths are put back.
class RealTables : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* fu = engine::FileUtils::getInstance();
    saved_ = fu->getSearchPaths();
    fu->setSearchPaths({dir_ + "/"});
  }
  void TearDown() override { engine::FileUtils::getInstance()->setSearchPaths(saved_); }
  std::string dir_ = std::string(SEABRISK_SOURCE_DIR) + "/Resources";
  std::vector<std::string> saved_;
};

TEST_F(RealTables, EveryConfFileParsesWithoutErrorLines) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (entry.path().extension() != ".conf") continue;
    ++files;
    CfgReader cfg;
    EXPECT_TRUE(cfg.Read(entry.path().string())) << entry.path();
    // A rejected line becomes a failure of its own, so one run lists them all instead of stopping
    // at the first.
    for (const std::string& e : cfg.errors) ADD_FAILURE() << entry.path().filename() << ": " << e;
    EXPECT_FALSE(cfg.sections.empty()) << entry.path();
  }
  EXPECT_GT(files, 0);
}

TEST_F(RealTables, ReadersFindRows) {
  ASSERT_TRUE(Scene_Reader::getInstance()->read());
  const auto& scenes = Scene_Reader::getInstance()->sceneInfos;
  ASSERT_FALSE(scenes.empty());
  // Scene rows are keyed from 0, so key 0 is printed as scene 1.
  for (const auto& s : scenes) EXPECT_GE(s.second.backgrounds.size(), 3u) << "scene " << s.first + 1;

  ASSERT_TRUE(Lock_Reader::getInstance()->read());
  EXPECT_FALSE(Lock_Reader::getInstance()->cannonInfos.empty());
  EXPECT_FALSE(Lock_Reader::getInstance()->sceneInfos.empty());
  EXPECT_NE(Lock_Reader::getInstance()->getCannonInfo(0), nullptr);

  ASSERT_TRUE(BaoZouReader::getInstance()->read());
  BaoZouReader* bz = BaoZouReader::getInstance();
  EXPECT_FALSE(bz->upGrades.empty());
  EXPECT_FALSE(bz->basicLivings.empty());
  EXPECT_FALSE(bz->loginRewards.empty());
  for (int skill = BaoZouReader::kLockFish; skill <= BaoZouReader::kWanpao; ++skill)
    EXPECT_NE(bz->getSkill(skill), nullptr) << "skill " << skill;

  // Every scene of the scene table has a fish table with something to spawn and tasks.
  for (const auto& s : scenes) {
    // The fish and task readers count scenes from 1, unlike the keys of sceneInfos.
    int scene = s.first + 1;
    ASSERT_TRUE(GetFishReader()->Init(scene)) << "scene " << scene;
    EXPECT_FALSE(GetFishReader()->smallPool.empty()) << "scene " << scene;
    std::vector<FishTaskInfo> tasks;
    // The same row that named a scene must also lead to a readable task list; the assert stops the
    // loop at the first scene that does not.
    ASSERT_TRUE(FishTaskReader::read(tasks, scene));
    EXPECT_FALSE(tasks.empty()) << "scene " << scene;
  }
}

TEST_F(RealTables, TracksAndFormationsLoad) {
  // This is a path manager of the test's own, so its lists hold just what Init loads here.
  PathMgr m;
  m.Init();
  EXPECT_FALSE(m.tracks.empty());
  for (int list = 0; list < PathMgr::kTrackLists; ++list)
    EXPECT_FALSE(m.pathsByKind[list].empty()) << "track list " << list;
  EXPECT_FALSE(m.groups.empty());
  EXPECT_FALSE(m.lineUps.empty());
  EXPECT_FALSE(m.randSwatches.empty());
  // Every track a kind may draw has points, and every group swims tracks that exist.
  for (int list = 0; list < PathMgr::kTrackLists; ++list)
    for (const auto& kind : m.pathsByKind[list])
      for (int track : kind.second) EXPECT_FALSE(m.GetTrack(track).empty()) << "track " << track;
  for (const auto& g : m.groups)
    for (const GroupNodeInfo& n : g.second) EXPECT_FALSE(m.GetTrack(n.trackId).empty()) << "group " << g.first;
  // A count of 1 means the group id is a key of the groups table; 0 would be a line-up naming a
  // group that was never loaded.
  for (const auto& l : m.lineUps)
    for (const LineUpNode& n : l.second) EXPECT_EQ(m.groups.count(n.groupId), 1u) << "line-up " << l.first;
  // The task fish's special kind 22 swims the big-fish list.
  EXPECT_NE(m.GetTrackIdByFishType(22, 1), -1);
}

}  // namespace
