#pragma once

// Where the parts of an unpacked work package lie. A package folder F holds
// "media", "answer", "resource" (which must exist) and "main.json"; the names
// inside main.json and the catalogue are relative to F's parent folder, the
// base folder.

#include "platform/text/CString.h"

struct sWorkPackage {
  sWorkPackage(const CString& cId, const CString& versionId);

  // Fills the folder fields from the package folder. False when `folder` is
  // not a folder (fields unchanged) or has no "resource" sub-folder (fields
  // filled but the package index path).
  bool Locate(const CString& folder);

  CString cId;        // content id of the wanted module (trimmed)
  CString versionId;  // version id of the wanted resource (trimmed)
  CString mediaFolder;
  CString answerFolder;
  CString resourceFolder;
  CString packageIndexPath;  // "main.json", set when the resource folder exists
  CString baseFolder;        // the package folder's parent
};
