#pragma once

// The folders the exam client writes in beside its program, relative to the
// installed folder. In an installation they are root's and closed to listing,
// and each student's client works only in a sub-folder of its own in each:
// what lies below them is the students', never the product's. The installer
// gives them their rights; the updater neither reads nor writes below them.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 6> kStudentDataFolders = {"Audio",  "Log",  "examdata",
                                                                        "Html/student/data", "Down", "NetImg"};

// True when `relative` (a path below the installed folder, parts joined by
// '/') is one of the folders or lies below one.
bool IsInStudentDataFolder(std::string_view relative);
