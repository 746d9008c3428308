/*
 * Trims the two ids on construction. Locate derives every folder path from one short form of the
 * package folder, and sets the index path only once the resource folder is found.
 */
#include "client/package/sWorkPackage.h"

#include "foundation/util/ModulePath.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

}  // namespace

sWorkPackage::sWorkPackage(const CString& cId, const CString& versionId)
    : cId(Trimmed(cId)), versionId(Trimmed(versionId)) {}

bool sWorkPackage::Locate(const CString& folder) {
  if (!file::IsDirectory(text::Utf8FromCString(folder))) return false;
  const CString shortPath = GetShortPath(folder);
  const int slash = shortPath.ReverseFind(u'/');
  // For ".../work/pkg" the base folder is ".../work"; a path with no slash gives an empty base.
  baseFolder = slash >= 0 ? shortPath.Left(slash) : CString();
  mediaFolder = shortPath + u"/media";
  answerFolder = shortPath + u"/answer";
  resourceFolder = shortPath + u"/resource";
  file::FileStatus status;
  if (!file::GetStatus(text::Utf8FromCString(resourceFolder), status)) return false;
  packageIndexPath = shortPath + u"/main.json";
  return true;
}
