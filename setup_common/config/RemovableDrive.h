#pragma once

// Whether a path lies on removable media (a USB stick), from the block
// device's "removable" flag in sysfs.

#include <string>

#include "platform/text/CString.h"

// False for an empty path, a path whose status cannot be read, or a file
// system without a block device (tmpfs, overlay, network).
bool IsRemovableDrive(const CString& path);

// The mount point of the file system that holds `path` (the highest folder
// above it on the same device); empty when the status cannot be read.
CString MountPointOf(const CString& path);
