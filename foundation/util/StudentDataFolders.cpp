/*
 * Tests relative paths against the shared student data folder list, either as an exact match or as
 * a path below a folder.
 */
#include "foundation/util/StudentDataFolders.h"

bool IsStudentDataFolder(std::string_view relative) {
  for (std::string_view folder : kStudentDataFolders) {
    if (relative == folder) return true;
  }
  return false;
}

bool IsInStudentDataFolder(std::string_view relative) {
  for (std::string_view folder : kStudentDataFolders) {
    if (relative == folder) return true;
    // The '/' check stops "Logs" from counting as a path below "Log".
    if (relative.size() > folder.size() && relative.starts_with(folder) && relative[folder.size()] == '/') return true;
  }
  return false;
}
