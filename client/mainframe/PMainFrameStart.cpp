// The main window's start: the student's work and its package, asked for
// off the window's thread; then the device test, or the completion page for
// a work already done; then the exam pages.

#include "client/mainframe/PMainFrame.h"

#include <QWidget>

#include "client/common/ClientMessages.h"
#include "client/common/StartupPhases.h"
#include "client/completion/CompletePage.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionLogin.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/SubmitCacheFile.h"
#include "client/webpage/ZWebPage.h"
#include "dui/UIlib.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"

namespace {

// The device test's status report to the invigilator machine.
constexpr int kDeviceTestDone = 701;

CString MemberCString(const Json::Value& object, const char* key) {
  std::string value;
  if (!MemberText(object, key, value)) return CString();
  return text::CStringFromUtf8(value);
}

// What the works answer tells the main window: the work's module id, and
// whether it names a package at all.
struct WorksAtStart {
  CString workId;
  CString moduleId;
};

// Worker thread: asks for the student's works and starts (or reports) the
// package they name.
WorksAtStart LoadWorksAndPackage(ZWebPage* page) {
  WorksAtStart found;
  CompletePendingLogin();
  Json::Value works;
  ZProxyProtocol::GetInstance()->GetUserWorks(works);
  if (!works.isObject()) return found;
  found.workId = MemberCString(works, "workId");
  if (!works.isMember("examData")) return found;
  const Json::Value& examData = works["examData"];
  if (!examData.isObject() || !examData.isMember("downLoadUrl")) return found;
  CString downloadUrl = MemberCString(examData, "downLoadUrl");
  CString versionId = MemberCString(examData, "versionId");
  CString cId = MemberCString(examData, "cId");
  found.moduleId = examData.isMember("moduleId") ? MemberCString(examData, "moduleId") : CString(u"15");
  CString packageFolder = ZUser::GetExamDataFolder();
  if (downloadUrl.IsEmpty()) return found;
  // The package's name comes from the invigilator machine: an unusable one
  // names no file here.
  CString packageName = PackageNameOfUrl(downloadUrl);
  CString md5 = MemberCString(examData, "md5");
  if (!packageName.IsEmpty() && CDiskObject::FileExists(PackageFileIn(packageFolder, packageName)) &&
      AcceptPackage(PackageFileIn(packageFolder, packageName), md5)) {
    ZProxyProtocol::GetInstance()->UpdateIsDownload(301);
  }
  page->DownloadPackage(downloadUrl, packageFolder, cId, versionId, md5);
  return found;
}

}  // namespace

void PMainFrame::LoadUserWorks() {
  // The works, their package's digest and the start of its download take
  // as long as the invigilator machine and the disk need: the window goes
  // on meanwhile (its close button answers), and the start continues once
  // they are done. In order with the page's requests, which follow.
  if (m_pWebPage == nullptr) {
    ContinueStart();
    return;
  }
  ZWebPage* page = m_pWebPage;
  page->RunInOrder([this, page]() -> BackgroundWork::Answer {
    const WorksAtStart works = LoadWorksAndPackage(page);
    return [this, works] {
      m_workId = works.workId;
      m_moduleId = works.moduleId;
      ContinueStart();
    };
  });
}

void PMainFrame::ContinueStart() {
  if (LeadingDecimal(text::Utf8FromCString(m_moduleId)) == kCompletedModuleId) {
    AddCompletePage();
    LeaveDeviceTest();
  } else if (IsSubmissionAccepted(m_workId, TheUser().GetUserId())) {
    // Submitted and accepted before this start (the client was ended on
    // its completion page): the work is done and is not offered again.
    TheLogFile().WriteLine(u"本次作业已提交成功，直接显示考试完毕页面:" + m_workId);
    ShowCompletionPage();
  } else {
    if (auto* column = static_cast<CContainerUI*>(m_pContentColumn)) {
      column->Add(m_device.CreateHeadphoneRow(GetModuleDir()));
      column->Add(m_device.CreateMicrophoneRow(GetModuleDir()));
    }
    StartDeviceTest();
  }
  CloseLoginDialog();
}

void PMainFrame::StartDeviceTest() {
  const bool shown = m_deviceTest.Start(m_commandLineStudent);
  AddCompletePage();
  if (!shown) {
    LeaveDeviceTest();
    return;
  }
  // The start goes on once the test is on the screen (the exam pages'
  // browser starts while the student does the test).
  if (m_pWebPage != nullptr && m_phases != nullptr) {
    ZCefBrowerUI* browser = m_pWebPage->GetBrowser();
    StartupPhases* phases = m_phases;
    const HWND window = m_hWnd;
    PostToGuiThreadAfterPaint(window, [window, browser, phases] {
      if (IsWindow(window)) phases->PagePlaceReady(*browser);
    });
  }
}

void PMainFrame::LeaveDeviceTest() {
  // The test sentence must not go on into the exam.
  m_player.Stop();
  HideDeviceTest();
  PostMessage(WM_WEBPAGE_LOAD, 0, 0);
  // The report goes before anything the start page asks (in order with the
  // page's requests), without holding the window: its result changes
  // nothing here.
  if (m_pWebPage != nullptr) {
    m_pWebPage->RunInOrder([]() -> BackgroundWork::Answer {
      ZProxyProtocol::GetInstance()->UpdateStatusCode(kDeviceTestDone);
      return nullptr;
    });
  }
  m_PaintManager.Invalidate();
  // The exam pages have the keyboard from the start: Return works on their
  // first button without a click into the page. The page control may hold
  // the window's focus already (nothing took it away), which moves nothing:
  // the page's browser is told itself, once the page is loaded.
  if (CControlUI* page = m_PaintManager.FindControl(u"Cef_Browser_ZWebPage_浏览器")) page->SetFocus();
  PostMessage(WM_SETFOCUS, 0, 0);
}

void PMainFrame::CloseLoginDialog() {
  EnumWindows([](HWND hwnd) {
    QWidget* widget = WidgetFromHwnd(hwnd);
    if (widget != nullptr && widget->objectName() == QStringLiteral("ZLoginDlg") && ::GetWindowText(hwnd).IsEmpty()) {
      ::PostMessage(hwnd, WM_CLOSE, 1, 0);
      return false;
    }
    return true;
  });
}
