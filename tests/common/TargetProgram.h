// How a test starts a program of this build. Natively it runs as it is; in a cross build the
// build's programs are for another processor, and the emulator that runs them here
// (SEABRISK_TARGET_EMULATOR, the build's CMAKE_CROSSCOMPILING_EMULATOR) goes in front.
#pragma once
#include <unistd.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace testcommon {

// The emulator and its arguments; empty natively.
inline std::vector<std::string> emulatorArgv() {
  std::vector<std::string> argv;
  std::istringstream words(SEABRISK_TARGET_EMULATOR);
  for (std::string w; words >> w;) argv.push_back(w);
  return argv;
}

// What goes before a program of this build on a shell line: "" natively, else the emulator
// and a space.
inline std::string shellPrefix() {
  std::string s;
  for (const std::string& w : emulatorArgv()) s += "'" + w + "' ";
  return s;
}

// A program of this build as the start of a shell line, quoted.
inline std::string shellProgram(const std::string& path) { return shellPrefix() + "'" + path + "'"; }

// Replaces this process with `args` (args[0] a program of this build), through the emulator
// where there is one. Returns only on failure.
inline void execTarget(std::vector<std::string> args) {
  std::vector<std::string> emu = emulatorArgv();
  args.insert(args.begin(), emu.begin(), emu.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
}

// This test program's own path (under the emulator, the emulated program's, not the emulator's).
inline std::string selfPath() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string("/proc/self/exe");
}

}  // namespace testcommon
