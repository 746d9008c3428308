#pragma once

// The installer's marker: a small file the installer writes into every
// folder it installed, naming that folder and the project. The uninstaller
// deletes a registered install folder only when it holds this marker (and
// the installed Uninstall program), so that a registry value pointing at
// "/", "/usr" or somebody's own folder named like the project never gets
// emptied. Part of the contract between the two programs.

#include <string>

#include "platform/text/CString.h"

inline constexpr char kInstallMarkerName[] = ".PapyraInstall";

// The marker's text: {"InstallPath":"<folder>","projectname":"<project>"}.
std::string InstallMarkerText(const CString& installFolder, const CString& projectName);

// True when `text` is a marker for exactly that folder and project.
bool IsInstallMarkerFor(const std::string& text, const CString& installFolder, const CString& projectName);
