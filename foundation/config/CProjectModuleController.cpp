/*
 * Loads the project configuration from the module's embedded resource, else from the file beside
 * it, through ParseConfig. ParseConfig picks the text encoding from a leading byte-order mark and
 * fills every field. Variant configurations add their own fields in ReadVariantFields, after the
 * common ones.
 */
#include "foundation/config/CProjectModuleController.h"

#include "foundation/json/Json.h"
#include "foundation/util/TextConversion.h"
#include "foundation/util/WholeFile.h"
#include "platform/resource/Resources.h"

#include <cstring>
#include <string>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char16_t kWindowPropPrefix[] = u"DEFAULTMARK_PAPYRA_";

}  // namespace

CProjectModuleController::CProjectModuleController()
    : m_windowPropName(kWindowPropPrefix), m_aboutDesc(u"中小学生全新的英语学习方式,提高英语学习效能和兴趣") {}

bool CProjectModuleController::Init(HINSTANCE module) {
  if (LoadFromResource(module)) return true;
  // With a null module the folder is empty, so the file name is looked up as a relative path.
  return LoadFromFile(GetModuleFolder(module) + u"ProjectController.json");
}

bool CProjectModuleController::LoadFromResource(HINSTANCE module) {
  auto bytes = resource::FindResource(module, "JSON", m_resourceId);
  if (!bytes) return false;
  // The copy supplies the terminator ParseConfig needs, since resource bytes need not end in one.
  std::string text(*bytes);  // a std::string ends in a zero byte
  ParseConfig(text.c_str());
  return true;
}

bool CProjectModuleController::LoadFromFile(const CString& path) {
  FileBuffer buffer;
  if (!ReadWholeFile(path, buffer)) return false;
  // An empty file is parsed as "", which fails, yet Init still returns true.
  ParseConfig(buffer.Size() > 0 ? buffer.Data() : "");
  return true;
}

CString CProjectModuleController::TextOf(const Json::Value& root, const char* key, bool utf8) {
  std::string bytes = JsonString(root, key);
  return CString(utf8 ? WStringFromUtf8(bytes) : WStringFromAnsi(bytes));
}

bool CProjectModuleController::ParseConfig(const char* text) {
  if (!text) return false;
  // strncmp stops at a terminator, so text shorter than three bytes is compared without reading
  // past it.
  bool utf8 = std::strncmp(text, kUtf8Bom, 3) == 0;
  if (utf8) text += 3;
  Json::Value root;
  if (!JsonParse(text, root)) return false;

  m_brandId = JsonInt(root, "brandid");
  m_hProp = JsonInt(root, "hprop");
  m_productType = JsonInt(root, "producttype");
  m_clientId = TextOf(root, "clientid", utf8);
  m_clientSecret = TextOf(root, "clientsecret", utf8);
  m_projectName = TextOf(root, "projectname", utf8);
  // Derived from the project name: a project named Exam gives DEFAULTMARK_PAPYRA_Exam.
  m_windowPropName = CString(kWindowPropPrefix) + m_projectName;
  m_brandName = TextOf(root, "brandname", utf8);
  m_brandCopyrightOwner = TextOf(root, "brandcopyrightowner", utf8);
  m_updateDescUrl = TextOf(root, "updatedescurl", utf8);
  m_updateFileListUrl = TextOf(root, "updatefilelisturl", utf8);
  m_commonProblemUrl = TextOf(root, "commonproblemurl", utf8);
  m_regDisplayVersion = TextOf(root, "regdisplayversion", utf8);
  m_regPublisher = TextOf(root, "regpublisher", utf8);
  m_aboutDesc = TextOf(root, "aboutdesc", utf8);
  // Runs only when the document parsed.
  ReadVariantFields(root, utf8);
  return true;
}

CString CProjectModuleController::GetModuleFolder(HINSTANCE module) {
  if (!module) return CString();
  CString path(WStringFromUtf8(resource::ModuleFilePath(module)));
  int slash = path.ReverseFind(u'/');
  // Example: /opt/app/bin gives /opt/app/.
  return slash < 0 ? path : path.Left(slash + 1);
}
