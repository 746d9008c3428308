#pragma once

// The records of the update server's two documents: the version description
// (UpdateInfo) and the file list (UpdateFileInfo, also one file of the local
// scan). Copied by value.

#include <vector>

#include "platform/text/CString.h"

// One `Operate` of the description's `EndHandle`; carried, never performed.
struct EndHandleOperation {
  CString cmd;
  CString param1;
  CString param2;
  CString param3;
};

struct UpdateInfo {
  CString version;
  CString lowestVersion;
  // "0": the update comes as the setup package; anything else: file by file.
  CString updateType;
  std::vector<CString> descriptions;
  int setupPackSize = 0;
  CString setupPackUrl;
  // The setup package's MD5 (lower-case hexadecimal), from the attribute
  // "MD5" of `SetupPackURL` when the description gives one; the package is
  // run only when it is known to be what the maker published (see
  // ZUpdateObj.h).
  CString setupPackMd5;
  std::vector<EndHandleOperation> endOperations;
};

struct UpdateFileInfo {
  // Relative to the folder that holds the installation folder, beginning with
  // the installation folder's own name; parts separated by "\" or "/".
  // Outside input: check it (foundation's path rule) before using it.
  CString path;
  CString md5;  // lower-case hexadecimal
  CString downUrl;
  int size = 0;
};

// The update kinds.
inline constexpr int kNoUpdate = 0;
inline constexpr int kOptionalUpdate = 1;
inline constexpr int kForcedUpdate = 2;
