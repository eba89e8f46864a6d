// One game per data folder: two processes writing one save would overwrite each other's
// progress without a word. The lock is an flock on "seabrisk.lock" in the folder, held for the
// life of the process (the system drops it when the process ends, however it ends).
#pragma once
#include <string>

namespace desktop {

class DataFolderLock {
 public:
  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  enum class Result { Held, Busy, Failed };
  // Takes the lock of `folder` (made if missing). Busy: another process holds it; Failed: the
  // lock file cannot be opened (*why says why; a folder that cannot be written fails the save
  // anyway, which the game reports itself).
  Result acquire(const std::string& folder, std::string* why);
  static constexpr const char* kFileName = "seabrisk.lock";

 private:
  int fd_ = -1;
};

}  // namespace desktop
