#pragma once

// Where a student's exam client writes: its own sub-folder "u<uid>" of each
// folder it writes in beside the program (Audio, Log, examdata,
// Html/student/data, Down), for the user the test runs as unless told.

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path StudentFolder(const std::filesystem::path& program, const std::string& folder,
                                           uid_t uid = geteuid()) {
  return program / folder / ("u" + std::to_string(uid));
}

}  // namespace testing_support
