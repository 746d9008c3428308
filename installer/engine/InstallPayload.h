#pragma once

// The payload: the whole installed tree as a ZIP archive carried as the
// installer's resource ("ZIP", 176), read from memory. Its entries lie under
// one top folder named like the project.

#include <cstdint>
#include <functional>

#include "platform/text/CString.h"
#include "platform/types.h"

inline constexpr int kPayloadResourceId = 176;

// Shows a failure to the user; called on the worker thread.
using FailureNotice = std::function<void(const CString& message)>;

// Unpacks the payload of `module` into `folder`, posting WM_INSTALL_PROGRESS
// to `window` (when not null) after each file. Every entry name is checked
// first (a relative path inside the folder, no symbolic link); a payload
// with a refused entry writes nothing. A folder that cannot be created is
// told through `notice` as "创建文件夹:%s 失败" and stops the unpacking; a file
// that cannot be written is skipped. Each file takes its final name only
// once it is complete, so an existing file is replaced, never half-written.
// False when the payload is missing, unreadable or refused, or a folder
// failed.
bool ExtractPayload(HINSTANCE module, const CString& folder, HWND window, const FailureNotice& notice);

// Creates the folder with every missing parent; true when it exists after.
bool CreateFolderTree(const CString& path);

struct PayloadSizes {
  std::int64_t compressed = 0;
  std::int64_t uncompressed = 0;
};

// The sums of the entries' sizes; zeros when the payload cannot be opened.
PayloadSizes SumPayloadSizes(HINSTANCE module);
