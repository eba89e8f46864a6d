// The save's disk work on a thread of its own. The frame hands over a copy of the record's
// values; the writer seals and serialises them, then writes, flushes and renames, one save at a
// time in the order handed over. A save handed over while another waits replaces the waiting
// one: only the newest unwritten save matters, and a replaced one is never serialised.
// flush() waits until everything handed over is on disk (before a save is read, written at
// once, or the game quits).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class SaveWriter {
 public:
  struct Result {
    bool ok = false;
    std::string why;  // what went wrong, when it did
  };
  // Called on the writer thread once the save is written (or failed); not for a save that a
  // newer one replaced before it was started.
  using Done = std::function<void(const Result&)>;
  // Makes the file's bytes; runs on the writer thread, so it owns everything it reads.
  using MakeBytes = std::function<std::string()>;

  // Made on first use, with its thread; lives to the end of the process.
  static SaveWriter& instance();
  // Waits for the writer when there is one; makes none.
  static void flushIfRunning();

  // `keepBackup`: the file now on disk may become the backup (a save this session wrote
  // successfully counts too, even when handed over before that write ended).
  // Returns the save's ticket, for landed() and waitFor().
  uint64_t submit(const std::string& folder, MakeBytes make, bool keepBackup, Done done);
  uint64_t submit(const std::string& folder, std::string bytes, bool keepBackup, Done done);
  void flush();
  // True once the save of `ticket`, or a newer one that replaced it, has been written (or has
  // failed). Takes no lock: the frame may ask every frame.
  bool landed(uint64_t ticket) const { return finished_.load(std::memory_order_acquire) >= ticket; }
  void waitFor(uint64_t ticket);

  // Counts, for tests and figures.
  uint64_t submitted() const;
  uint64_t written() const;   // attempted writes, good or failed
  uint64_t replaced() const;  // saves dropped for a newer one before they were started

  // The shortest real time from the start of one write to the start of the next (0, the
  // default: none). Saves handed over meanwhile gather into the newest; flush() and waitFor()
  // do not wait for the gap. A run whose play outruns time so writes once per gap, not once
  // per save point.
  void setGap(double seconds);
  double gap() const;

  // Runs on the writer thread just before each write (tests hold the writer here).
  void setBeforeWrite(std::function<void()> fn);

 private:
  SaveWriter();
  void run();
  void writePending(std::unique_lock<std::mutex>& lock);  // the waiting save; lock held on entry and exit

  struct Job {
    std::string folder;
    MakeBytes make;
    bool keepBackup = false;
    Done done;
    uint64_t ticket = 0;
  };
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  Job pending_;
  bool hasPending_ = false, busy_ = false;
  int hurry_ = 0;     // callers waiting: the gap is skipped
  double gap_ = 0;
  uint64_t submitted_ = 0, written_ = 0, replaced_ = 0;
  std::atomic<uint64_t> finished_{0};  // the ticket of the last save written or failed
  std::string lastGoodFolder_;  // the folder of this session's last successful write
  std::function<void()> beforeWrite_;
  std::thread thread_;
};
