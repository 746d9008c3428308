#pragma once

// The two readers that turn a package's JSON index files into the texts the
// page host hands to the exam pages. Every failure gives an empty text.

#include "client/package/sWorkPackage.h"
#include "platform/text/CString.h"

// The compact JSON text of the resource file of the wanted module version:
// main.json names the catalogue, the catalogue's first module with the
// wanted cId whose resource list holds the wanted versionId names the file.
// Names that would leave the package's base folder are refused.
CString ReadPackageResource(const sWorkPackage& package);

// The compact JSON text of the package's "resource/resource.json".
CString ReadResourceJson(const sWorkPackage& package);
