#pragma once

// The files of a work package in the student's own exam data folder. The
// package's name comes from a URL that the invigilator machine sends, so it
// is checked before it becomes part of a path. A package or download file
// whose name is held by something the client cannot clear away (a folder it
// cannot remove, another run's download that is still open) is never waited
// for: the file gets a fresh name for the rest of the run, which every
// function here then gives for it.

#include "platform/text/CString.h"

// The part of `url` after its last "/" or "\" (the whole text when it has
// neither); empty when that part is empty, "." or "..", or holds ":" or a control
// character.
CString PackageNameOfUrl(const CString& url);

// `folder` and `name` joined by exactly one "/"; empty when either is empty
// (a folder that could not be had names no place, the root least of all).
CString JoinPath(const CString& folder, const CString& name);

// The package file `name` in `folder`: JoinPath, or the fresh name this run
// gave it.
CString PackageFileIn(const CString& folder, const CString& name);

// Where Wget writes the package until it is complete: the package file
// followed by ".temp", or the fresh name this run gave that file.
CString DownloadFileOf(const CString& packageFile);

// Gives `path` (a package or download file) a fresh name for the rest of the
// run and returns it; the old name and what holds it are left alone.
CString UseFreshNameFor(const CString& path);

// Makes way for a file to be written at `path`: a file of ours that we may
// write stays (it is overwritten), anything else there is removed (a folder
// with its contents). When it cannot be removed, `path` gets a fresh name.
// Returns the path to write.
CString ClearForNewFile(const CString& path);

// Removes what is at `path`; when it cannot be removed, `path` gets a fresh
// name, so that the thing is never met again in this run.
void RemoveOrLeaveBehind(const CString& path);

// True when the entry is a file with at least one byte.
bool FileHasContent(const CString& path);

// Gives a finished download file the package file's name, replacing an
// existing package file (what is not a file of ours there is cleared away
// first: ClearForNewFile). Refused (false) while any process still holds the
// download file open, as Windows refuses to rename a file that Wget is still
// writing; a later request tries again.
bool RenameFinishedDownload(const CString& downloadFile, const CString& packageFile);

// The package name of a package URL routed through the invigilator machine
// (".../downloadFile?filename=<download URL, percent-encoded>"): the name of
// the download URL it carries. A URL without "filename=" is read as a
// download URL itself.
CString PackageNameOfPackageUrl(const CString& packageUrl);
