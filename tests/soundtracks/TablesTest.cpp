// The hand-written tables as the build copies them: they parse without errors, and their
// numbers keep the promises the game's rules lean on (a ladder without 31..34, 45 levels,
// every scene with its fish file, specials, bosses and tasks that can actually be made).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/CfgReader.h"

namespace fs = std::filesystem;

namespace {

// Reads the built tables afresh in each test and checks their numbers, often one table against
// another: boss ids from task.conf decide how rows of a fish table are judged, and the ladder in
// lock.conf decides which scene minimums are allowed. readTable reports a bad file as a test
// failure but still returns what was read, and kindsOf and bossesOf turn such sections into
// numbers. The tests share no loaded data, so they can run in any order.
const fs::path kRes = SEABRISK_RESOURCES_DIR;
const int kScenes = 10;

// EXPECT is used because the ASSERT macros need a function that returns void. The caller goes on
// with whatever was parsed, so one broken file can cause several failures. Only the first parse
// error is printed.
CfgSections readTable(const std::string& name) {
    CfgReader r;
    EXPECT_TRUE(r.Read((kRes / name).string())) << name;
    EXPECT_TRUE(r.errors.empty()) << name << ": " << (r.errors.empty() ? "" : r.errors[0]);
    return r.sections;
}

std::string fishFile(int scene) { return "toll" + std::to_string(scene) + "_fish.conf"; }

// A single value sets fixed, lo and hi alike; two or more set lo and hi from the first two and
// leave fixed at 0. So 10 gives fixed 10, while 120,200 gives lo 120, hi 200, fixed 0. An empty
// list leaves all three at 0.
struct Kind {
    bool big = false;
    int fixed = 0, lo = 0, hi = 0;
};

std::map<int, Kind> kindsOf(int scene) {
    std::map<int, Kind> out;
    // The range-for keeps the returned temporary alive for the whole loop, so the rows can be
    // indexed in place.
    for (auto& [sec, pairs] : readTable(fishFile(scene))) {
        Kind k;
        k.big = CfgToInt(pairs["IF_BIG_FISH"]) != 0;
        auto v = CfgToIntList(pairs["LIFE_GOLD_VALUE"]);
        if (v.size() == 1) k.fixed = k.lo = k.hi = v[0];
        if (v.size() >= 2) { k.lo = v[0]; k.hi = v[1]; }
        out[CfgToInt(sec)] = k;
    }
    return out;
}

// The four lists are merged into a set, so a boss named by several tasks counts once towards the
// limit of three per scene.
std::set<int> bossesOf(int scene) {
    auto task = readTable("task.conf");
    std::set<int> out;
    for (const char* key : {"fish6", "fish11", "fish12", "fish13"})
        for (int k : CfgToIntList(task[std::to_string(scene)][key])) out.insert(k);
    return out;
}

TEST(Tables, EveryTableParsesWithoutErrors) {
    for (std::string name : {"toll.conf", "task.conf", "lock.conf", "fish_baozou.conf", "music.conf"}) {
        SCOPED_TRACE(name);
        // Emptiness is tested separately because readTable judges only the read result and the
        // error list.
        EXPECT_FALSE(readTable(name).empty());
    }
    for (int s = 1; s <= kScenes; ++s) EXPECT_FALSE(readTable(fishFile(s)).empty()) << s;
}

TEST(Tables, ScenesHaveThreeBackgroundsAndSomeRelockAfterADay) {
    auto toll = readTable("toll.conf");
    ASSERT_EQ(int(toll.size()), kScenes);
    int relocking = 0, forGood = 0;
    std::set<int> backgrounds;
    for (int s = 1; s <= kScenes; ++s) {
        auto& p = toll[std::to_string(s)];
        auto bg = CfgToIntList(p["TOLL_GATE_BACKGROUND"]);
        ASSERT_EQ(bg.size(), 3u) << s;
        // One set serves all scenes, so the ten scenes must name thirty different backgrounds
        // between them.
        for (int b : bg) EXPECT_TRUE(backgrounds.insert(b).second) << "background " << b << " reused";
        (CfgToInt(p["TOLL_LOCK_AGAIN"]) > 0 ? relocking : forGood)++;
    }
    EXPECT_GT(relocking, 0);
    EXPECT_GT(forGood, 0);
}

TEST(Tables, FishTablesHaveSizesValuesAndTheSpecialRows) {
    for (int s = 1; s <= kScenes; ++s) {
        SCOPED_TRACE(fishFile(s));
        auto rows = readTable(fishFile(s));
        auto kinds = kindsOf(s);
        auto bosses = bossesOf(s);
        int ordinary = 0, small = 0, big = 0, huge = 0, below10 = 0, below20 = 0, mid = 0;
        for (auto& [id, k] : kinds) {
            // rows is keyed by text and kinds by number, so a heading must be written exactly as
            // its number prints, or this lookup goes to another entry.
            auto& p = rows[std::to_string(id)];
            if (id == 50 || id == 52 || id == 55 || id == 57) {
                EXPECT_EQ(k.hi, 0) << "special row " << id << " must stay out of the pools";
                EXPECT_FALSE(p["FRAME_PREFIX"].empty());
                EXPECT_FALSE(p["ANIM_NAME"].empty());
                continue;
            }
            ++ordinary;
            // Pictures are named after the kind: "%d_01.png" of FRAME_PREFIX.
            EXPECT_EQ(p["FRAME_PREFIX"], std::to_string(id));
            EXPECT_EQ(p["ANIM_NAME"], "fish_normal_" + std::to_string(id));
            EXPECT_GT(k.hi, 0) << id;
            EXPECT_LE(k.lo, k.hi) << id;
            if (bosses.count(id)) {
                EXPECT_TRUE(k.big) << "boss " << id;
                // The lower bound is what counts: a boss worth 200,400 passes and one worth
                // 150,400 fails. Bosses are included in ordinary but in none of the size counts.
                EXPECT_GE(k.lo, 200) << "boss " << id;
                continue;
            }
            if (!k.big) {
                ++small;
                EXPECT_LE(k.hi, 20) << id;
                // These counters overlap and their bounds are strict: a fixed 8 adds to all three,
                // 5 misses mid, and 10 misses below10. A range has fixed 0 and adds to none.
                below10 += k.fixed > 0 && k.fixed < 10;
                below20 += k.fixed > 0 && k.fixed < 20;
                mid += k.fixed > 5 && k.fixed < 50;
            } else if (k.fixed >= 1 && k.fixed <= 100) {
                ++big;
            } else {
                // Takes fixed values above 100 and also every range, as its fixed is 0: a big fish
                // worth 40,80 is counted here, one worth 60 as big.
                ++huge;
            }
        }
        for (int row : {50, 52, 55, 57}) EXPECT_TRUE(kinds.count(row)) << row;
        EXPECT_GE(ordinary, 16);
        EXPECT_LE(ordinary, 20);
        EXPECT_GT(small, 0);
        EXPECT_GT(big, 0);
        EXPECT_GT(huge, 0);
        EXPECT_GE(bosses.size(), 1u);
        EXPECT_LE(bosses.size(), 3u);
        // Missions draw kinds strictly between their bounds: 0..10 in scene 1, 0..20, 5..50.
        if (s == 1) {
            EXPECT_GE(below10, 5);
        }
        EXPECT_GT(below20, 0);
        EXPECT_GT(mid, 0);
    }
}

TEST(Tables, LadderRisesWithoutTheMultipliersThatHaveNoCannon) {
    auto lock = readTable("lock.conf");
    auto& cannon = lock["CANNON"];
    ASSERT_FALSE(cannon.empty());
    std::vector<std::vector<int>> rungs(cannon.size());
    for (auto& [k, v] : cannon) {
        int r = CfgToInt(k);
        ASSERT_GE(r, 0);
        // Keys are distinct and lie in 0 to size - 1, so every slot gets filled. With keys 0, 1,
        // 2, 3, 5 the size is 5 and key 5 fails here, before it could index past the end.
        ASSERT_LT(r, int(rungs.size())) << "rungs must be numbered without gaps";
        rungs[r] = CfgToIntList(v);
        ASSERT_EQ(rungs[r].size(), 3u) << k;
    }
    EXPECT_EQ(rungs.front()[0], 1);
    EXPECT_EQ(rungs.front()[2], 0) << "the first rung is free";
    EXPECT_EQ(rungs.back()[0], 1000);
    std::set<int> multipliers;
    for (size_t r = 0; r < rungs.size(); ++r) {
        SCOPED_TRACE(r);
        int m = rungs[r][0];
        multipliers.insert(m);
        EXPECT_FALSE(m >= 31 && m <= 34);
        // The first rung has no predecessor, and its cost of 0 would fail the last check below.
        if (r == 0) continue;
        EXPECT_GT(m, rungs[r - 1][0]);
        EXPECT_GE(rungs[r][1], rungs[r - 1][1]);
        EXPECT_GE(rungs[r][2], rungs[r - 1][2]);
        // Needed besides the comparison above, which would let the second rung cost 0 like the
        // first.
        EXPECT_GT(rungs[r][2], 0);
    }
    EXPECT_LE(rungs.back()[1], 45) << "the last rung must be reachable";

    auto& scenes = lock["SCENE"];
    ASSERT_EQ(int(scenes.size()), kScenes);
    // Starting at -1 lets the first scene cost 0. Equal prices in a row are allowed, falling ones
    // are not.
    int prevPrice = -1;
    for (int s = 1; s <= kScenes; ++s) {
        auto v = CfgToIntList(scenes[std::to_string(s)]);
        ASSERT_EQ(v.size(), 2u) << s;
        EXPECT_GE(v[0], prevPrice) << s;
        prevPrice = v[0];
        // A scene's minimum must be a rung itself: with rungs 1, 5 and 10, a minimum of 7 fails.
        EXPECT_TRUE(multipliers.count(v[1])) << "scene " << s << " minimum " << v[1];
    }
}

TEST(Tables, LevelsRewardsReliefLoginAndSkills) {
    auto b = readTable("fish_baozou.conf");
    auto& up = b["UpGrade"];
    ASSERT_EQ(up.size(), 45u);
    long prev = 0;
    for (int n = 1; n <= 45; ++n) {
        SCOPED_TRACE(n);
        auto v = CfgToIntList(up[std::to_string(n)]);
        ASSERT_EQ(v.size(), 3u);
        // The closing 0 would break the rising order, so this row leaves the loop before the
        // comparison, and its other two numbers are not checked.
        if (n == 45) {
            EXPECT_EQ(v[0], 0) << "the last level is marked by threshold 0";
            continue;
        }
        EXPECT_GT(v[0], prev);
        prev = v[0];
        EXPECT_GT(v[1], 0);
        EXPECT_GT(v[2], 0);
    }
    // At 100 experience a shot the first level-up comes inside the first minute of play.
    int first = CfgToIntList(up["1"])[0];
    // Integer division makes the accepted thresholds 1000 to 6099, since 6099 / 100 is 60.
    EXPECT_GE(first / 100, 10);
    EXPECT_LE(first / 100, 60);

    const std::vector<std::pair<std::string, size_t>> sections = {
        {"BasicLiving", 8}, {"LoginReward", 7}, {"Skill", 6}};
    for (auto& [name, rows] : sections) {
        SCOPED_TRACE(name);
        ASSERT_EQ(b[name].size(), rows);
        for (size_t k = 1; k <= rows; ++k) {
            auto v = CfgToIntList(b[name][std::to_string(k)]);
            ASSERT_GE(v.size(), 2u) << k;
            EXPECT_GT(v[1], 0) << k;
            if (name == "Skill") {
                EXPECT_GT(v[0], 0) << "duration of skill " << k;
            }
        }
    }
}

TEST(Tables, TasksCoverEveryTypeAndCanAllBeMade) {
    auto task = readTable("task.conf");
    // Types that must name fish. Other types may leave the list empty, but a kind they do name
    // must still exist in the scene.
    const std::set<int> needKinds = {1, 3, 4, 6, 10, 12, 13};
    std::set<int> seen;
    for (int s = 1; s <= kScenes; ++s) {
        SCOPED_TRACE(s);
        auto& p = task[std::to_string(s)];
        auto open = CfgToIntList(p["open"]);
        ASSERT_FALSE(open.empty());
        auto kinds = kindsOf(s);
        bool boss = false;
        for (int t : {0, 1, 2, 7}) EXPECT_NE(std::find(open.begin(), open.end(), t), open.end()) << t;
        for (int t : open) {
            seen.insert(t);
            std::string n = std::to_string(t);
            int time = CfgToInt(p["time" + n]);
            // A missing rate counts as 100, so presence is tested before the value is converted.
            int rate = p.count("rate" + n) ? CfgToInt(p["rate" + n]) : 100;
            EXPECT_GE(time, 25) << t;
            EXPECT_LE(time, 120) << t;
            EXPECT_GE(rate, 30) << t;
            EXPECT_LE(rate, 100) << t;
            auto fish = CfgToIntList(p["fish" + n]);
            if (needKinds.count(t)) {
                EXPECT_FALSE(fish.empty()) << t;
            }
            for (int k : fish) EXPECT_TRUE(kinds.count(k)) << "task " << t << " kind " << k;
            if (t == 6 || t == 12 || t == 13) boss = true;
            // Groups, trios, quartets and the same-kind bomb swim small-fish tracks.
            if (t == 1 || t == 3 || t == 4 || t == 10) {
                // A kind absent from the table reads here as a default Kind, which is not big, so
                // the existence check above is the one that reports it.
                for (int k : fish) EXPECT_FALSE(kinds[k].big) << "task " << t << " kind " << k;
            }
        }
        EXPECT_TRUE(boss);
    }
    // seen gathers types over all scenes, so a type such as 5 needs to be open in just one of
    // them.
    for (int t : {0, 1, 2, 3, 4, 5, 6, 7, 10, 12, 13}) EXPECT_TRUE(seen.count(t)) << "task type " << t;
}

TEST(Tables, TableManifestNamesExist) {
    std::ifstream in(kRes / "manifest" / "tables.txt");
    ASSERT_TRUE(in);
    std::string line;
    int names = 0;
    while (std::getline(in, line)) {
        line = TrimString(line);
        if (line.empty() || line[0] == '#') continue;
        ++names;
        EXPECT_TRUE(fs::exists(kRes / line)) << line;
    }
    // Five shared tables and one fish file per scene make at least 15 names.
    EXPECT_GE(names, 5 + kScenes);
    for (int s = 1; s <= kScenes; ++s) EXPECT_TRUE(fs::exists(kRes / fishFile(s))) << s;
}

}  // namespace
