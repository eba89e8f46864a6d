// The save's writer thread: saves land in the order handed over, a waiting save gives way to
// a newer one, quitting waits for the write in progress, and a failed background write is
// still told to the player, on a later frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "progress/SaveStore.h"
#include "progress/SaveWriter.h"
#include "progress/WriterGate.h"
#include "progress/Told.h"
#include "progress/User.h"

namespace fs = std::filesystem;

namespace {

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveWriter::instance().flush();
    char tmpl[] = "/tmp/seabrisk-writer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    userHooks_.deviceId = [] { return std::string("device-W"); };
    userHooks_.ladderRungs = [] { return std::vector<int>{0, 1, 2}; };
    engine::MessageBox::clearRecorded();
    userHooks_.periodicSave = nullptr;
  }
  void TearDown() override {
    SaveWriter::instance().flush();
    User::setHooks(nullptr);
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    engine::Director::getInstance()->reset();
    fs::remove_all(dir_);
  }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_, oldWritable_;
  UserHooks userHooks_;
  Told messages_;  // through the engine's message box
};

}  // namespace

TEST_F(SaveWriterTest, SavesLandInOrderAndAWaitingSaveGivesWayToTheNewest) {
  SaveWriter& w = SaveWriter::instance();
  const std::string file = SaveStore(dir_).primaryPath();
  std::vector<std::string> done;  // written on the writer thread, read after flush
  auto note = [&](const char* name) { return [&done, name](const SaveWriter::Result& r) { if (r.ok) done.push_back(name); }; };
  const uint64_t written0 = w.written(), replaced0 = w.replaced();
  {
    Gate gate;
    gate.install();
    w.submit(dir_, "first", false, note("first"));
    gate.waitForWriter(1);  // the first is being written
    w.submit(dir_, "second", false, note("second"));
    w.submit(dir_, "third", false, note("third"));  // the second never started: it gives way
    gate.open();
    w.flush();
  }
  EXPECT_EQ(done, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(w.written() - written0, 2u);
  EXPECT_EQ(w.replaced() - replaced0, 1u);
  EXPECT_EQ(slurp(file), "third");
  // The session's good write lets the next one keep the file as the backup.
  w.submit(dir_, "fourth", false, nullptr);
  w.flush();
  EXPECT_EQ(slurp(file), "fourth");
  EXPECT_EQ(slurp(SaveStore(dir_).backupPath()), "third");
}

TEST_F(SaveWriterTest, QuittingWaitsForTheSaveBeingWrittenAndTheNextStartReadsIt) {
  {
    Gate gate;
    gate.install();
    std::thread opener;
    {
      User u;
      u.addGold(5000 - u.getGold(), true);
      u.saveInBackground();
      gate.waitForWriter(1);
      opener = std::thread([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.open();
      });
      // The record goes as at quit: its destructor waits for the writer.
    }
    EXPECT_TRUE(fs::exists(SaveStore(dir_).primaryPath()));
    opener.join();
  }
  User back;
  ASSERT_TRUE(back.loadFileFromDisk());
  EXPECT_EQ(back.getGold(), 5000);
}

TEST_F(SaveWriterTest, AFailedBackgroundWriteIsToldOnALaterFrameOnce) {
  const std::string blocked = dir_ + "blocked";
  std::ofstream(blocked) << "a file where the save folder should be";
  engine::FileUtils::getInstance()->setWritablePath(blocked);
  engine::Director* d = engine::Director::getInstance();
  d->startAnimation();
  User u;
  for (int i = 0; i < 2; ++i) {
    u.saveInBackground();
    SaveWriter::instance().flush();
    d->mainLoop();  // the writer's answer is handled at the start of a frame
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Not a directory"), std::string::npos) << messages_[0];
  fs::remove(blocked);
  u.saveInBackground();
  SaveWriter::instance().flush();
  d->mainLoop();
  User back;
  EXPECT_TRUE(back.loadFileFromDisk());
  EXPECT_EQ(messages_.size(), 1u);
}

// A save waits for the writer under the newer save that replaced it, and a save's values are
// the record's at the hand-over, whatever the record does while the writer is busy.
TEST_F(SaveWriterTest, ATicketLandsWithTheSaveThatReplacedItAndTheValuesAreTheHandOvers) {
  SaveWriter& w = SaveWriter::instance();
  User u;
  u.addGold(5000 - u.getGold(), true);
  uint64_t first = 0, second = 0, third = 0;
  {
    Gate gate;
    gate.install();
    first = w.submit(dir_, "first", false, nullptr);
    gate.waitForWriter(1);
    second = w.submit(dir_, "second", false, nullptr);
    third = u.saveInBackground();  // replaces the second before it starts
    ASSERT_TRUE(first < second && second < third);
    u.addGold(2000, true);  // after the hand-over: not in that save
    EXPECT_FALSE(w.landed(first));
    EXPECT_FALSE(w.landed(second));
    gate.open();
    w.waitFor(second);
    EXPECT_TRUE(w.landed(first));
    EXPECT_TRUE(w.landed(third)) << "the second lands only as the third";
  }
  User back;
  ASSERT_TRUE(back.loadFileFromDisk());
  EXPECT_EQ(back.getGold(), 5000);
  EXPECT_EQ(u.getGold(), 7000);
}

// A save handed over at the 3-second save point must be on disk a second later: a second of
// play, or, for a run whose play outruns time, a second of real time. The writer is held, so a
// frame that waits for it is seen waiting (a watchdog lets the writer go after half a second).
TEST_F(SaveWriterTest, TheFrameWaitsForTheSaveASecondAfterItWasHandedOver) {
  struct Case {
    SaveLanding landing;
    double realPerPlay;       // real seconds passing with each second of play
    double waitsAfterPlay;    // seconds of play after the hand-over; < 0: no wait in 10 s
  };
  const Case cases[] = {
      {SaveLanding::PlayTime, 1.0, 1.0},   // a player
      {SaveLanding::PlayTime, 0.0, 1.0},   // a simulation that may die without shutdown
      {SaveLanding::RealTime, 1.0, 1.0},   // a player: the same
      {SaveLanding::RealTime, 0.25, 4.0},  // play four times faster than time
      {SaveLanding::RealTime, 0.0, -1.0},  // time stands still: the frames never wait
  };
  const UserHooks defaults = User::defaultHooks();
  ASSERT_TRUE(defaults.periodicSave);
  engine::Director* d = engine::Director::getInstance();
  engine::ManualClock clock;
  d->setClock(&clock);
  d->setAnimationInterval(0.04);
  d->startAnimation();
  double real = 1000;
  userHooks_.realSeconds = [&real] { return real; };
  SaveWriter& w = SaveWriter::instance();

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "landing " << int(c.landing) << ", real per play " << c.realPerPlay);
    User::setSaveLanding(c.landing);
    Gate gate;
    gate.install();
    User u;
    defaults.periodicSave(&u, true);
    auto frame = [&] {
      clock.advance(0.04);
      real += 0.04 * c.realPerPlay;
      d->mainLoop();
    };
    const uint64_t before = w.submitted();
    for (int i = 0; i < 100 && w.submitted() == before; ++i) frame();
    ASSERT_EQ(w.submitted(), before + 1) << "no save point in four seconds";
    gate.waitForWriter(1);

    const double waitedAt = playTimeOfTheFrameThatWaits(gate, 250, 0.04, frame);
    if (c.waitsAfterPlay < 0) {
      EXPECT_LT(waitedAt, 0) << "a frame waited " << waitedAt << " s of play after the hand-over";
      EXPECT_FALSE(w.landed(w.submitted()));
    } else {
      EXPECT_NEAR(waitedAt, c.waitsAfterPlay, 0.1);
    }
    defaults.periodicSave(&u, false);
    gate.open();
    w.flush();
  }
  User::setSaveLanding(SaveLanding::PlayTime);
}

// Saves handed over within the gap after a write gather into the newest; a caller that waits
// does not wait for the gap, and ending the gap lets the waiting save go.
TEST_F(SaveWriterTest, SavesWithinTheGapGatherIntoTheNewestAndAWaitingCallerSkipsIt) {
  SaveWriter& w = SaveWriter::instance();
  const std::string file = SaveStore(dir_).primaryPath();
  w.submit(dir_, "opens the gap", false, nullptr);
  w.flush();
  w.setGap(600);
  const uint64_t written0 = w.written(), replaced0 = w.replaced();
  w.submit(dir_, "first", false, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(w.written(), written0) << "written inside the gap";
  w.submit(dir_, "second", false, nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  w.flush();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60)) << "the flush waited for the gap";
  EXPECT_EQ(w.written() - written0, 1u);
  EXPECT_EQ(w.replaced() - replaced0, 1u);
  EXPECT_EQ(slurp(file), "second");

  const uint64_t third = w.submit(dir_, "third", false, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(w.landed(third));
  w.setGap(0);
  for (int i = 0; i < 500 && !w.landed(third); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(w.landed(third));
  EXPECT_EQ(slurp(file), "third");
}

TEST_F(SaveWriterTest, RealTimeLandingGathersWritesAndPlayTimeLandingDoesNot) {
  SaveWriter& w = SaveWriter::instance();
  User::setSaveLanding(SaveLanding::RealTime);
  EXPECT_GT(w.gap(), 0.0);
  EXPECT_LT(w.gap(), User::kSaveLandsWithin) << "a gathered save must still land in time";
  User::setSaveLanding(SaveLanding::PlayTime);
  EXPECT_EQ(w.gap(), 0.0);
}
