#pragma once

// The folder under which the browser keeps its profile and cache.

#include "platform/text/CString.h"

namespace webvane {

// The user's documents folder (XDG "Documents") when it exists as a folder;
// otherwise "CorvaneDocument" in the home folder.
CString GetDocumentFolder();

// The profile and cache folder: the documents folder plus "/localecache".
CString GetCacheFolder();

}  // namespace webvane
