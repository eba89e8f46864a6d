#include "progress/SaveStore.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "progress/SaveFormat.h"

namespace fs = std::filesystem;

namespace {

const char* const kBackupSuffix = ".bak";
const char* const kDamagedInfix = ".damaged-";

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

SaveStore::SaveStore(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string SaveStore::primaryPath() const { return folder_ + SaveFormat::kFileName; }
std::string SaveStore::backupPath() const { return primaryPath() + kBackupSuffix; }

bool SaveStore::write(const std::string& text, bool keepBackup, std::string* why) const {
  const std::string primary = primaryPath();
  if (keepBackup) {
    std::error_code ec;
    if (fs::is_regular_file(primary, ec)) {
      const std::string backup = backupPath();
      fs::remove(backup, ec);
      // A hard link costs nothing; where the file system has none, a copy does the same.
      fs::create_hard_link(primary, backup, ec);
      if (ec) fs::copy_file(primary, backup, fs::copy_options::overwrite_existing, ec);
    }
  }
  return engine::FileUtils::getInstance()->writeStringToFile(text, primary, why);
}

std::vector<std::string> SaveStore::damagedCopies(const std::string& path) const {
  std::vector<std::string> out;
  fs::path p(path);
  const std::string prefix = p.filename().string() + kDamagedInfix;
  std::error_code ec;
  for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(it->path().string());
  }
  // Stamps sort by time; a numbered copy of the same second sorts after the first one, and
  // "-10" after "-9" by its length.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    size_t ka = a.rfind(kDamagedInfix), kb = b.rfind(kDamagedInfix);
    std::string sa = a.substr(ka, 25), sb = b.substr(kb, 25);  // infix + yyyymmdd-hhmmss
    if (sa != sb) return sa < sb;
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  });
  return out;
}

std::string SaveStore::moveAside(const std::string& path) const {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::string();
  const std::string base = path + kDamagedInfix + utcStamp();
  // Numbers within one second only grow, even after older copies were removed, so that the
  // order of the names stays the order of the damage.
  int last = 0;
  for (const std::string& copy : damagedCopies(path)) {
    if (copy == base) last = std::max(last, 1);
    else if (copy.compare(0, base.size() + 1, base + "-") == 0)
      last = std::max(last, std::atoi(copy.c_str() + base.size() + 1));
  }
  std::string target = last == 0 ? base : base + "-" + std::to_string(last + 1);
  fs::rename(path, target, ec);
  if (ec) return std::string();
  std::vector<std::string> copies = damagedCopies(path);
  for (size_t i = 0; i + kKeepDamaged < copies.size(); ++i) fs::remove(copies[i], ec);
  return target;
}
