#include "foundation/netimg/ZNetImgUI.h"

#include "dui/window/CPaintManagerUI.h"
#include "foundation/netimg/ZNetImgDownLoadCenter.h"

ZNetImgUI::ZNetImgUI(const CString& backgroundPath, const CString& address) : m_sUrl(address) {
  SetCacheFlag(1);
  SetEllipseDrawImage(false);
  SetBkImage(backgroundPath);
}

ZNetImgUI::~ZNetImgUI() {
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
}

const char16_t* ZNetImgUI::GetClass() const { return u"ZNetImgUI"; }

void ZNetImgUI::DoInit() {
  ZControlUI::DoInit();
  if (m_pManager == nullptr) return;
  m_pManager->AddMessageFilter(this);
  ZNetImgDownLoadCenter::Instance().SetNotifyWindow(m_pManager->GetPaintWindow());
  SetImageUrl(m_sUrl);
}

void ZNetImgUI::SetImageUrl(const CString& address) {
  m_sUrl = address;
  // No window of the client gives an address; with one, the picture would be
  // fetched through the download centre, which this system never does.
}

LRESULT ZNetImgUI::MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}
