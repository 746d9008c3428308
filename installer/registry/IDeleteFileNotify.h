#pragma once

#include "platform/text/CString.h"

// Told of every file that DeleteFolderTree removes (the uninstaller counts
// them for its progress). Called on the deleting thread.
class IDeleteFileNotify {
 public:
  virtual ~IDeleteFileNotify() = default;
  virtual void OnFileDeleted(const CString& path) = 0;
};
