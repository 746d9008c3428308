/*
 * Answers removable-media questions from the device number of a path's file system.
 * IsRemovableDrive turns that number into the device's sysfs folder and reads its removable flag.
 * MountPointOf climbs parent folders for as long as they stay on the same device.
 */
#include "setup_common/config/RemovableDrive.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

bool ReadFlag(const std::string& path) {
  std::string bytes;
  // A flag file that is unreadable or empty counts as not removable; only a leading '1' counts as
  // removable.
  return file::ReadWholeFile(path, bytes).Ok() && !bytes.empty() && bytes[0] == '1';
}

}  // namespace

bool IsRemovableDrive(const CString& path) {
  if (path.IsEmpty()) return false;
  struct stat status {};
  if (stat(text::Utf8FromCString(path).c_str(), &status) != 0) return false;
  // E.g. a path on device 8:17 gives /sys/dev/block/8:17.
  std::string device =
      "/sys/dev/block/" + std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
  // A partition's flag lies with the whole disk, one folder up.
  if (file::IsFile(device + "/partition")) return ReadFlag(device + "/../removable");
  return ReadFlag(device + "/removable");
}

CString MountPointOf(const CString& path) {
  std::string current = text::Utf8FromCString(path);
  struct stat status {};
  if (current.empty() || stat(current.c_str(), &status) != 0) return CString();
  // Stops at "/", or below the first parent that lies on another device or cannot be read. E.g.
  // for /media/stick/app on a stick mounted at /media/stick, the climb stops at /media/stick
  // because /media is on the root device.
  while (current != "/") {
    std::string parent = file::ParentPath(current);
    if (parent.empty()) parent = "/";
    struct stat parentStatus {};
    if (stat(parent.c_str(), &parentStatus) != 0 || parentStatus.st_dev != status.st_dev) break;
    current = parent;
  }
  return text::CStringFromUtf8(current);
}
