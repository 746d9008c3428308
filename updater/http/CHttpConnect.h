#pragma once

// CHttpConnect: the updater's HTTP client in the WinINet manner, over
// platform/http. One GET or POST per call, with the process's proxy
// (http::ProxyFor: as root for a user the machine's, never the
// environment's), the agent "Http-connect", and the reply body returned as
// bytes (each 4096-byte block cut at its first zero byte). A status line that holds "404", a failed
// exchange, or reply headers longer than 4096 bytes give an empty result and
// the error text "发送请求失败，请检查网络"; any other status returns its body.
// A successful request leaves an earlier error text in place.
//
// Made with `new`, given up with Release. One thread at a time.

#include "platform/http/HttpTransfer.h"
#include "updater/http/ConnectUrl.h"
#include "updater/http/IHttpInterface.h"

class CHttpConnect : public IHttpInterface {
 public:
  CHttpConnect() = default;

  std::string Request(const std::u16string& url, int method, const std::u16string& body,
                      const std::u16string& headers) override;
  std::string Request(const std::string& url, int method, const std::string& body, const std::string& headers) override;
  bool DownloadFile(const std::string& url, const std::string& path) override;
  // Always port 80 with the whole host text. Posts the notify message with the
  // running byte count after each 4096-byte block written.
  bool DownloadFile(const std::u16string& url, const std::u16string& path) override;
  void SetNotifyWindow(HWND window) override { m_notifyWindow = window; }
  void SetNotifyMessage(UINT message) override { m_notifyMessage = message; }
  const std::u16string& GetErrorString() const override { return m_error; }
  const char16_t* GetErrorText() const override { return m_error.c_str(); }
  std::u16string AnsiToWide(const std::string& text) const override;
  std::string WideToAnsi(const std::u16string& text) const override;
  std::u16string Utf8ToWide(const std::string& text) const override;
  void Release() override { delete this; }

 protected:
  ~CHttpConnect() override = default;

 private:
  // `url` UTF-8; `headers` a CR LF block, empty for the default block.
  std::string Send(const std::string& url, const char* verb, const std::string& body, const std::string& headers);
  // A request to m_target; an empty `headers` selects the default block.
  http::HttpRequest NewRequest(const char* verb, const std::string& headers) const;
  bool WriteDownload(const std::string& body, const std::string& path);
  std::string DefaultHeaders() const;
  void SetFailed();

  HWND m_notifyWindow = nullptr;
  UINT m_notifyMessage = 0;
  ConnectTarget m_target;
  std::u16string m_error;
};
