/*
 * Opens the installer's embedded ZIP resource from memory and drives the shared unpacking code.
 * Its options post progress to the installer window, skip files that cannot be written, and map
 * any failure to a text the user sees.
 */
#include "installer/engine/InstallPayload.h"

#include "foundation/zip/ZipExtract.h"
#include "installer/engine/InstallMessages.h"
#include "platform/file/FileSystem.h"
#include "platform/resource/Resources.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "platform/zip/ZipReader.h"

namespace {

bool OpenPayload(HINSTANCE module, ZipReader& archive) {
  // A missing resource and one the reader cannot open both give false.
  auto bytes = resource::FindResource(module, "ZIP", kPayloadResourceId);
  return bytes && archive.OpenMemory(bytes->data(), bytes->size());
}

// Folders the installer makes are readable by every user, whatever the
// umask it runs with.
constexpr unsigned kMadeFolderMode = 0755;

}  // namespace

bool CreateFolderTree(const CString& path) {
  return file::CreateDirectoryTree(text::Utf8FromCString(path), kMadeFolderMode).Ok();
}

bool ExtractPayload(HINSTANCE module, const CString& folder, HWND window, CString& failure) {
  ZipReader archive;
  if (!OpenPayload(module, archive)) {
    failure = u"安装包已损坏，无法安装";
    return false;
  }
  ZipExtractOptions options;
  bool folderFailed = false;
  // The flag separates a folder failure, whose message is already set, from every other false
  // result, which gets the damaged-package text.
  options.folderFailure = [&](const CString& message) {
    failure = message;
    folderFailed = true;
  };
  // The entries done so far, this one included: the last file brings 100 %.
  options.fileDone = [window](long long index, long long count) {
    // With 10 entries, index 9 posts wParam 10 and lParam 10.
    if (window) PostMessage(window, WM_INSTALL_PROGRESS, static_cast<WPARAM>(index + 1), static_cast<LPARAM>(count));
  };
  options.skipFailedFiles = true;
  if (ExtractZipArchive(archive, folder, options)) return true;
  if (!folderFailed) failure = u"安装包已损坏，无法安装";
  return false;
}

PayloadSizes SumPayloadSizes(HINSTANCE module) {
  PayloadSizes sizes;
  ZipReader archive;
  if (!OpenPayload(module, archive)) return sizes;
  for (long long index = 0; index < archive.EntryCount(); ++index) {
    ZipEntryInfo entry;
    // An unreadable entry ends the loop, leaving the sums of the entries before it.
    if (!archive.ReadEntry(index, entry)) break;
    sizes.compressed += static_cast<std::int64_t>(entry.compressedSize);
    sizes.uncompressed += static_cast<std::int64_t>(entry.uncompressedSize);
  }
  return sizes;
}
