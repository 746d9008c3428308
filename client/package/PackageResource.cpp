#include "client/package/PackageResource.h"

#include "client/package/PackageName.h"
#include "client/record/JsonValueText.h"
#include "foundation/json/Json.h"
#include "foundation/util/WholeFile.h"
#include "platform/text/TextCodec.h"

#include <optional>

namespace {

// A name or id from main.json or the catalogue, taken in the ANSI code page.
// A missing member (or a null holder) reads as an empty text; a holder that
// is not an object, or a member that is an array or an object, is malformed
// and ends the whole lookup (nullopt).
std::optional<CString> AnsiMember(const Json::Value& holder, const char* key) {
  if (holder.isNull()) return CString();
  if (!holder.isObject()) return std::nullopt;
  if (!holder.isMember(key)) return CString();
  std::string value;
  if (!JsonTextForm(holder[key], value)) return std::nullopt;
  return text::CStringFromAnsi(value);
}

std::optional<CString> TrimmedAnsiMember(const Json::Value& holder, const char* key) {
  auto value = AnsiMember(holder, key);
  if (value) value->Trim();
  return value;
}

CString CompactJsonFile(const CString& path) {
  Json::Value root;
  if (!ReadJsonFile(path, root)) return CString();
  return text::CStringFromUtf8(JsonWriteCompact(root));
}

// The resource file of the wanted version in one module's resource list:
// empty when the list does not hold it, nullopt when the list is malformed.
std::optional<CString> FindVersionResource(const Json::Value& list, const CString& versionId) {
  for (const Json::Value& entry : list) {
    const auto id = TrimmedAnsiMember(entry, "versionId");
    if (!id) return std::nullopt;
    if (*id != versionId) continue;
    return AnsiMember(entry, "resourceFile");
  }
  return CString();
}

// Walks the catalogue for the wanted module version. A module with the cId
// whose resource list is not an array ends the search; one whose list lacks
// the version does not.
CString FindResourceFile(const Json::Value& catalogue, const sWorkPackage& package) {
  for (const Json::Value& module : catalogue) {
    if (!module.isObject() || !module.isMember("moduleInfo") || !module.isMember("resourceList")) {
      continue;
    }
    const auto cId = TrimmedAnsiMember(module["moduleInfo"], "cId");
    if (!cId) return CString();
    if (*cId != package.cId) continue;
    const Json::Value& list = module["resourceList"];
    if (!list.isArray()) return CString();
    const auto file = FindVersionResource(list, package.versionId);
    if (!file) return CString();
    if (!file->IsEmpty()) return *file;
  }
  return CString();
}

}  // namespace

CString ReadPackageResource(const sWorkPackage& package) {
  Json::Value index;
  if (!ReadJsonFile(package.packageIndexPath, index) || !index.isObject() || !index.isMember("catalogueFile")) {
    return CString();
  }
  const auto catalogueFile = AnsiMember(index, "catalogueFile");
  if (!catalogueFile || !IsNameInsidePackage(*catalogueFile)) return CString();
  Json::Value catalogue;
  if (!ReadJsonFile(package.baseFolder + u"/" + *catalogueFile, catalogue) || !catalogue.isArray()) {
    return CString();
  }
  const CString resourceFile = FindResourceFile(catalogue, package);
  if (resourceFile.IsEmpty() || !IsNameInsidePackage(resourceFile)) return CString();
  return CompactJsonFile(package.baseFolder + u"/" + resourceFile);
}

CString ReadResourceJson(const sWorkPackage& package) {
  return CompactJsonFile(package.resourceFolder + u"/resource.json");
}
