#include "client/webpage/ZWebPage.h"

#include "client/common/ClientMessages.h"
#include "client/common/StartupPhases.h"
#include "client/record/JsonValueText.h"
#include "client/session/ZUser.h"
#include "client/webpage/PageReplyText.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"

#include <cstring>
#include <string>

namespace {

// The page bridge tags its WM_COPYDATA with 1982; 1981 is accepted too.
constexpr WPARAM kPageRequestTags[] = {1981, 1982};

bool IsPageRequestTag(WPARAM tag) { return tag == kPageRequestTags[0] || tag == kPageRequestTags[1]; }

}  // namespace

ZWebPage::ZWebPage() {
  m_browser = new ZCefBrowerUI;
  m_browser->SetName(u"Cef_Browser_ZWebPage_浏览器");
  Add(m_browser);
  SetBkColor(0xFFFFFFFF);
  m_browser->OpenURL(u"about:blank");
}

ZWebPage::~ZWebPage() {
  m_packageWorker.Stop();
  if (CPaintManagerUI* manager = GetManager()) {
    manager->RemoveNotifier(this);
    manager->RemoveMessageFilter(this);
  }
}

void ZWebPage::DoInit() {
  CContainerUI::DoInit();
  if (CPaintManagerUI* manager = GetManager()) {
    manager->AddNotifier(this);
    manager->AddMessageFilter(this);
  }
  m_heartbeatFailureCount = 0;
}

void ZWebPage::Notify(TNotifyUI&) {}

LRESULT ZWebPage::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  switch (uMsg) {
    case WM_ACTIVATE:
      if ((wParam & 0xFFFF) != WA_INACTIVE) m_browser->SetFocus();
      return 0;
    case WM_SETFOCUS: m_browser->SetFocus(); return 0;
    case WM_COPYDATA:
      if (!IsPageRequestTag(wParam)) return 0;
      return JSRequest(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_WEBPAGE_LOAD:
      bHandled = true;
      LoadData();
      return 0;
    case WM_UPLOAD_COMPLETED:
      // In order with the page's requests: after the answers to those
      // asked before it.
      m_steps.Add([this, n = static_cast<int>(wParam), id = static_cast<int>(lParam)]() -> BackgroundWork::Job {
        addCompletedArr(n, id);
        return nullptr;
      });
      return 0;
    default: return 0;
  }
}

void ZWebPage::LoadData() {
  const CString path = ZUser::GetHtmlFolder() + u"/student/waiting.html";
  TheLogFile().WriteLine(u"ZWebPage LoadData");
  m_browser->OpenURL(path);
  m_browser->SetVisible(true);
}

void ZWebPage::addCompletedArr(int n, int id) {
  CString versionId;
  TheTextHandoffTable().Take(id, versionId);
  CString line;
  line.Format(u"Web::addCompletedArr:nType=%d   VersionID=%s", n, versionId);
  TheLogFile().WriteLine(line);
  m_browser->CallJSFunc(u"addCompletedArr", n, versionId, 0);
}

LRESULT ZWebPage::JSRequest(const COPYDATASTRUCT* data) {
  // The page bridge hands its message over on this thread, so the sender
  // needs no early release. The text ends at its zero, never beyond the
  // bytes the record announces.
  if (data == nullptr || data->lpData == nullptr) return 0;
  StartupPhases::Current().PageSpoke();
  const char* bytes = static_cast<const char*>(data->lpData);
  const std::string utf8(bytes, strnlen(bytes, data->cbData));
  TheLogFile().WriteLine(u"JSRequest:" + text::CStringFromUtf8(utf8));

  Json::Value root;
  if (!JsonParse(utf8, root) || !root.isObject()) return 0;
  int type = 0;
  MemberInteger32(root, "MessageType", type);  // not a 32-bit number: an unknown type
  std::string param;
  if (root.isMember("MessageParam") && !MemberText(root, "MessageParam", param)) return 0;
  m_steps.Add([this, type, param = text::CStringFromUtf8(param)] { return DispatchPageMessage(type, param); });
  return 0;
}

void ZWebPage::RunInOrder(BackgroundWork::Job job) {
  m_steps.Add([job = std::move(job)] { return job; });
}

BackgroundWork::Job ZWebPage::DispatchPageMessage(int type, const CString& param) {
  switch (type) {
    case 12: SetWorkDataToWeb(param); return nullptr;
    case 13: return SubmitWork(param);
    case 14: return CacheProgress(param);
    case 15: CacheSubmit(param); return nullptr;
    case 203: GetSubmitedList(param); return nullptr;
    case 400: return OnProxyRequest(param);
    case 410: OnMediaRequest(param); return nullptr;
    default: {
      CString line;
      line.Format(u"检查服务,nType 未处理的类型！Type=%d", type);
      TheLogFile().WriteLine(line);
      return nullptr;
    }
  }
}

void ZWebPage::CallPage(const CString& func, int n, const CString& text) const {
  m_browser->CallJSFunc(func, n, text, IsRawJsonObjectText(text) ? 1 : 0);
}

void ZWebPage::ReportToCatalogue(int n, const CString& text) const {
  if (m_workRecord.catalogueCallBack.IsEmpty()) return;
  m_browser->CallJSFunc(m_workRecord.catalogueCallBack, n, text, 0);
}

HWND ZWebPage::MainWindow() const {
  CPaintManagerUI* manager = m_browser->GetManager();
  return manager != nullptr ? manager->GetPaintWindow() : nullptr;
}
