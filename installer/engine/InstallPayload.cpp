#include "installer/engine/InstallPayload.h"

#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/zip/ZipEntryPath.h"
#include "foundation/zip/ZipExtract.h"
#include "installer/engine/InstallMessages.h"
#include "platform/resource/Resources.h"
#include "platform/window/Window.h"
#include "platform/zip/ZipReader.h"

namespace {

bool OpenPayload(HINSTANCE module, ZipReader& archive) {
  auto bytes = resource::FindResource(module, "ZIP", kPayloadResourceId);
  return bytes && archive.OpenMemory(bytes->data(), bytes->size());
}

// Every entry must name a place inside the install folder.
bool AllEntriesSafe(ZipReader& archive) {
  for (long long index = 0; index < archive.EntryCount(); ++index) {
    ZipEntryInfo entry;
    CString relative;
    if (!archive.ReadEntry(index, entry)) return false;
    if (entry.isSymlink || !MakeSafeRelativePath(entry.name, relative)) {
      TheLogFile().WriteLine(u"Payload entry refused: " + entry.name);
      return false;
    }
  }
  return true;
}

bool UnpackEntries(ZipReader& archive, const CString& folder, HWND window, const FailureNotice& notice) {
  long long count = archive.EntryCount();
  for (long long index = 0; index < count; ++index) {
    ZipEntryInfo entry;
    CString relative;
    if (!archive.ReadEntry(index, entry) || !MakeSafeRelativePath(entry.name, relative)) return false;
    if (relative.IsEmpty()) continue;
    CString path = folder + u"/" + relative;
    if (entry.isFolder) {
      if (!CDiskObject::DirectoryExists(path) && !CreateFolderTree(path)) {
        CString message;
        message.Format(u"创建文件夹:%s 失败", path);
        if (notice) notice(message);
        return false;
      }
      continue;
    }
    if (!WriteZipEntryFile(folder, relative, archive, entry.isExecutable)) {
      TheLogFile().WriteLine(u"Payload file not written: " + path);
    }
    if (window) PostMessage(window, WM_INSTALL_PROGRESS, static_cast<WPARAM>(index), static_cast<LPARAM>(count));
  }
  return true;
}

}  // namespace

bool CreateFolderTree(const CString& path) {
  return CDiskObject::DirectoryExists(path) || CDiskObject().CreateDirectory(path);
}

bool ExtractPayload(HINSTANCE module, const CString& folder, HWND window, const FailureNotice& notice) {
  ZipReader archive;
  if (!OpenPayload(module, archive)) return false;
  return AllEntriesSafe(archive) && UnpackEntries(archive, folder, window, notice);
}

PayloadSizes SumPayloadSizes(HINSTANCE module) {
  PayloadSizes sizes;
  ZipReader archive;
  if (!OpenPayload(module, archive)) return sizes;
  for (long long index = 0; index < archive.EntryCount(); ++index) {
    ZipEntryInfo entry;
    if (!archive.ReadEntry(index, entry)) break;
    sizes.compressed += static_cast<std::int64_t>(entry.compressedSize);
    sizes.uncompressed += static_cast<std::int64_t>(entry.uncompressedSize);
  }
  return sizes;
}
