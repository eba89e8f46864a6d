// Runs one named scenario body in a fresh process: this test program again, told through the
// environment which body to run over which data directory (a fork alone would inherit this
// process's engine and player record). Returns the child's exit code, or 100 + its signal.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testcommon {

inline int runInFreshProcess(const char* program, const char* childTest, const std::string& dataDir,
                             const std::string& body) {
  std::string filter = std::string("--gtest_filter=") + childTest;
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SEABRISK_SCENARIO", body.c_str(), 1);
    setenv("SEABRISK_SCENARIO_DIR", dataDir.c_str(), 1);
    execl("/proc/self/exe", program, filter.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace testcommon
