/*
 * Checks the file, picks a boundary, and streams the FormBody through an http::HttpBodySource to
 * ZHttpObj and, when needed, to ZWinHttpRequest. The process-wide flag g_useWinHttp decides
 * whether the first path runs at all.
 */
#include "foundation/http/ZFormUploader.h"

#include <atomic>
#include <chrono>

#include "foundation/http/ZHttpObj.h"
#include "foundation/http/ZWinHttpRequest.h"
#include "foundation/util/TextConversion.h"
#include "platform/file/FileSystem.h"

namespace {

std::atomic<bool> g_useWinHttp{false};

// A first attempt that fails this slowly sends later uploads to WinHTTP.
constexpr auto kSlowFailure = std::chrono::seconds(6);
constexpr int kMinProxyHostLength = 6;

}  // namespace

bool ZFormUploader::IsUsingWinHttp() { return g_useWinHttp.load(); }

void ZFormUploader::AddTextField(CString name, CString value) {
  m_fields.push_back(FormField{std::move(name), std::move(value), 0, false});
}

void ZFormUploader::AddNumberField(CString name, float value) {
  m_fields.push_back(FormField{std::move(name), CString(), value, true});
}

int ZFormUploader::Post(CString url, CString filePath, CString proxyHost, CString proxyPort) {
  // m_url is set only after the URL and file checks, so a post refused with kNoUrl, kNoFile or
  // kEmptyFile can be tried again; one that got as far as kReadFailed cannot.
  if (!m_url.IsEmpty()) return kAlreadyPosted;
  if (url.IsEmpty()) return kNoUrl;
  file::FileStatus status;
  if (!file::GetStatus(Utf8FromWString(filePath.Str()), status)) return kNoFile;
  if (status.size == 0) return kEmptyFile;

  m_url = url;
  m_filePath = filePath;
  FormFile file;
  if (!file.Open(Utf8FromWString(filePath.Str()))) return kReadFailed;
  bool readFailed = false;
  auto occursInFile = [&](const std::string& boundary) {
    bool failed = false;
    bool found = file.Contains(boundary, failed);
    // Failures from every candidate boundary are collected, since one failed search is enough to
    // stop the post.
    readFailed = readFailed || failed;
    return found;
  };
  CString fileName = FormFileName(filePath);
  std::string boundary = ChooseFormBoundary(m_fields, fileName, occursInFile);
  if (readFailed) return kReadFailed;
  // The file's bytes go out as they are read: the body is never built whole.
  const FormBody body(m_fields, fileName, file, boundary);
  // The source captures `body` by reference; it is used only within this call, while body and file
  // live.
  const http::HttpBodySource source = [&body](std::size_t offset, char* buffer, std::size_t room) {
    return body.Read(offset, buffer, room);
  };
  CString header = FormContentTypeHeader(boundary);
  bool useProxy = proxyHost.GetLength() >= kMinProxyHostLength;

  std::string reply;
  CString result;
  bool brokeOff = false;
  if (!g_useWinHttp.load()) {
    auto start = std::chrono::steady_clock::now();
    ZHttpObj http;
    if (useProxy) http.SetProxy(proxyHost, proxyPort);
    reply = http.Post(url, header, source, body.Length());
    result = http.GetResultText();
    brokeOff = http.ReplyBrokeOff();
    if (reply.empty()) reply = Utf8FromWString(result.Str());
    // Example: a first attempt that fails after 7 seconds sets the flag, and this upload still
    // goes on to WinHTTP below.
    if (std::chrono::steady_clock::now() - start >= kSlowFailure && result != u"Success") g_useWinHttp = true;
  }
  // A reply that broke off came from a server that took the upload: posting
  // it once more would leave the answer there twice.
  if (result != u"Success" && !brokeOff) {
    ZWinHttpRequest winHttp;
    if (useProxy) winHttp.SetProxy(proxyHost, proxyPort);
    reply = winHttp.Post(url, header, source, body.Length());
    if (reply.empty()) reply = Utf8FromWString(winHttp.GetResultText().Str());
  }
  m_replyText = CString(WStringFromUtf8(reply));
  // kPosted does not mean the server accepted the upload; the reply text tells.
  return kPosted;
}
