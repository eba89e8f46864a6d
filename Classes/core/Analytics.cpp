/*
 * Appends one line per app event to a local text file, which is opened and closed again for each
 * line. Nothing is written before start() or when its path is empty.
 */
#include "core/Analytics.h"

#include <ctime>
#include <fstream>

Analytics* Analytics::getInstance() {
  static Analytics instance;
  return &instance;
}

Analytics::Analytics() {
  now = [] { return static_cast<long long>(std::time(nullptr)); };
}

std::string Analytics::maskKey(const std::string& key) {
  // A key of up to 4 characters is starred completely, since its prefix would be the whole key;
  // "abcdef" becomes "abcd**".
  if (key.size() <= 4) return std::string(key.size(), '*');
  return key.substr(0, 4) + std::string(key.size() - 4, '*');
}

void Analytics::start(const std::string& appKey, const std::string& channel, const std::string& logPath) {
  maskedKey_ = maskKey(appKey);  // the full key is not kept here at all
  channel_ = channel;
  logPath_ = logPath;
  started_ = true;
  write("start");
}

void Analytics::onBackground() { write("background"); }
void Analytics::onForeground() { write("foreground"); }

void Analytics::write(const std::string& event) {
  if (!started_ || logPath_.empty()) return;
  std::ofstream out(logPath_, std::ios::app);
  if (!out) return;  // the game relies on nothing from this log
  out << now() << ' ' << event << " key=" << maskedKey_ << " channel=" << channel_;
  // Appears in every line written after the host class is set.
  if (!hostClass_.empty()) out << " host=" << hostClass_;
  out << '\n';
}
