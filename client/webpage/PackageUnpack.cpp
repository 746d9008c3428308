#include "client/webpage/PackageUnpack.h"

#include "client/webpage/PackageFiles.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/FolderCopy.h"
#include "foundation/zip/ZipExtract.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
#include "platform/zip/ZipReader.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

// Inside the base folder; no package's top folder starts with a dot.
constexpr char16_t kStagingName[] = u".unpacking";

void RemoveTreeIfPresent(const CString& folder) {
  if (CDiskObject::DirectoryExists(folder)) CDiskObject().EmptyDirectory(folder);
}

// Beside the package folder; no package's top folder starts with a dot.
CString DigestFileOf(const CString& baseFolder, const CString& root) {
  return JoinPath(baseFolder, u"." + root + u".md5");
}

}  // namespace

bool UnpackPackageWhole(const CString& packageFile, const CString& baseFolder) {
  const CString root = GetZipRootFolderName(packageFile);
  if (root.IsEmpty() || root[0] == u'.') return false;
  const CString staging = JoinPath(baseFolder, kStagingName);
  RemoveTreeIfPresent(staging);
  const CString packageFolder = JoinPath(baseFolder, root);
  if (CDiskObject::DirectoryExists(packageFolder)) {
    // A folder the caller found incomplete (left by an older unpacking, or
    // damaged): what is missing is filled in where it stands.
    return ExtractZipToFolder(packageFile, baseFolder);
  }
  if (!ExtractZipToFolder(packageFile, staging)) {
    TheLogFile().WriteLine(u"资源包解压失败:" + packageFile);
    RemoveTreeIfPresent(staging);
    return false;
  }
  std::vector<file::DirEntry> entries;
  file::ListDirectory(text::Utf8FromCString(staging), entries);
  // Whatever the archive holds beside its top folder, where nothing of that
  // name is yet (the package's own folders are all inside the top folder).
  for (const file::DirEntry& entry : entries) {
    const CString name = text::CStringFromUtf8(entry.name);
    const CString target = JoinPath(baseFolder, name);
    if (name != root && !CDiskObject::FileExists(target) && !CDiskObject::DirectoryExists(target)) {
      ReplaceFile(JoinPath(staging, name), target);
    }
  }
  const bool moved = ReplaceFile(JoinPath(staging, root), packageFolder);
  RemoveTreeIfPresent(staging);
  if (!moved) TheLogFile().WriteLine(u"资源包解压后无法移入:" + packageFolder);
  return moved;
}

bool IsUnpackedFrom(const CString& baseFolder, const CString& root, const std::string& md5Hex) {
  if (root.IsEmpty() || root[0] == u'.' || md5Hex.empty()) return false;
  std::string kept;
  if (!file::ReadWholeFile(text::Utf8FromCString(DigestFileOf(baseFolder, root)), kept)) return false;
  return kept == md5Hex && CDiskObject::DirectoryExists(JoinPath(baseFolder, root));
}

bool UnpackVerifiedPackage(const CString& packageFile, const std::string& md5Hex, const CString& baseFolder) {
  const CString root = GetZipRootFolderName(packageFile);
  if (root.IsEmpty() || root[0] == u'.' || md5Hex.empty()) return false;
  const CString digestFile = DigestFileOf(baseFolder, root);
  // The digest goes first: a kill from here on leaves content that is
  // unpacked again on the next start.
  file::RemoveFile(text::Utf8FromCString(digestFile));
  RemoveTreeIfPresent(JoinPath(baseFolder, root));
  if (!UnpackPackageWhole(packageFile, baseFolder)) return false;
  if (!file::WriteFileAtomically(text::Utf8FromCString(digestFile), md5Hex)) {
    TheLogFile().WriteLine(u"资源包校验值无法写入:" + digestFile);
    return false;
  }
  return true;
}

bool PackageFitsOnDisk(const CString& packageFile, const CString& baseFolder) {
  ZipReader archive;
  if (!archive.OpenFile(packageFile)) return true;
  std::uint64_t needed = 0;
  ZipEntryInfo info;
  for (long long i = 0; i < archive.EntryCount(); ++i) {
    if (!archive.ReadEntry(i, info)) return true;
    needed += info.uncompressedSize;
  }
  // The folder itself may not be made yet: the disk is its parent's.
  std::filesystem::path folder(text::Utf8FromCString(baseFolder));
  std::error_code error;
  while (!folder.empty() && !std::filesystem::exists(folder, error)) folder = folder.parent_path();
  const std::filesystem::space_info space = std::filesystem::space(folder.empty() ? "." : folder, error);
  // A disk that cannot be asked is not taken for a full one.
  return error || needed <= space.available;
}
