// The save file's place on disk: "cundang.plist", the last good save beside it
// ("cundang.plist.bak") and the damaged files kept aside ("cundang.plist.damaged-<time>").
// Only file work lives here; what the values mean is the player record's business.
#pragma once
#include <string>
#include <vector>

class SaveStore {
 public:
  // How many damaged copies of one file are kept (the newest ones).
  static constexpr int kKeepDamaged = 3;

  explicit SaveStore(std::string folder);  // the writable folder
  const std::string& folder() const { return folder_; }
  std::string primaryPath() const;
  std::string backupPath() const;

  // Writes `text` as the new save. With `keepBackup` the file now on disk becomes the backup
  // first, as a second name of the same file, so that at no moment is there no whole save.
  // On failure `why` says what went wrong and the file on disk is unchanged.
  bool write(const std::string& text, bool keepBackup, std::string* why) const;

  // Renames `path` to "<path>.damaged-<UTC yyyymmdd-hhmmss>" (with "-2", "-3", ... when that
  // name exists) and removes all but the newest kKeepDamaged copies. Returns the new path, or
  // an empty text when the file could not be moved.
  std::string moveAside(const std::string& path) const;
  // The damaged copies of `path`, oldest first.
  std::vector<std::string> damagedCopies(const std::string& path) const;

 private:
  std::string folder_;
};
