// The built Resources read through the game's own readers, scene by scene, the way the
// spawner and the task-fish manager will ask for fish: every kind they can draw has a track,
// every formation they can draw makes fish that the scene's table knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/FishReader.h"
#include "data/FishTaskReader.h"
#include "data/PathMgr.h"
#include "sound/FishDyingSoundReader.h"
#include "engine/platform/FileUtils.h"

namespace {

class GameReaders : public ::testing::Test {
 protected:
    void SetUp() override {
        auto* fu = engine::FileUtils::getInstance();
        saved_ = fu->getSearchPaths();
        fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
        paths_.Init();
    }
    void TearDown() override { engine::FileUtils::getInstance()->setSearchPaths(saved_); }

    // Every fish a group node can give lies in the scene's table.
    ::testing::AssertionResult groupFits(const std::vector<GroupNodeInfo>& nodes, FishReader* fish) {
        if (nodes.empty()) return ::testing::AssertionFailure() << "empty group";
        for (const auto& n : nodes) {
            for (int k = std::min(n.kindLow, n.kindHigh); k <= std::max(n.kindLow, n.kindHigh); ++k)
                if (!fish->IsFishExist(k)) return ::testing::AssertionFailure() << "kind " << k;
            if (paths_.GetTrack(n.trackId).empty()) return ::testing::AssertionFailure() << "track " << n.trackId;
        }
        return ::testing::AssertionSuccess();
    }

    PathMgr paths_;
    std::vector<std::string> saved_;
};

TEST_F(GameReaders, EverySceneCanSpawnEverythingItDraws) {
    FishReader* fish = GetFishReader();
    for (int scene = 1; scene <= 10; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        ASSERT_TRUE(fish->Init(scene));
        ASSERT_FALSE(fish->smallPool.empty());
        ASSERT_FALSE(fish->bigPool.empty());
        ASSERT_FALSE(fish->hugePool.empty());
        for (const auto& f : fish->smallPool) EXPECT_NE(paths_.GetTrackIdByFishType(f.id, 0), -1) << f.id;
        for (const auto* pool : {&fish->bigPool, &fish->hugePool})
            for (const auto& f : *pool) EXPECT_NE(paths_.GetTrackIdByFishType(f.id, 1), -1) << f.id;
        // The three daily missions find a fish in their value bounds.
        if (scene == 1) {
            EXPECT_NE(fish->GetRandomEveryDayTaskFish(0, 10), -1);
        }
        EXPECT_NE(fish->GetRandomEveryDayTaskFish(0, 20), -1);
        EXPECT_NE(fish->GetRandomEveryDayTaskFish(5, 50), -1);
        // Special task pictures and bosses.
        for (int row : {50, 52, 55, 57}) EXPECT_FALSE(fish->GetFish(row).framePrefix.empty()) << row;
        const std::vector<int>* bosses = fish->bosses.GetBossList(scene);
        ASSERT_NE(bosses, nullptr);
        for (int b : *bosses) {
            EXPECT_TRUE(fish->GetFish(b).isBigFish) << b;
            EXPECT_NE(paths_.GetTrackIdByFishType(b, 1), -1) << b;
        }
        // Swatch entries and line-ups: every one a random draw can pick.
        ASSERT_EQ(paths_.randSwatches.count(scene), 1u);
        for (const auto& n : paths_.randSwatches.at(scene))
            EXPECT_TRUE(groupFits(paths_.GetGroup(n.groupId, n.trackFilter), fish)) << "group " << n.groupId;
        for (const auto& l : paths_.lineUps)
            for (const auto& n : l.second)
                EXPECT_TRUE(groupFits(paths_.GetGroup(n.groupId, -1), fish)) << "line-up " << l.first;
    }
}

TEST_F(GameReaders, EveryOrdinaryFishDiesWithASoundThatExists) {
    FishDyingSoundReader* sounds = FishDyingSoundReader::getInstance();
    sounds->read();
    FishReader* fish = GetFishReader();
    for (int scene = 1; scene <= 10; ++scene) {
        ASSERT_TRUE(fish->Init(scene));
        // Bosses die like ordinary fish and play their sound too.
        std::vector<FishInfo> kinds;
        for (const auto* pool : {&fish->smallPool, &fish->bigPool, &fish->hugePool})
            kinds.insert(kinds.end(), pool->begin(), pool->end());
        if (const std::vector<int>* bosses = fish->bosses.GetBossList(scene))
            for (int b : *bosses) kinds.push_back(fish->GetFish(b));
        for (const auto& f : kinds) {
            int art = std::atoi(f.framePrefix.c_str());
            const std::string* base = sounds->soundFor(art);
            ASSERT_NE(base, nullptr) << "scene " << scene << " picture " << art;
            EXPECT_TRUE(std::filesystem::exists(std::string(SEABRISK_RESOURCES_DIR) + "/" + *base + ".mp3")) << *base;
        }
    }
}

TEST_F(GameReaders, TracksStartAndEndOffTheScreen) {
    // Read at the 800 x 480 design size, as the fish sprites see them.
    for (const auto& [id, pts] : paths_.tracks) {
        ASSERT_FALSE(pts.empty()) << id;
        for (const auto* p : {&pts.front(), &pts.back()}) {
            bool on = p->point.x >= 0 && p->point.x <= 800 && p->point.y >= 0 && p->point.y <= 480;
            EXPECT_FALSE(on) << "track " << id << " at " << p->point.x << "," << p->point.y;
        }
    }
}

}  // namespace
