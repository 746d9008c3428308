#pragma once

// WinHttpClient: the setup programs' form of ZWinHttpClient. Its agent name is
// "WinHttpClient", and after each reply it also decodes the body into UTF-16
// text after the charset the reply's headers name: UTF-8 when it begins with
// "utf-8", otherwise the ANSI code page (also when UTF-8 yields nothing).

#include "foundation/http/ZWinHttpClient.h"

class WinHttpClient : public ZWinHttpClient {
 public:
  explicit WinHttpClient(const CString& url);

  const CString& GetResponseText() const { return m_responseText; }

 protected:
  void OnResponseRead() override;

 private:
  CString m_responseText;
};

// The first "charset=" value of a raw header block (letters, digits, '-' and
// '_'); empty when there is none.
std::string CharsetOfHeaders(const std::string& headers);
