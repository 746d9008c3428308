#pragma once

// Unpacking a ZIP archive (a downloaded work package) into a folder, and the
// name of its top folder. Entry names are checked before anything is written
// (see ZipEntryPath.h); entries are streamed to disk in chunks, each into a
// temporary file that takes its final name only once its CRC has matched.
// No symbolic link is ever created.

#include <functional>

#include "platform/zip/ZipReader.h"
#include "platform/text/CString.h"

// Hands a failure text to the caller, who shows it as it shows its failures.
using ZipFailureNotice = std::function<void(const CString& message)>;

struct ZipExtractOptions {
  // Told "创建文件夹:%s 失败" with the folder's path when a folder cannot be
  // created; without it the text goes to the log.
  ZipFailureNotice folderFailure;
  // Called after each file entry, written or not, with its index among all
  // entries (folders included) and their number.
  std::function<void(long long index, long long count)> fileDone;
  // A file entry that cannot be decompressed or written is skipped and the
  // unpacking goes on (true), or stops it (false).
  bool skipFailedFiles = false;
};

// Unpacks every entry of an open archive into `targetFolder`, in archive
// order. Every name is checked first: an archive with a refused entry
// (unsafe name, symbolic link) writes nothing. A folder that cannot be
// created stops the unpacking (see `options`); the entries before it stay
// unpacked. True when the unpacking went through every entry (skipped files
// included, see `options`).
bool ExtractZipArchive(ZipReader& archive, const CString& targetFolder, const ZipExtractOptions& options);

// Unpacks the archive file `zipPath` into `targetFolder`, stopping at the
// first entry that fails (the failed one leaves no file). False - with
// nothing written - when the archive cannot be opened or holds a refused
// entry; false also when a folder cannot be created or an entry cannot be
// decompressed or written. The folder failure's text "创建文件夹:%s 失败"
// goes to `folderFailure` when given, else to the log: the install engine
// posts it to its window, which shows it in a message box; the page host
// logs it and answers the page with its own failure reply.
bool ExtractZipToFolder(CString zipPath, CString targetFolder, const ZipFailureNotice& folderFailure = {});

// True when the archive opens and every entry would be unpacked (no unsafe
// name, no symbolic link): the check ExtractZipToFolder makes before it
// writes anything.
bool IsZipArchiveAcceptable(CString zipPath);

// The first entry's name up to its first separator; empty when the archive
// cannot be opened, holds no entry, or that name would be refused.
CString GetZipRootFolderName(CString zipPath);

// Writes the archive's current entry to `targetFolder`/`relativePath`
// (checked by MakeSafeRelativePath), creating missing folders. Executable
// entries get execute permission. A failure removes the partial file and
// leaves an existing file of that name as it was.
bool WriteZipEntryFile(const CString& targetFolder, const CString& relativePath, ZipReader& archive, bool executable);
