#pragma once

// Measured values as one line of a benchmark's report.

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The values, each times `scale` and written with `format`, separated by
// blanks.
inline std::string Joined(const std::vector<double>& values, double scale = 1, const char* format = "%.3f") {
  std::string text;
  for (double value : values) {
    char number[32];
    std::snprintf(number, sizeof number, format, value * scale);
    text += (text.empty() ? "" : " ") + std::string(number);
  }
  return text;
}

}  // namespace bench
