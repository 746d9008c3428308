#pragma once

// The names of the links the installer makes and the uninstaller deletes:
// the contract between the two programs.

// The desktop link, the start-menu folder and the program link in it (each
// with shell::kLinkSuffix where it is a link).
inline constexpr char16_t kProductLinkName[] = u"Lumo考试";
// Put before the product link name for the uninstall link.
inline constexpr char16_t kUninstallLinkPrefix[] = u"卸载";
// Where a taskbar pin's link would lie, below the Quick Launch folder.
inline constexpr char16_t kPinnedTaskbarFolder[] = u"/User Pinned/TaskBar/";
