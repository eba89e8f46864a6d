// The files under path/ read by their grammar: list files naming data files, tracks of points
// 25 ms apart with headings, groups, line-ups split by a separator, a swatch per scene. The
// checks are the ones a fish on screen depends on: it faces where it swims, it enters and
// leaves the field, its speed suits its size, and every formation can be made in its scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/CfgReader.h"

namespace fs = std::filesystem;

namespace {

// Loads the files under path/ once into a shared Paths value, checks their geometry and cross
// references, and finally compares two runs of the track generator. listFile finds the numbered
// files, parens cuts a line into fields, and paths() sorts the results into tracks, groups,
// line-ups and swatches. Grammar trouble is noted in problems while loading goes on, and the first
// test turns those notes into failures. Because the data is loaded on first use and then stays
// constant, the tests need no fixed order. scenePool adds the fish tables, against which the
// formations are checked.
const fs::path kRes = SEABRISK_RESOURCES_DIR;
// Field size in the units of the path files, with the same 5:3 shape as the 800 x 480 screen, and
// the seconds between two points.
const double kW = 1100, kH = 660, kStep = 0.025;
const double kPi = 3.14159265358979323846;

// A file that cannot be opened gives an empty vector, just like an empty file. Binary mode leaves
// line ends other than the newline itself in the text.
std::vector<std::string> lines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

// The parenthesised list of a line: pieces between "(" and the first ")" after it.
std::vector<std::string> parens(const std::string& line) {
    return SplitString(GetSubString(line, "(", ")"), ',', false, true);
}

struct Entry {
    int number;
    fs::path file;
};

// The text after the last slash supplies the entry's number, by which other files refer to it. A
// line without a slash is passed over.
std::vector<Entry> listFile(const std::string& name) {
    std::vector<Entry> out;
    for (auto& l : lines(kRes / "path" / name)) {
        std::string e = TrimString(l);
        auto slash = e.rfind('/');
        if (slash == std::string::npos) continue;
        out.push_back({CfgToInt(e.substr(slash + 1)), kRes / "path" / e});
    }
    return out;
}

struct Point { double x, y, a; };
// list is 0, 1 or 2 for the small, big and task lists, and also picks the speed limits. kinds
// comes from the file's first line.
struct Track { int list; std::vector<int> kinds; std::vector<Point> pts; };

// Rows are kept as plain numbers. In a group row, 0 and 1 bound the kinds and 3 is the track; in a
// line-up row, 0 is the group; in a swatch row, 0 is the rate, 2 the group and 3 the track that
// the group must use.
struct Paths {
    std::map<int, Track> tracks;
    std::map<int, std::vector<std::vector<int>>> groups;
    std::map<int, std::vector<std::vector<int>>> lineUps;   // key file*10+1 / +2
    std::map<int, std::vector<std::vector<int>>> swatches;  // by scene
    std::vector<std::string> problems;
};

// The caller must make sure that pieces holds at least n items; nothing is checked here.
std::vector<int> ints(const std::vector<std::string>& pieces, size_t n) {
    std::vector<int> v;
    for (size_t i = 0; i < n; ++i) v.push_back(CfgToInt(pieces[i]));
    return v;
}

const Paths& paths() {
    static Paths p = [] {
        Paths p;
        const char* lists[3] = {"tracksmall.dat", "trackbig.dat", "tracktask.dat"};
        for (int list = 0; list < 3; ++list) {
            for (auto& e : listFile(lists[list])) {
                auto ls = lines(e.file);
                if (ls.empty()) { p.problems.push_back("empty " + e.file.string()); continue; }
                // The three lists share one number space. A repeated number is noted, and the
                // later file then replaces the earlier one in the map.
                if (p.tracks.count(e.number)) p.problems.push_back("track number twice: " + std::to_string(e.number));
                Track t;
                t.list = list;
                for (auto& k : SplitString(ls[0], ',', false, true)) t.kinds.push_back(CfgToInt(k));
                for (size_t i = 1; i < ls.size(); ++i) {
                    auto pc = parens(ls[i]);
                    // A point line needs four fields although three are kept. Skipping a bad one
                    // joins its neighbours into a single longer step.
                    if (pc.size() < 4) { p.problems.push_back("bad point line in " + e.file.string()); continue; }
                    t.pts.push_back({CfgToFloat(pc[0]), CfgToFloat(pc[1]), CfgToFloat(pc[2])});
                }
                p.tracks[e.number] = t;
            }
        }
        for (auto& e : listFile("script.dat")) {
            auto ls = lines(e.file);
            for (size_t i = 1; i < ls.size(); ++i) {
                auto pc = parens(ls[i]);
                // The map entry is made only when a good row arrives, so a group file with nothing
                // but its first line counts as no group at all.
                if (pc.size() >= 6) p.groups[e.number].push_back(ints(pc, 6));
                else p.problems.push_back("bad group line in " + e.file.string());
            }
        }
        for (auto& e : listFile("LineUp.dat")) {
            std::vector<std::vector<int>> cur;
            bool split = false;
            for (auto& l : lines(e.file)) {
                if (!GetSubString(l, "{", "}").empty()) {
                    // Rows before the separator go under number * 10 + 1 and the rest under + 2:
                    // file 3 with two rows, a separator and one row gives 31 with two rows and 32
                    // with one. Clearing cur keeps the first half out of the second.
                    p.lineUps[e.number * 10 + 1] = cur;
                    cur.clear();
                    split = true;
                    continue;
                }
                auto pc = parens(l);
                if (pc.size() >= 2) cur.push_back(ints(pc, 2));
            }
            p.lineUps[e.number * 10 + 2] = cur;
            if (!split) p.problems.push_back("line-up without separator: " + e.file.string());
        }
        for (auto& e : listFile("randSwatch.dat")) {
            auto ls = lines(e.file);
            for (size_t i = 1; i < ls.size(); ++i) {
                auto pc = parens(ls[i]);
                // Six fields are required but four kept. Shorter lines are dropped without a note;
                // a scene left with no rows is missing from the map, which the count of ten
                // swatches catches.
                if (pc.size() >= 6) p.swatches[e.number].push_back(ints(pc, 4));
            }
        }
        return p;
    }();
    return p;
}

bool inside(const Point& q) { return q.x >= 0 && q.x <= kW && q.y >= 0 && q.y <= kH; }

// Meant for points outside the field. x is tested first, so a corner point such as (-10, -20)
// counts as left, not bottom.
int edgeOf(const Point& q) {  // 0 left, 1 right, 2 bottom, 3 top
    if (q.x < 0) return 0;
    if (q.x > kW) return 1;
    return q.y < 0 ? 2 : 3;
}

std::set<int> scenePool(int scene, bool big) {
    CfgReader r;
    r.Read((kRes / ("toll" + std::to_string(scene) + "_fish.conf")).string());
    std::set<int> out;
    for (auto& [sec, pairs] : r.sections) {
        // Rows are chosen by the presence of the key, whatever its value; those without it belong
        // to neither pool.
        if (pairs.count("LIFE_GOLD_VALUE") == 0) continue;
        if ((CfgToInt(pairs["IF_BIG_FISH"]) != 0) == big) out.insert(CfgToInt(sec));
    }
    return out;
}

TEST(Tracks, EveryListedFileReadsByTheGrammar) {
    const auto& p = paths();
    for (auto& problem : p.problems) ADD_FAILURE() << problem;
    EXPECT_GE(p.tracks.size(), 40u);
    EXPECT_FALSE(p.groups.empty());
    EXPECT_FALSE(p.lineUps.empty());
    EXPECT_EQ(p.swatches.size(), 10u);
}

TEST(Tracks, FishFaceWhereTheySwimAndCrossTheFieldAtTheirSpeed) {
    // Art faces left; the sprite turns to heading + 180 clockwise, so the heading must be
    // the direction of motion measured clockwise from +x (y up).
    struct Limits { const char* what; double minSpeed, maxSpeed; };
    // Indexed by Track::list, in field units per second.
    const Limits limits[3] = {{"small", 60, 130}, {"big", 25, 80}, {"formation", 50, 130}};
    std::set<int> entryEdges;
    for (auto& [id, t] : paths().tracks) {
        SCOPED_TRACE("track " + std::to_string(id));
        // Stops the test early because front(), back() and the division by size() - 1 below need
        // points. 100 points last 99 * 0.025 = 2.475 s.
        ASSERT_GE(t.pts.size(), 100u);
        EXPECT_FALSE(inside(t.pts.front()));
        EXPECT_FALSE(inside(t.pts.back()));
        size_t in = 0;
        double worst = 0, length = 0;
        for (size_t i = 0; i + 1 < t.pts.size(); ++i) {
            const Point& a = t.pts[i];
            const Point& b = t.pts[i + 1];
            EXPECT_GE(a.a, 0.0);
            EXPECT_LT(a.a, 360.0);
            double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
            length += d;
            in += inside(a);
            // A step without movement has no direction and would divide by zero. Its time still
            // counts in the average speed.
            if (d == 0) continue;
            // The sine is negated because headings run clockwise while y points up: heading 90
            // gives (0, -1), straight down.
            double hx = std::cos(a.a * kPi / 180), hy = -std::sin(a.a * kPi / 180);
            // The dot product of two unit vectors is the cosine of the angle between them: heading
            // 0 with a step of (3, 4) gives 0.6, about 53 degrees. Rounding can push it just past
            // 1, where acos gives NaN and std::max would silently keep the old worst, hence the
            // clamp.
            worst = std::max(worst, std::acos(std::clamp((hx * dx + hy * dy) / d, -1.0, 1.0)) * 180 / kPi);
        }
        EXPECT_LT(worst, 10.0) << "heading off the direction of motion";
        EXPECT_GT(in, t.pts.size() / 3) << "spends too little time on screen";
        // Points are one more than steps: 401 points take 10 s, so a length of 900 means 90 units
        // a second, within the small-fish limits.
        double speed = length / ((t.pts.size() - 1) * kStep);
        EXPECT_GE(speed, limits[t.list].minSpeed) << limits[t.list].what;
        EXPECT_LE(speed, limits[t.list].maxSpeed) << limits[t.list].what;
        if (t.list == 0) entryEdges.insert(edgeOf(t.pts.front()));
    }
    EXPECT_EQ(entryEdges.size(), 4u) << "small fish enter from every edge";
}

TEST(Tracks, EveryKindOfEverySceneHasTracksOfItsList) {
    std::map<int, std::set<int>> byList[3];
    for (auto& [id, t] : paths().tracks)
        for (int k : t.kinds) byList[t.list][k].insert(id);
    // Special task fish borrow the big-fish tracks of kind 22.
    EXPECT_FALSE(byList[1][22].empty());
    for (int s = 1; s <= 10; ++s) {
        SCOPED_TRACE("scene " + std::to_string(s));
        // Indexing with a kind that no track names creates an empty set, which fails the check as
        // intended.
        for (int k : scenePool(s, false)) EXPECT_FALSE(byList[0][k].empty()) << "small kind " << k;
        for (int k : scenePool(s, true)) EXPECT_FALSE(byList[1][k].empty()) << "big kind " << k;
    }
}

TEST(Tracks, FormationsUseStoredTracksAndKindsTheirScenesHave) {
    const auto& p = paths();
    // Tests that a group exists, that its tracks are stored and that its kinds are in the given
    // set. A negative filter accepts any track; otherwise at least one row must use that track.
    auto groupOk = [&](int g, const std::set<int>& kinds, int filter) {
        auto it = p.groups.find(g);
        if (it == p.groups.end()) return ::testing::AssertionFailure() << "no group " << g;
        bool hit = filter < 0;
        for (auto& n : it->second) {
            if (!p.tracks.count(n[3])) return ::testing::AssertionFailure() << "group " << g << " track " << n[3];
            // The two bounds may come in either order, and every kind between them is tested: 9
            // and 6 cover 6, 7, 8 and 9.
            for (int k = std::min(n[0], n[1]); k <= std::max(n[0], n[1]); ++k)
                if (!kinds.count(k)) return ::testing::AssertionFailure() << "group " << g << " kind " << k;
            hit |= n[3] == filter;
        }
        if (!hit) return ::testing::AssertionFailure() << "group " << g << " has no fish on track " << filter;
        return ::testing::AssertionSuccess();
    };
    // Line-ups are drawn in every scene, so their kinds must swim in all of them.
    std::set<int> everywhere;
    for (int s = 1; s <= 10; ++s) {
        std::set<int> all = scenePool(s, false), big = scenePool(s, true);
        all.insert(big.begin(), big.end());
        // Scene 1 seeds the intersection, which would otherwise stay empty. After that, {3, 5, 8}
        // met by {5, 8, 9} leaves {5, 8}.
        if (s == 1) everywhere = all;
        std::set<int> keep;
        for (int k : everywhere) if (all.count(k)) keep.insert(k);
        everywhere = keep;
    }
    ASSERT_GE(p.lineUps.size(), 2u);
    for (auto& [key, nodes] : p.lineUps) {
        SCOPED_TRACE("line-up " + std::to_string(key));
        EXPECT_FALSE(nodes.empty());
        size_t fish = 0;
        for (auto& n : nodes) {
            EXPECT_TRUE(groupOk(n[0], everywhere, -1));
            // Each group row counts as one fish, so three nodes with groups of 12 rows give 36.
            // The lookup is guarded because at() throws for a missing group, which the line above
            // has already reported.
            if (p.groups.count(n[0])) fish += p.groups.at(n[0]).size();
        }
        EXPECT_GE(fish, 30u) << "a line-up should fill the screen";
    }
    for (int s = 1; s <= 10; ++s) {
        SCOPED_TRACE("swatch " + std::to_string(s));
        auto it = p.swatches.find(s);
        ASSERT_NE(it, p.swatches.end());
        EXPECT_FALSE(it->second.empty());
        // Swatches are held to the scene's small kinds alone, unlike line-ups, which may use big
        // ones too.
        std::set<int> kinds = scenePool(s, false);
        for (auto& n : it->second) {
            EXPECT_EQ(n[0], 100) << "only rate 100 makes fish";
            EXPECT_TRUE(groupOk(n[2], kinds, n[3]));
        }
    }
}

}  // namespace

namespace {

// Keys are paths relative to root, so trees in different folders compare equal when names and
// contents match. Empty folders leave no trace.
std::map<std::string, std::string> treeBytes(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        out[fs::relative(e.path(), root).string()] = ss.str();
    }
    return out;
}

TEST(TrackGenerator, TwoRunsWriteTheSameBytes) {
    // The committed files may be hand-edited, so the generator is compared with itself.
    const fs::path script = fs::path(SEABRISK_SOURCE_DIR) / "tools" / "trackgen" / "trackgen.py";
    // The process id keeps runs at the same time apart, and the removal clears anything left under
    // a reused id, which would otherwise be compared as output.
    fs::path base = fs::temp_directory_path() / ("soundtracks_trackgen_" + std::to_string(getpid()));
    fs::remove_all(base);
    for (const char* run : {"a", "b"}) {
        fs::create_directories(base / run / "manifest");
        std::string cmd = "/usr/bin/python3 '" + script.string() + "' '" + (base / run).string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto a = treeBytes(base / "a"), b = treeBytes(base / "b");
    // Guards the comparison below, which two empty trees would pass.
    EXPECT_GT(a.size(), 100u);
    // A plain truth check keeps whole file contents out of the failure message, where EXPECT_EQ
    // would print the maps.
    EXPECT_TRUE(a == b);
    fs::remove_all(base);
}

}  // namespace
