/*
 * Fetches the update server's version description and file list from the addresses in the setup
 * configuration, logs what arrived, and hands the text to the parsers. Both fetches go through
 * HttpGetText, which creates a CHttpConnect for one request and releases it right after.
 */
#include "updater/documents/UpdateDocuments.h"

#include "foundation/log/CLogFile.h"
#include "foundation/util/TextConversion.h"
#include "setup_common/config/CSetupProjectController.h"
#include "updater/documents/UpdateParsing.h"
#include "updater/http/CHttpConnect.h"

CString HttpGetText(const CString& url) {
  IHttpInterface* connection = new CHttpConnect;
  std::string reply = connection->Request(Utf8FromWString(url.Str()), 1, std::string(), std::string());
  // The connection is released before the reply is converted, since only the returned string is
  // used after this point.
  connection->Release();
  return CString(WStringFromUtf8(reply));
}

int GetNewestVersionInfo(UpdateInfo& info) {
  CString url = CSetupProjectController::GetInstance()->GetUpdateDescUrl();
  TheLogFile().WriteLine(u"获取最新版本信息:" + url);
  CString reply = HttpGetText(url);
  TheLogFile().WriteLine(u"获取最新版本信息Json:" + reply);
  // An empty reply stops here without parsing, and `info` is left untouched.
  if (reply.IsEmpty()) return 0;
  return ParseVersionDescription(reply, info);
}

int ParseUpdateFileList(std::vector<UpdateFileInfo>& list) {
  CString url = CSetupProjectController::GetInstance()->GetUpdateFileListUrl();
  // Unlike the description, an empty reply is handed to the parser like any other; only a parse
  // failure is logged.
  if (!ParseFileListXml(HttpGetText(url), list)) {
    TheLogFile().WriteLine(u"ParseUpdateFileList失败");
    return 0;
  }
  return 1;
}
