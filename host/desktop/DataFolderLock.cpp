/*
 * Tries an exclusive flock without waiting; the open descriptor is the lock, kept until the
 * destructor or the next success closes it.
 */
#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace desktop {

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why) *why = path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  // flock belongs to the open file, so acquiring a folder already held here answers Busy too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, as close can overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::Busy;
    if (why) *why = path + ": " + std::strerror(err);
    return Result::Failed;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return Result::Held;
}

}  // namespace desktop
