#pragma once

// The folders the exam client writes in beside its program, relative to the
// installed folder: one list for the client that works in them, the
// installer that gives them their rights and the updater that must leave
// them alone. In an installation each is root's with kStudentDataFolderMode
// (anyone may add an entry, nobody may list the folder, only an entry's
// owner may rename or remove it), and each student's client works only in
// its own folder inside, "u<uid>", mode 0700, made by the student: what lies
// below them is the students', never the product's.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 6> kStudentDataFolders = {
    "Audio", "Log", "examdata", "Html/student/data", "Down", "NetImg"};

inline constexpr unsigned kStudentDataFolderMode = 01733;

// True when `relative` (a path below the installed folder, parts joined by
// '/') is one of the folders itself.
bool IsStudentDataFolder(std::string_view relative);

// True when `relative` is one of the folders or lies below one.
bool IsInStudentDataFolder(std::string_view relative);
