/*
 * Resolves resource names to full paths and does the file reads and writes behind them. A lookup
 * tries the remembered names, then each search path in order, then the root, and remembers a hit.
 * Writes and removals first drop the remembered names they could affect and then, on success, tell
 * the change listener, so a listener that looks a name up gets the new answer. The remembered
 * names and the listener each have their own mutex.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// An empty dir gives the name alone, so with an empty root a name is taken relative to the working
// directory.
std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Follows links, as std::filesystem::is_regular_file does, without building a path object.
bool regularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// On failure `why` (when given) says which step failed and the system's reason.
bool writeBytes(const char* data, size_t size, const std::string& fullPath, std::string* why) {
  // Reads errno at the moment it is called, so nothing that may change errno can stand between the
  // failed step and this call unless the value is put back first.
  auto fail = [why](const char* step) {
    if (why) *why = std::string(step) + ": " + std::strerror(errno);
    return false;
  };
  if (fullPath.empty()) {
    if (why) *why = "no file name";
    return false;
  }
  fs::path target(fullPath);
  std::error_code ec;
  // The result is not looked at: if the folder could not be made, the fopen below fails and its
  // errno gives the reason.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // unique temp name beside the target so the rename stays on one file system; downloads
  // write from the network thread while the frame thread saves
  static std::atomic<uint64_t> serial{0};
  // For "/d/save" in process 4242 the first name is "/d/save.tmp4242-0". The process id keeps two
  // processes apart, the serial two writes within one.
  std::string tmp = fullPath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1));
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail("cannot create a file");
  // Holds the first step that failed. The later steps still run, so the file gets closed on every
  // path.
  const char* step = nullptr;
  // An empty vector may hand over a null pointer, so nothing is written for size 0 and the result
  // is an empty file.
  if (size != 0 && std::fwrite(data, 1, size, f) != size) step = "cannot write";
  if (std::fflush(f) != 0 && !step) step = "cannot write";
  // Must come before the rename: otherwise a crash could leave the target name on a file whose
  // bytes never reached the disk.
  if (fsync(fileno(f)) != 0 && !step) step = "cannot flush to disk";
  // fclose may change errno, so the reason is put aside before it.
  int savedErrno = errno;
  if (std::fclose(f) != 0 && !step) {
    step = "cannot write";
    savedErrno = errno;
  }
  // The rename swaps the file in one step, so a reader sees the whole old content or the whole new
  // one. After a failed step it is not tried and the old file stays.
  if (!step && std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
    step = "cannot replace the file";
    savedErrno = errno;
  }
  if (step) {
    std::remove(tmp.c_str());
    // std::remove may have changed errno, which fail() is about to read.
    errno = savedErrno;
    return fail(step);
  }
  return true;
}

}  // namespace

FileUtils::FileUtils() {
  std::error_code ec;
  // If the working directory cannot be read this leaves root_ empty, not "/".
  root_ = withSlash(fs::current_path(ec).string());
}

FileUtils* FileUtils::getInstance() {
  static FileUtils* instance = new FileUtils();  // lives to the end of the process
  return instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
  root_ = withSlash(dir);
  forgetPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  searchPaths_ = paths;
  forgetPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  if (front)
    searchPaths_.insert(searchPaths_.begin(), path);
  else
    searchPaths_.push_back(path);
  forgetPaths();
}

void FileUtils::forgetPaths() const {
  std::lock_guard<std::mutex> lock(pathsMutex_);
  paths_.clear();
  // Moved on under the lock together with the clear; pathsGeneration() reads it without the lock.
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

// A file written or removed at `path` changes what the names it could be found by resolve to:
// a new one may stand in front of the one found before, a removed one is found no more.
void FileUtils::forgetPathsTo(const std::string& path) const {
  std::lock_guard<std::mutex> lock(pathsMutex_);
  // Moves on even when no entry is dropped: a name found nowhere is not in the map, yet may
  // resolve now.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  for (auto it = paths_.begin(); it != paths_.end();) {
    const std::string& name = it->first;
    // Writing "/g/Resources/ui/a.png" drops "ui/a.png" and "a.png" but not "i/a.png", since the
    // character before the name has to be a slash.
    bool endsInName = path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                      path[path.size() - name.size() - 1] == '/';
    // The second test catches a stored path with no slash before the name: with an empty root
    // "a.png" resolves to "a.png" itself.
    if (endsInName || it->second == path)
      it = paths_.erase(it);
    else
      ++it;
  }
}

size_t FileUtils::rememberedPaths() const {
  std::lock_guard<std::mutex> lock(pathsMutex_);
  return paths_.size();
}

// The full path of a relative name, or empty when no search path nor the root holds it.
std::string FileUtils::search(const std::string& name) const {
  for (const std::string& sp : searchPaths_) {
    // With root "/g/" the search path "Resources" gives "/g/Resources"; an absolute search path
    // ignores the root.
    std::string dir = isAbsolute(sp) ? sp : joinPath(root_, sp);
    std::string candidate = joinPath(dir, name);
    if (regularFile(candidate)) return candidate;
  }
  std::string atRoot = joinPath(root_, name);
  if (regularFile(atRoot)) return atRoot;
  return {};
}

void FileUtils::fullPathForFilename(const std::string& name, std::string& out) const {
  // These pass through without a look at the disk, so a result does not prove that the file
  // exists.
  if (name.empty() || isAbsolute(name)) {
    out = name;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(pathsMutex_);
    auto it = paths_.find(name);
    if (it != paths_.end()) {
      out = it->second;
      return;
    }
  }
  // Searched with the lock released, so other lookups need not wait for the disk. If two threads
  // search for the same name, emplace below keeps the first entry.
  std::string found = search(name);
  if (found.empty()) {
    // Not remembered: the file may still come (a download).
    out = name;
    return;
  }
  out = found;
  // Only plain names are remembered: a write is matched to them by the end of its path.
  if (name.find("./") != std::string::npos || name.find("//") != std::string::npos) return;
  std::lock_guard<std::mutex> lock(pathsMutex_);
  if (paths_.size() >= kMaxRememberedPaths) paths_.clear();
  paths_.emplace(name, std::move(found));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  std::string out;
  fullPathForFilename(name, out);
  return out;
}

bool FileUtils::isFileExist(const std::string& path) const {
  if (path.empty()) return false;
  if (isAbsolute(path)) return regularFile(path);
  // A name found nowhere comes back unchanged and is then tested against the working directory.
  return regularFile(fullPathForFilename(path));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  if (path.empty()) return false;
  std::error_code ec;
  if (isAbsolute(path)) return fs::is_directory(path, ec);
  // Same order as search(), but directories are not remembered, so every call goes to the disk.
  for (const std::string& sp : searchPaths_) {
    std::string dir = isAbsolute(sp) ? sp : joinPath(root_, sp);
    if (fs::is_directory(joinPath(dir, path), ec)) return true;
  }
  return fs::is_directory(joinPath(root_, path), ec);
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
  std::vector<unsigned char> d = getDataFromFile(path);
  return std::string(d.begin(), d.end());
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& path) const {
  if (path.empty()) return {};
  std::string full = fullPathForFilename(path);
  std::error_code ec;
  // An empty result stands for a missing file, an unreadable one and an empty one alike.
  if (!fs::is_regular_file(full, ec)) return {};
  std::ifstream in(full, std::ios::binary);
  if (!in) return {};
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
std::mutex g_listenerMutex;
std::function<void(const std::string&)> g_changeListener;

void tellChanged(const std::string& fullPath) {
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard<std::mutex> lock(g_listenerMutex);
    // Copied under the lock and called after it is released, so a listener may write files or
    // replace itself without a deadlock.
    listener = g_changeListener;
  }
  if (listener) listener(fullPath);
}
}  // namespace

void FileUtils::setChangeListener(std::function<void(const std::string& fullPath)> listener) {
  std::lock_guard<std::mutex> lock(g_listenerMutex);
  g_changeListener = std::move(listener);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath,
                                  std::string* why) const {
  bool ok = writeBytes(data.data(), data.size(), fullPath, why);
  forgetPathsTo(fullPath);
  if (ok) tellChanged(fullPath);
  return ok;
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
  bool ok = writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), fullPath, nullptr);
  forgetPathsTo(fullPath);
  if (ok) tellChanged(fullPath);
  return ok;
}

bool FileUtils::createDirectory(const std::string& fullPath) const {
  if (fullPath.empty()) return false;
  std::error_code ec;
  fs::create_directories(fullPath, ec);
  // create_directories returns false for a folder that was already there, so the answer comes from
  // this check.
  return fs::is_directory(fullPath, ec);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
  std::error_code ec;
  // False also when there was nothing to remove, and then the listener is not told.
  bool ok = fs::remove(fullPath, ec);
  forgetPathsTo(fullPath);
  if (ok) tellChanged(fullPath);
  return ok;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
  std::error_code ec;
  fs::rename(from, to, ec);
  // The source may be a folder with many remembered files below it, so every name is forgotten,
  // not just those matching one path.
  forgetPaths();
  if (!ec) tellChanged(to);
  return !ec;
}

std::string FileUtils::getWritablePath() const {
  std::string dir = writable_;
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is passed over. With HOME=/home/p the result is
    // "/home/p/.local/share/seabrisk/".
    if (xdg && isAbsolute(xdg))
      dir = joinPath(xdg, "seabrisk");
    else if (home && *home)
      dir = joinPath(joinPath(home, ".local/share"), "seabrisk");
    else
      dir = "/tmp/seabrisk";
  }
  dir = withSlash(dir);
  createDirectory(dir);
  return dir;
}

// An empty dir brings the default of getWritablePath() back.
void FileUtils::setWritablePath(const std::string& dir) { writable_ = dir.empty() ? dir : withSlash(dir); }

}  // namespace engine
