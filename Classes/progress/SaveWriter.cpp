#include "progress/SaveWriter.h"

#include <chrono>

#include "progress/SaveStore.h"

// A page without threads writes each save as it is handed over, on the frame.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SEABRISK_SAVE_INLINE 1
#else
#define SEABRISK_SAVE_INLINE 0
#endif

namespace {
std::atomic<SaveWriter*> g_writer{nullptr};
}

SaveWriter& SaveWriter::instance() {
  // Never destroyed: the game may save from static destructors at exit, and flush() there
  // needs the writer whole. Its thread then sleeps until the process ends.
  static SaveWriter* writer = [] {
    auto* w = new SaveWriter();
    g_writer = w;
    return w;
  }();
  return *writer;
}

void SaveWriter::flushIfRunning() {
  if (SaveWriter* w = g_writer.load()) w->flush();
}

#if SEABRISK_SAVE_INLINE
SaveWriter::SaveWriter() {}
#else
SaveWriter::SaveWriter() : thread_([this] { run(); }) {}
#endif

uint64_t SaveWriter::submit(const std::string& folder, MakeBytes make, bool keepBackup, Done done) {
  Job replacedJob;  // let go outside the lock
  uint64_t ticket;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hasPending_) {
      ++replaced_;
      replacedJob = std::move(pending_);
    }
    pending_.folder = folder;
    pending_.make = std::move(make);
    pending_.keepBackup = keepBackup;
    pending_.done = std::move(done);
    pending_.ticket = ticket = ++submitted_;
    hasPending_ = true;
#if SEABRISK_SAVE_INLINE
    std::unique_lock<std::mutex> inline_lock(mutex_, std::adopt_lock);
    writePending(inline_lock);
    inline_lock.release();
#endif
  }
  wake_.notify_one();
  return ticket;
}

uint64_t SaveWriter::submit(const std::string& folder, std::string bytes, bool keepBackup, Done done) {
  return submit(folder, [b = std::move(bytes)] { return b; }, keepBackup, std::move(done));
}

void SaveWriter::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A count and not a flag, because several callers can wait at once.
  ++hurry_;
  wake_.notify_one();
  // Also waits for jobs submitted meanwhile. Calling this from a job's make or done would never
  // return, as both run on the writer thread while busy_ is set.
  idle_.wait(lock, [this] { return !hasPending_ && !busy_; });
  --hurry_;
}

void SaveWriter::waitFor(uint64_t ticket) {
  if (landed(ticket)) return;
  std::unique_lock<std::mutex> lock(mutex_);
  ++hurry_;
  wake_.notify_one();
  idle_.wait(lock, [this, ticket] { return landed(ticket); });
  --hurry_;
}

double SaveWriter::gap() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gap_;
}

void SaveWriter::setGap(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Zero, negative and NaN values all turn spacing off.
  gap_ = seconds > 0 ? seconds : 0;
  wake_.notify_one();
}

void SaveWriter::run() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastStart;
  bool wroteOnce = false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return hasPending_; });
    // Gather what comes during the gap; a setGap() or a waiting caller ends it early.
    while (wroteOnce && hurry_ == 0 && gap_ > 0) {
      Clock::time_point until = lastStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap_));
      if (Clock::now() >= until) break;
      wake_.wait_until(lock, until);
    }
    lastStart = Clock::now();
    wroteOnce = true;
    writePending(lock);
  }
}

void SaveWriter::writePending(std::unique_lock<std::mutex>& lock) {
  Job job = std::move(pending_);
  pending_ = Job();
  hasPending_ = false;
  busy_ = true;
  bool keep = job.keepBackup || (!lastGoodFolder_.empty() && lastGoodFolder_ == job.folder);
  std::function<void()> before = beforeWrite_;
  lock.unlock();

  if (before) before();
  Result r;
  std::string bytes = job.make ? job.make() : std::string();
  r.ok = SaveStore(job.folder).write(bytes, keep, &r.why);
  if (job.done) job.done(r);
  job.make = nullptr;  // the copied values go here, on this thread
  job.done = nullptr;

  lock.lock();
  ++written_;
  lastGoodFolder_ = r.ok ? job.folder : std::string();
  finished_.store(job.ticket, std::memory_order_release);
  busy_ = false;
  idle_.notify_all();
}

uint64_t SaveWriter::submitted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return submitted_;
}

uint64_t SaveWriter::written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

uint64_t SaveWriter::replaced() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return replaced_;
}

void SaveWriter::setBeforeWrite(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  beforeWrite_ = std::move(fn);
}
