#pragma once

// The files of a work package in the exam data folder. The package's name
// comes from a URL that the invigilator machine sends, so it is checked
// before it becomes part of a path.

#include "platform/text/CString.h"

// The part of `url` after its last "/" or "\" (the whole text when it has
// neither); empty when that part is empty, "." or "..", or holds ":" or a control
// character.
CString PackageNameOfUrl(const CString& url);

// `folder` and `name` joined by exactly one "/".
CString JoinPath(const CString& folder, const CString& name);

// Where Wget writes the package until it is complete: the package file
// followed by ".temp".
CString DownloadFileOf(const CString& packageFile);

// True when the entry is a file with at least one byte.
bool FileHasContent(const CString& path);

// Gives a finished download file the package file's name, replacing an
// existing package file. Refused (false) while any process still holds the
// download file open, as Windows refuses to rename a file that Wget is
// still writing; a later request tries again.
bool RenameFinishedDownload(const CString& downloadFile, const CString& packageFile);

// The package name of a package URL routed through the invigilator machine
// (".../downloadFile?filename=<download URL, percent-encoded>"): the name of
// the download URL it carries. A URL without "filename=" is read as a
// download URL itself.
CString PackageNameOfPackageUrl(const CString& packageUrl);
