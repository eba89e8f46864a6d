// File access by resource name: ordered search paths resolved against a resource root,
// and the writable directory for the save file, user defaults and downloads.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // Relative search paths (the game sets the single entry "Resources") are resolved against
  // the resource root; the desktop host sets it to the folder that holds "Resources".
  void setResourceRoot(const std::string& dir);
  const std::string& getResourceRoot() const { return root_; }
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // The first search path (in order) that holds the name; absolute names pass through;
  // a name found nowhere comes back unchanged (opening it then fails quietly).
  std::string fullPathForFilename(const std::string& name) const;
  // The same, written into `out` (its capacity reused). Names found are remembered until the
  // root or the search paths change, or a file of that name is written, removed or renamed
  // through this class (files changed behind its back are not noticed), so a frame that plays
  // effects and names textures needs no heap once each name was looked up.
  void fullPathForFilename(const std::string& name, std::string& out) const;
  static constexpr size_t kMaxRememberedPaths = 512;  // more names than that start it afresh
  size_t rememberedPaths() const;
  // Moves on whenever a remembered name may resolve differently: the root or the search
  // paths changed, or a file was written, removed or renamed through this class. A caller that
  // keeps what a name resolved to may keep it while this stays the same.
  uint64_t pathsGeneration() const { return generation_.load(std::memory_order_acquire); }
  bool isFileExist(const std::string& path) const;  // a full path or a resource name
  bool isDirectoryExist(const std::string& path) const;
  std::string getStringFromFile(const std::string& path) const;  // empty when unreadable
  std::vector<unsigned char> getDataFromFile(const std::string& path) const;
  // Writes to a temporary file in the same folder, flushes it, then renames it over the target.
  // On failure `why`, when given, tells the failed step and the system's reason.
  bool writeStringToFile(const std::string& data, const std::string& fullPath,
                         std::string* why = nullptr) const;
  bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
  bool createDirectory(const std::string& fullPath) const;  // with parents; true when it exists
  bool removeFile(const std::string& fullPath) const;
  bool renameFile(const std::string& from, const std::string& to) const;

  // The writable directory, always ending in '/'. Default: $XDG_DATA_HOME/seabrisk/
  // (~/.local/share/seabrisk/); the host overrides it with --data-dir. Created on demand.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& dir);

  // Told the full path of every file written, renamed (the target) or removed through this
  // class; the page's host copies its writable folder to lasting storage then. One listener.
  static void setChangeListener(std::function<void(const std::string& fullPath)> listener);

 private:
  FileUtils();
  void forgetPaths() const;
  void forgetPathsTo(const std::string& path) const;
  std::string search(const std::string& name) const;
  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string writable_;
  // Downloads write from the network thread, so the remembered names have their own lock.
  mutable std::mutex pathsMutex_;
  mutable std::unordered_map<std::string, std::string> paths_;  // name -> full path, found ones only
  mutable std::atomic<uint64_t> generation_{0};
};

}  // namespace engine
