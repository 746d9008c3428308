#pragma once

// CProjectModuleController: the project configuration, a small JSON document
// embedded in every GUI program (resource type "JSON"), with the file
// "ProjectController.json" beside the program as the fallback source. It is
// loaded once at start-up (Init, on the UI thread) and read-only afterwards.

#include "foundation/config/CSingleton.h"
#include "platform/text/CString.h"
#include "platform/types.h"

#include <json/json.h>

class CProjectModuleController : public CSingleton<CProjectModuleController> {
 public:
  // Resource id of the document in the exam client.
  static constexpr int kConfigResourceId = 137;

  CProjectModuleController();

  // Loads the document from the module's resource, else from the file beside
  // the module. True when a source was found, whether or not it parsed.
  bool Init(HINSTANCE module);
  bool LoadFromResource(HINSTANCE module);
  bool LoadFromFile(const CString& path);
  // Parses a zero-terminated document: with a UTF-8 byte-order mark the texts
  // are UTF-8, otherwise in the ANSI code page. False (fields unchanged) when
  // the text is null or not JSON. A key that is missing or of another type
  // reads as empty or 0.
  bool ParseConfig(const char* text);

  // The folder of the module's file with its trailing '/'; empty for a null
  // module; the whole name when it holds no '/'.
  static CString GetModuleFolder(HINSTANCE module);

  const CString& GetClientId() const { return m_clientId; }
  // A credential: never write it to the log.
  const CString& GetClientSecret() const { return m_clientSecret; }
  const CString& GetProjectName() const { return m_projectName; }
  const CString& GetBrandName() const { return m_brandName; }
  const CString& GetBrandCopyrightOwner() const { return m_brandCopyrightOwner; }
  const CString& GetWindowPropName() const { return m_windowPropName; }
  const CString& GetUpdateFileListUrl() const { return m_updateFileListUrl; }
  const CString& GetUpdateDescUrl() const { return m_updateDescUrl; }
  const CString& GetCommonProblemUrl() const { return m_commonProblemUrl; }
  const CString& GetRegDisplayVersion() const { return m_regDisplayVersion; }
  const CString& GetRegPublisher() const { return m_regPublisher; }
  const CString& GetAboutDesc() const { return m_aboutDesc; }
  int GetBrandId() const { return m_brandId; }
  int GetHProp() const { return m_hProp; }
  int GetProductType() const { return m_productType; }

 protected:
  // The text of `key` decoded from UTF-8 or the ANSI code page.
  static CString TextOf(const Json::Value& root, const char* key, bool utf8);
  // Called at the end of a successful ParseConfig, for the fields that only
  // a program's variant of the configuration has.
  virtual void ReadVariantFields(const Json::Value& /*root*/, bool /*utf8*/) {}

  // Which resource id holds the document (the setup programs use others).
  int m_resourceId = kConfigResourceId;

  CString m_clientId;
  CString m_clientSecret;
  CString m_projectName;
  CString m_brandName;
  CString m_brandCopyrightOwner;
  CString m_windowPropName;
  CString m_updateFileListUrl;
  CString m_updateDescUrl;
  CString m_commonProblemUrl;
  CString m_regDisplayVersion;
  CString m_regPublisher;
  CString m_aboutDesc;
  int m_brandId = 0;
  int m_hProp = 0;
  int m_productType = 0;
};
