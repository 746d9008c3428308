/*
 * Opens the folder and, only when that succeeds, lets it add its entry count to `counter`.
 */
#include "uninstaller/engine/CountFiles.h"

#include "installer/registry/FolderTree.h"

bool CountFiles(CString path, int& counter) {
  OpenedFolder folder(path);
  if (!folder.IsOpen()) return false;
  folder.CountFiles(counter);
  return true;
}
