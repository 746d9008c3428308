#pragma once

// The picture control of the client's windows: a ZControlUI showing a local
// picture, which also carries a network address for a picture to be fetched
// into a local cache. Every window creates it with an empty address, so it
// always shows its local picture and never starts a download.

#include "dui/core/UIDefs.h"
#include "foundation/images/ZControlUI.h"

class ZNetImgUI : public ZControlUI, public IMessageFilterUI {
 public:
  ZNetImgUI(const CString& backgroundPath, const CString& address);
  ~ZNetImgUI() override;

  const char16_t* GetClass() const override;
  void DoInit() override;

  // Stores the address; an empty one leaves the local picture as it is.
  void SetImageUrl(const CString& address);
  const CString& GetImageUrl() const { return m_sUrl; }

  // No message changes the control.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  CString m_sUrl;
  CString m_sLocalPath;
};
