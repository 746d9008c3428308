#pragma once

// The names from the project configuration that the installer and the
// uninstaller build keys, paths and links from. The program fills them from
// its configuration before it starts an engine.

#include "platform/text/CString.h"

class CSetupProjectController;

struct SetupProductNames {
  CString projectName;  // "projectname": the Uninstall entry, the Run value, the install sub-folder
  CString appName;      // "appname": the exam client's executable
  CString brandName;    // "brandname": the DisplayName, and links of other installations
  CString publisher;    // "regpublisher"
};

// The names of a loaded setup configuration.
SetupProductNames SetupProductNamesFrom(const CSetupProjectController& config);
