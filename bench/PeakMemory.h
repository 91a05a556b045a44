// The process's peak memory, as the benchmarks report it.
#pragma once

#include <fstream>
#include <string>

// The peak resident set of this process so far, in KiB.
inline long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return 0;
}
