#pragma once

// The payload: the whole installed tree as a ZIP archive carried as the
// installer's resource ("ZIP", 176), read from memory. Its entries lie under
// one top folder named like the project.

#include <cstdint>

#include "platform/text/CString.h"
#include "platform/types.h"

inline constexpr int kPayloadResourceId = 176;

// Unpacks the payload of `module` into `folder`, posting WM_INSTALL_PROGRESS
// to `window` (when not null) after each file. Every entry name is checked
// first (a relative path inside the folder, no symbolic link); a payload
// with a refused entry writes nothing. A folder that cannot be created stops
// the unpacking; a file that cannot be written is skipped. Each file takes
// its final name only once it is complete, so an existing file is replaced,
// never half-written. True when the unpacking went through; false, with the
// text the user must see in `failure`, when the payload is missing,
// unreadable or refused ("安装包已损坏，无法安装") or a folder could not be
// created ("创建文件夹:%s 失败").
bool ExtractPayload(HINSTANCE module, const CString& folder, HWND window, CString& failure);

// Creates the folder with every missing parent, each made readable and
// searchable by all (0755) whatever the umask; true when it exists after.
bool CreateFolderTree(const CString& path);

struct PayloadSizes {
  std::int64_t compressed = 0;
  std::int64_t uncompressed = 0;
};

// The sums of the entries' sizes; zeros when the payload cannot be opened.
PayloadSizes SumPayloadSizes(HINSTANCE module);
