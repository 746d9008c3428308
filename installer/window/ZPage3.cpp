/*
 * Builds the installer's progress page: an animation view cycling three pictures above a panel
 * holding the progress bar, a fixed caption and a percentage label. DoInit registers the page with
 * its paint manager and remembers that manager, so the destructor unregisters from the same one.
 * SetVisible starts the animation only when the page goes from hidden to shown. ShowProgress
 * recomputes the bar's fill width and the label's text from the done and total counts.
 */
#include "installer/window/ZPage3.h"

#include "dui/window/CPaintManagerUI.h"
#include "installer/window/InstallerParts.h"
#include "installer/window/ZImageView.h"
#include "setup_common/window/ZInstallProgressUI.h"

namespace installer {

// The 520 and 515 are the bar width and the fill cap that the header gives for this bar.
int InstallFillWidth(WPARAM done, LPARAM total) { return SetupFillWidth(done, total, 520, 515); }

CString InstallProgressText(WPARAM done, LPARAM total) {
  CString text;
  text.Format(u"%d%%", SetupPercent(done, total));
  return text;
}

ZPage3::ZPage3() {
  auto* page = new CVerticalLayoutUI;
  auto* animation = new ZImageView;
  animation->SetName(u"动画面板");
  animation->SetFixedWidth(560);
  animation->SetFixedHeight(400);
  for (const char16_t* frame : {u"animate_pic1.png", u"animate_pic2.png", u"animate_pic3.png"}) {
    animation->AddImage(frame);
  }
  page->Add(animation);

  auto* progress = new ZVerticalBox;
  progress->SetName(u"进度面板");
  progress->SetFixedHeight(60);
  progress->SetBkColor(0xFFFFFFFF);
  AddVerticalSpace(progress, 10);
  // The installer's bar has the fill and the point only.
  progress->Add(MakeProgressRow(new ZInstallProgressUI(ZInstallProgressUI::kNoRemainder), u"ZProgress_安装进度", 20));
  AddVerticalSpace(progress, 5);
  auto* textRow = new ZHorizontalBox;
  textRow->SetFixedHeight(20);
  AddHorizontalSpace(textRow, 20);
  textRow->Add(MakeTextLabel(u"", u"正在安装...", DT_SINGLELINE | DT_VCENTER | DT_LEFT));
  AddStretch(textRow);
  textRow->Add(MakeTextLabel(u"CLabelUI_安装进度", u"0%", DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
  AddHorizontalSpace(textRow, 20);
  progress->Add(textRow);
  AddStretch(progress);
  page->Add(progress);
  Add(page);
}

ZPage3::~ZPage3() {
  if (m_registeredWith != nullptr) m_registeredWith->RemoveNotifier(this);
}

void ZPage3::DoInit() {
  // Stored even when null, so the destructor never removes the page from a manager it was never
  // added to.
  m_registeredWith = m_pManager;
  if (m_pManager == nullptr) return;
  m_pManager->AddNotifier(this);
}

void ZPage3::SetVisible(bool visible) {
  // Read before the base call, because afterwards IsVisible already reports the new state; showing
  // an already visible page does not restart the animation.
  const bool shows = visible && !IsVisible();
  CContainerUI::SetVisible(visible);
  if (!shows) return;
  if (auto* animation = static_cast<ZImageView*>(FindSubControl(u"动画面板"))) animation->StartAnimation();
}

void ZPage3::ShowProgress(WPARAM done, LPARAM total) {
  if (total <= 0) return;  // a posted progress always has a total; guard the division anyway
  if (m_pManager != nullptr) {
    // The bar is looked up through the manager while the label is looked up among this page's own
    // children; without a manager only the label changes.
    if (auto* bar = static_cast<ZInstallProgressUI*>(m_pManager->FindControl(u"ZProgress_安装进度"))) {
      bar->SetFillWidth(InstallFillWidth(done, total));
    }
  }
  if (CControlUI* label = FindSubControl(u"CLabelUI_安装进度")) label->SetText(InstallProgressText(done, total));
}

}  // namespace installer
