#include "progress/SaveWriter.h"

#include <atomic>

#include "progress/SaveStore.h"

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

SaveWriter::SaveWriter() : thread_([this] { run(); }) {}

void SaveWriter::submit(const std::string& folder, std::string bytes, bool keepBackup, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hasPending_) ++replaced_;
    pending_.folder = folder;
    pending_.bytes = std::move(bytes);
    pending_.keepBackup = keepBackup;
    pending_.done = std::move(done);
    hasPending_ = true;
    ++submitted_;
  }
  wake_.notify_one();
}

void SaveWriter::flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !hasPending_ && !busy_; });
}

void SaveWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return hasPending_; });
    Job job = std::move(pending_);
    pending_ = Job();
    hasPending_ = false;
    busy_ = true;
    bool keep = job.keepBackup || (!lastGoodFolder_.empty() && lastGoodFolder_ == job.folder);
    std::function<void()> before = beforeWrite_;
    lock.unlock();

    if (before) before();
    Result r;
    r.ok = SaveStore(job.folder).write(job.bytes, keep, &r.why);
    if (job.done) job.done(r);

    lock.lock();
    ++written_;
    lastGoodFolder_ = r.ok ? job.folder : std::string();
    busy_ = false;
    if (!hasPending_) idle_.notify_all();
  }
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
