// The simulator's player and the real game agree: the same seed and policy give the same
// record whether the play scene is drawn (the software renderer) or not drawn at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SimPlayer.h"
#include "engine/render/SdlRenderer.h"

namespace fs = std::filesystem;

namespace {

struct Child {
  pid_t pid = -1;
  int fd = -1;
};

// One session in a fresh child process (the game is process-wide).
Child start(const std::string& dir, bool drawn, economysim::Aim aim, bool periodicSave = false) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    economysim::SessionSetup s;
    s.dataDir = dir;
    s.resourceRoot = fs::path(SEABRISK_RESOURCES_DIR).parent_path().string() + "/";
    s.seed = 4242;
    s.scene = 1;
    s.unixStart = 1767294000;
    s.minutes = 0.6;  // 900 frames, 90 taps
    s.policy.aim = aim;
    s.policy.periodicSave = periodicSave;
    std::unique_ptr<engine::SdlRenderer> renderer;
    if (drawn) renderer = engine::SdlRenderer::createSoftware(800, 480);
    s.renderer = renderer.get();
    std::string line = economysim::encode(economysim::playSession(s)) + "\n";
    if (write(fd[1], line.data(), line.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fd[1]);
  return Child{pid, fd[0]};
}

// Its result line back.
economysim::SessionResult finish(Child c) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while (c.fd >= 0 && (n = read(c.fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  if (c.fd >= 0) close(c.fd);
  int status = 0;
  if (c.pid > 0) waitpid(c.pid, &status, 0);
  economysim::SessionResult r;
  if (!economysim::decode(text, &r)) r.error = "no result from the child";
  return r;
}

// Two runs of the same seed: both played, and played the same.
void expectSamePlay(const economysim::SessionResult& a, const economysim::SessionResult& bare) {
  ASSERT_TRUE(a.ok) << a.error;
  ASSERT_TRUE(bare.ok) << bare.error;
  EXPECT_GT(bare.shots, 45) << "the player fired";
  EXPECT_EQ(a.shots, bare.shots);
  EXPECT_EQ(a.gold, bare.gold);
  EXPECT_EQ(a.pearls, bare.pearls);
  EXPECT_EQ(a.exp, bare.exp);
  EXPECT_EQ(a.levelUps, bare.levelUps);
  EXPECT_EQ(a.moments, bare.moments);
}

TEST(EconomySim, DrawnAndUndrawnPlayGiveTheSameRecord) {
  for (economysim::Aim aim : {economysim::Aim::Random}) {
    SCOPED_TRACE(economysim::aimName(aim));
    char t1[] = "/tmp/economysim-test-XXXXXX", t2[] = "/tmp/economysim-test-XXXXXX";
    std::string a = std::string(mkdtemp(t1)) + "/", b = std::string(mkdtemp(t2)) + "/";
    Child drawnRun = start(a, true, aim), bareRun = start(b, false, aim);
    economysim::SessionResult bare = finish(bareRun);
    economysim::SessionResult drawn = finish(drawnRun);
    expectSamePlay(drawn, bare);
    EXPECT_GT(bare.level, 1);
    // The keen player buys the second rung through the play's own panel at the first look
    // after level 2, and the level-up is one of the moments.
    // The day's first relief is claimable at once, and its notice is a moment too.
    bool rung = false, levelUp = false, relief = false;
    for (const auto& m : bare.moments) {
      rung = rung || (m.kind == 'C' && m.what == 2);
      levelUp = levelUp || (m.kind == 'L' && m.what == 2);
      relief = relief || m.kind == 'R';
    }
    EXPECT_TRUE(rung);
    EXPECT_TRUE(levelUp);
    EXPECT_TRUE(relief);
    EXPECT_GE(bare.reliefTaps, 1);
    EXPECT_EQ(bare.rungsBought, 1);
    fs::remove_all(a);
    fs::remove_all(b);
  }
}

// The simulator leaves out the game's save every 3 s: with it the play must be the same.
TEST(EconomySim, ThePeriodicSaveMovesNothing) {
  char t1[] = "/tmp/economysim-test-XXXXXX", t2[] = "/tmp/economysim-test-XXXXXX";
  std::string a = std::string(mkdtemp(t1)) + "/", b = std::string(mkdtemp(t2)) + "/";
  Child savingRun = start(a, false, economysim::Aim::Nearest, true), bareRun = start(b, false, economysim::Aim::Nearest);
  economysim::SessionResult bare = finish(bareRun);
  economysim::SessionResult saving = finish(savingRun);
  expectSamePlay(saving, bare);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(EconomySim, AResultLineRoundTrips) {
  economysim::SessionResult r;
  r.ok = true;
  r.gold = 123456789012LL;
  r.pearls = 77;
  r.level = 12;
  r.levelUps = {{2, 0.25}, {3, 1.5}};
  r.moments = {{'L', 2, 0.25}, {'C', 2, 0.5}, {'B', 140, 2.75}};
  r.error = "";
  economysim::SessionResult back;
  ASSERT_TRUE(economysim::decode(economysim::encode(r), &back));
  EXPECT_EQ(back.gold, r.gold);
  EXPECT_EQ(back.levelUps, r.levelUps);
  EXPECT_EQ(back.moments, r.moments);
  EXPECT_FALSE(economysim::decode("garbage", &back));
  EXPECT_FALSE(economysim::decode("1 2 3 4 5 6 7 8 9 10 0 100 0 0 0 0 0 0 5000000", &back)) << "a count past any real session";
  EXPECT_FALSE(economysim::decode("1 2 3 4 5 6 7 8 9 10 0 100 0 0 0 0 0 0 0 1 X 1 0.5 |", &back)) << "no such moment";
  EXPECT_FALSE(economysim::decode("1 2 3 4 5 6 7 8 9 10 0 100 0 0 0 0 0 0 0 2000000 |", &back)) << "too many moments";
}

}  // namespace
