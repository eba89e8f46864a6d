// A small local usage log: start, background and foreground, with the app key and the
// channel. The key is a setting; the log only ever shows a masked form of it.
#pragma once
#include <functional>
#include <string>

class Analytics {
 public:
  static Analytics* getInstance();

  void start(const std::string& appKey, const std::string& channel, const std::string& logPath);
  void onBackground();
  void onForeground();
  bool isStarted() const { return started_; }
  // The phone's native side learns the host's main class at load; it goes into the start line.
  void setHostClass(const std::string& cls) { hostClass_ = cls; }
  const std::string& hostClass() const { return hostClass_; }

  static std::string maskKey(const std::string& key);  // first 4 characters, the rest as '*'
  // Seconds for the log lines; the system time by default.
  std::function<long long()> now;

 private:
  Analytics();
  void write(const std::string& event);

  bool started_ = false;
  std::string maskedKey_;
  std::string channel_;
  std::string logPath_;
  std::string hostClass_;
};
