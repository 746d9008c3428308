#pragma once

// Unpacking a ZIP archive (a downloaded work package) into a folder, and the
// name of its top folder. Entry names are checked before anything is written
// (see ZipEntryPath.h); entries are streamed to disk in chunks, each into a
// temporary file that takes its final name only once its CRC has matched.
// No symbolic link is ever created.

#include "platform/zip/ZipReader.h"
#include "platform/text/CString.h"

// True when every entry was unpacked. False - with nothing written - when the
// archive cannot be opened or holds a refused entry (unsafe name, symbolic
// link); false also when a folder cannot be created (the user is told
// "创建文件夹:%s 失败") or an entry cannot be decompressed or written; the
// entries before it stay unpacked, the failed one leaves no file.
bool ExtractZipToFolder(CString zipPath, CString targetFolder);

// The first entry's name up to its first separator; empty when the archive
// cannot be opened, holds no entry, or that name would be refused.
CString GetZipRootFolderName(CString zipPath);

// Writes the archive's current entry to `targetFolder`/`relativePath`
// (checked by MakeSafeRelativePath), creating missing folders. Executable
// entries get execute permission. A failure removes the partial file and
// leaves an existing file of that name as it was.
bool WriteZipEntryFile(const CString& targetFolder, const CString& relativePath, ZipReader& archive,
                       bool executable);
