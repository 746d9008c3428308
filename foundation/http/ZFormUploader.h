#pragma once

// ZFormUploader: sends one file with named text and number fields as a
// multipart/form-data POST - first through ZHttpObj and, when that does not
// give "Success", through ZWinHttpRequest - and keeps the reply for the
// caller. A success reply whose body broke off on the first path is not
// posted again (the server has the upload); its error text is the reply. Once a first attempt has failed after 6
// seconds or more, every later upload of the process goes straight to the WinHTTP path.
//
// One object is one upload; it runs on one thread.

#include <string>
#include <vector>

#include "foundation/http/MultipartBody.h"
#include "platform/text/CString.h"

class ZFormUploader {
 public:
  // Results of Post.
  static constexpr int kPosted = 0;
  static constexpr int kNoUrl = 1;
  static constexpr int kAlreadyPosted = 2;
  static constexpr int kReadFailed = 3;
  static constexpr int kNoFile = 4;
  static constexpr int kEmptyFile = 5;

  ZFormUploader() = default;

  void AddTextField(CString name, CString value);
  // Sent with two decimals ("%.2f").
  void AddNumberField(CString name, float value);

  // Posts the fields and the file at `filePath`. A proxy host of fewer than
  // six characters is ignored. Returns one of the results above; after
  // kPosted the reply (or the last path's result text when the reply was
  // empty) is in GetReplyText().
  int Post(CString url, CString filePath, CString proxyHost, CString proxyPort);

  const CString& GetReplyText() const { return m_replyText; }

  // The process-wide switch to the WinHTTP path; never cleared.
  static bool IsUsingWinHttp();

 private:
  CString m_url;
  CString m_filePath;
  std::vector<FormField> m_fields;
  CString m_replyText;
};
