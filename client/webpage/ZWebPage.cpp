/*
 * The page host's methods build the browser child and its services, hook the host into its paint
 * manager's notifier and filter lists, and turn main-window messages into work. A page message
 * that arrives by WM_COPYDATA is parsed on the UI thread, queued on m_steps, and dispatched by
 * type to a service. That service may return a job that later steps wait for. Finished uploads
 * join the same queue, so they keep their arrival order. Services answer through CallPage,
 * CallPageWithJson and ReportToCatalogue, which all reach the page through the browser's
 * CallJSFunc.
 */
#include "client/webpage/ZWebPage.h"

#include "browser/bridge/PageMessage.h"
#include "client/common/ClientMessages.h"
#include "client/session/ZUser.h"
#include "client/webpage/PageReplyText.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/handoff/TextHandoffTable.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"

#include <optional>
#include <string_view>
#include <utility>

// Members are built in declaration order, so each service receives references to the record, list
// and counters declared above it, which already exist.
ZWebPage::ZWebPage()
    : m_browser(new ZCefBrowerUI),
      m_currentWork(*this, m_workRecord, m_submittedList),
      m_submission(*this, m_workRecord),
      m_media(*this, m_workRecord),
      m_packages(*this),
      m_proxy(*this, m_workRecord, m_packages, m_unansweredHeartbeats, m_pageAskedToExit) {
  m_browser->SetName(u"Cef_Browser_ZWebPage_浏览器");
  Add(m_browser);
  SetBkColor(0xFFFFFFFF);
  m_browser->OpenURL(u"about:blank");
  // The workers' threads are made now, while nobody waits: the page's first
  // requests then only hand their jobs over, where making a thread held the
  // window's thread for milliseconds on a busy machine (the package
  // service makes its own).
  m_steps.Start();
}

// Leaving the manager's lists keeps notifications and filtered messages from reaching a host that
// is being destroyed.
ZWebPage::~ZWebPage() {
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
  // Restarts the heartbeat count each time the host is set up.
  m_unansweredHeartbeats = 0;
}

void ZWebPage::Notify(TNotifyUI&) {}

CString ZWebPage::TakeNotice() { return std::exchange(m_notice, CString()); }

LRESULT ZWebPage::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  switch (uMsg) {
    case WM_ACTIVATE:
      // The low word of wParam holds the activation state: WA_ACTIVE or WA_CLICKACTIVE gives focus
      // to the browser, while WA_INACTIVE does not.
      if ((wParam & 0xFFFF) != WA_INACTIVE) m_browser->SetFocus();
      return 0;
    case WM_SETFOCUS: m_browser->SetFocus(); return 0;
    case WM_COPYDATA:
      // Copy-data messages without the page-request tag are left for other handlers, since
      // bHandled stays false.
      if (!webvane::IsPageRequestTag(wParam)) return 0;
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
  // The flag 0 passes the version id as plain text rather than JSON.
  m_browser->CallJSFunc(u"addCompletedArr", n, versionId, 0);
}

LRESULT ZWebPage::JSRequest(const COPYDATASTRUCT* data) {
  // The page bridge hands its message over on this thread, so the sender
  // needs no early release. The text ends at its zero, never beyond the
  // bytes the record announces.
  if (data == nullptr || data->lpData == nullptr) return 0;
  const std::string_view utf8 = CopyDataText(*data);
  TheLogFile().WriteLine(u"JSRequest:" + text::CStringFromUtf8(utf8));
  const std::optional<webvane::PageMessage> message = webvane::ParsePageMessage(utf8);
  if (!message) return 0;
  // Type and param are copied out now because the WM_COPYDATA buffer is valid only while this
  // message is handled, and the step runs later.
  m_steps.Add([this, type = message->type, param = text::CStringFromUtf8(message->param)] {
    return DispatchPageMessage(type, param);
  });
  return 0;
}

void ZWebPage::RunInOrder(BackgroundWork::Job job) {
  // Wrapping the job in a step that returns it makes later page messages wait for it, just as they
  // wait for a page's own proxy request.
  m_steps.Add([job = std::move(job)] { return job; });
}

// Handlers that finish at once return nullptr; a returned job holds every later step until it
// ends.
BackgroundWork::Job ZWebPage::DispatchPageMessage(int type, const CString& param) {
  namespace page_request = webvane::page_request;
  switch (type) {
    case page_request::kWorkData: m_currentWork.SendWorkData(param); return nullptr;
    case page_request::kSubmit: return m_submission.Submit(param);
    case page_request::kProgress: return m_currentWork.KeepProgress(param);
    case page_request::kKeepSubmission: m_submission.KeepCopy(param); return nullptr;
    case page_request::kSubmittedList: return m_currentWork.SendSubmittedList(param);
    case page_request::kProxy: return m_proxy.OnRequest(param);
    case page_request::kMedia: m_media.OnRequest(param); return nullptr;
    default: {
      CString line;
      line.Format(u"检查服务,nType 未处理的类型！Type=%d", type);
      TheLogFile().WriteLine(line);
      return nullptr;
    }
  }
}

void ZWebPage::DownloadPackage(const CString& url, const CString& folder, const CString&, const CString&,
                               const CString& md5) {
  m_packages.Download(url, folder, md5);
}

void ZWebPage::CallPage(const CString& func, int n, const CString& text) const {
  // Text accepted by IsRawJsonObjectText is passed with flag 1, as CallPageWithJson does; any
  // other text goes with 0.
  m_browser->CallJSFunc(func, n, text, IsRawJsonObjectText(text) ? 1 : 0);
}

void ZWebPage::CallPageWithJson(const CString& func, int n, const CString& json) const {
  m_browser->CallJSFunc(func, n, json, 1);
}

void ZWebPage::ReportToCatalogue(int n, const CString& text) const {
  // Before the catalogue load names a page function, reports are dropped.
  if (m_workRecord.catalogueCallBack.IsEmpty()) return;
  m_browser->CallJSFunc(m_workRecord.catalogueCallBack, n, text, 0);
}

HWND ZWebPage::MainWindow() const {
  CPaintManagerUI* manager = m_browser->GetManager();
  // Yields null while the browser has no paint manager.
  return manager != nullptr ? manager->GetPaintWindow() : nullptr;
}
