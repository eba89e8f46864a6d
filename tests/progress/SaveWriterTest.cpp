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

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "progress/SaveStore.h"
#include "progress/SaveWriter.h"
#include "progress/User.h"

namespace fs = std::filesystem;

namespace {

// Holds the writer just before its next write until opened.
class Gate {
 public:
  void install() {
    SaveWriter::instance().setBeforeWrite([this] {
      std::unique_lock<std::mutex> lock(m_);
      ++arrived_;
      cv_.notify_all();
      cv_.wait(lock, [this] { return open_; });
    });
  }
  void waitForWriter(int n) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return arrived_ >= n; });
  }
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  ~Gate() { SaveWriter::instance().setBeforeWrite(nullptr); }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int arrived_ = 0;
  bool open_ = false;
};

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveWriter::instance().flush();
    char tmpl[] = "/tmp/seabrisk-writer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    oldWritable_ = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    saved_ = User::hooks();
    User::hooks().deviceId = [] { return std::string("device-W"); };
    User::hooks().ladderRungs = [] { return std::vector<int>{0, 1, 2}; };
    User::hooks().messageBox = [this](const std::string& m, const std::string&) { messages_.push_back(m); };
    User::hooks().periodicSave = nullptr;
  }
  void TearDown() override {
    SaveWriter::instance().flush();
    User::hooks() = saved_;
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
    engine::Director::getInstance()->reset();
    fs::remove_all(dir_);
  }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_, oldWritable_;
  UserHooks saved_;
  std::vector<std::string> messages_;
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
