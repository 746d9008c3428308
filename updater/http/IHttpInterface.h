#pragma once

// IHttpInterface: the updater's small HTTP client interface. Objects are made
// with `new` by their implementation and given up with Release.

#include <string>

#include "platform/types.h"

class IHttpInterface {
 public:
  // method 1 = GET, any other value = POST. The reply body as bytes; empty on
  // failure (see GetErrorString).
  virtual std::string Request(const std::u16string& url, int method, const std::u16string& body,
                              const std::u16string& headers) = 0;
  virtual std::string Request(const std::string& url, int method, const std::string& body,
                              const std::string& headers) = 0;
  // The narrow form takes its texts in the ANSI code page.
  virtual bool DownloadFile(const std::string& url, const std::string& path) = 0;
  virtual bool DownloadFile(const std::u16string& url, const std::u16string& path) = 0;
  virtual void SetNotifyWindow(HWND window) = 0;
  virtual void SetNotifyMessage(UINT message) = 0;
  virtual const std::u16string& GetErrorString() const = 0;
  virtual const char16_t* GetErrorText() const = 0;
  virtual std::u16string AnsiToWide(const std::string& text) const = 0;
  virtual std::string WideToAnsi(const std::u16string& text) const = 0;
  virtual std::u16string Utf8ToWide(const std::string& text) const = 0;
  virtual void Release() = 0;

 protected:
  virtual ~IHttpInterface() = default;
};
