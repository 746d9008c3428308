// The main window's start: the student's work and its package, asked for
// off the window's thread; then the device test, or the completion page for
// a work already done; then the exam pages.

#include "client/mainframe/PMainFrame.h"

#include <QWidget>

#include <memory>

#include "client/common/ClientMessages.h"
#include "client/common/StartupPhases.h"
#include "client/completion/CompletePage.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionLogin.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PageJson.h"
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

// What the works answer tells the main window: the work's module id, and
// whether it names a package at all.
struct WorksAtStart {
  CString workId;
  CString moduleId;
};

// Worker thread: asks for the student's works.
Json::Value LoadWorks() {
  CompletePendingLogin();
  Json::Value works;
  ZProxyProtocol::GetInstance()->GetUserWorks(works);
  return works;
}

WorksAtStart ReadWorksAtStart(const Json::Value& works) {
  WorksAtStart found;
  if (!works.isObject()) return found;
  found.workId = TextMemberOrEmpty(works, "workId");
  if (const Json::Value* examData = ExamDataWithUrl(works)) {
    found.moduleId = examData->isMember("moduleId") ? TextMemberOrEmpty(*examData, "moduleId") : CString(u"15");
  }
  return found;
}

// Worker thread: reports the package the works name when it lies on the
// disk already, and starts its download.
void StartPackage(ZWebPage& page, const Json::Value& works) {
  const Json::Value* examData = ExamDataWithUrl(works);
  if (examData == nullptr) return;
  const CString downloadUrl = TextMemberOrEmpty(*examData, "downLoadUrl");
  if (downloadUrl.IsEmpty()) return;
  const CString packageFolder = ZUser::GetExamDataFolder();
  // The package's name comes from the invigilator machine: an unusable one
  // names no file here.
  const CString packageName = PackageNameOfUrl(downloadUrl);
  const CString md5 = TextMemberOrEmpty(*examData, "md5");
  if (!packageName.IsEmpty() && CDiskObject::FileExists(PackageFileIn(packageFolder, packageName)) &&
      AcceptPackage(PackageFileIn(packageFolder, packageName), md5)) {
    ZProxyProtocol::GetInstance()->UpdateIsDownload(301);
  }
  page.DownloadPackage(downloadUrl, packageFolder, TextMemberOrEmpty(*examData, "cId"),
                       TextMemberOrEmpty(*examData, "versionId"), md5);
}

}  // namespace

void PMainFrame::LoadUserWorks() {
  // The works take as long as the invigilator machine needs: the window
  // goes on meanwhile (its close button answers), and the start continues
  // once they are known. Their package's digest, its report and the start
  // of its download take as long as the disk needs: a job of their own,
  // behind the works, while the start page loads. Both in order with the
  // page's requests, which follow them and so see the package as reported.
  if (m_pWebPage == nullptr) {
    ContinueStart();
    return;
  }
  ZWebPage* page = m_pWebPage;
  auto works = std::make_shared<Json::Value>();
  page->RunInOrder([this, works]() -> BackgroundWork::Answer {
    *works = LoadWorks();
    const WorksAtStart found = ReadWorksAtStart(*works);
    return [this, found] {
      m_workId = found.workId;
      m_moduleId = found.moduleId;
      ContinueStart();
    };
  });
  page->RunInOrder([page, works]() -> BackgroundWork::Answer {
    StartPackage(*page, *works);
    return nullptr;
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
  // The login dialog is one of this process's windows: the display need not
  // list every window on it (a round trip for each, tens of milliseconds
  // before the start page may load).
  EnumThreadWindows([](HWND hwnd) {
    QWidget* widget = WidgetFromHwnd(hwnd);
    if (widget != nullptr && widget->objectName() == QStringLiteral("ZLoginDlg") && ::GetWindowText(hwnd).IsEmpty()) {
      ::PostMessage(hwnd, WM_CLOSE, 1, 0);
      return false;
    }
    return true;
  });
}
