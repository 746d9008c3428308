/*
 * Carries out CHttpConnect's requests and downloads. Each call first parses its URL into m_target,
 * which NewRequest and DefaultHeaders then read, so that parse must come first. NewRequest builds
 * one request with the header block, agent, proxy, timeouts and redirect following. ReplyUsable
 * decides whether a reply counts. Send returns the body as text, while DownloadFile writes it to a
 * file and posts progress.
 */
#include "updater/http/CHttpConnect.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/http/ReplyBlocks.h"
#include "foundation/http/RequestHeaderBlock.h"
#include "foundation/util/TextConversion.h"
#include "platform/file/FileSystem.h"
#include "platform/http/MachineProxy.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/UrlParts.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"

// Referenced weakly: a program that has windows links the toolkit's
// PostMessage anyway, and one without (the updater's command words) is not
// made to load the GUI libraries for a notification no window can take.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) __attribute__((weak));

namespace {

constexpr char16_t kSendFailed[] = u"发送请求失败，请检查网络";
constexpr char kUserAgent[] = "Http-connect";
// The limits WinINet applies when the caller sets none.
constexpr unsigned kConnectTimeoutMs = 60000;
constexpr unsigned kReceiveTimeoutMs = 60000;
// The buffer the raw reply headers are queried into.
constexpr std::size_t kHeaderBuffer = 4096;

// The text before the first CR or LF, or all of it when there is none: "HTTP/1.1 404 Not
// Found\r\n..." gives "HTTP/1.1 404 Not Found".
std::string StatusLineOf(const std::string& headers) { return headers.substr(0, headers.find_first_of("\r\n")); }

// The reply needs headers that arrived and fit under 4096 bytes, and a status line with no "404"
// anywhere in it; any other status, 500 included, passes.
bool ReplyUsable(const http::HttpReply& reply) {
  return reply.headersReceived && reply.headers.size() < kHeaderBuffer &&
         StatusLineOf(reply.headers).find("404") == std::string::npos;
}

}  // namespace

// Built from m_target.host, so it describes the target of the current call.
std::string CHttpConnect::DefaultHeaders() const {
  return Utf8FromWString(FormRequestHeaderBlock(text::CStringFromUtf8(m_target.host)).Str());
}

void CHttpConnect::SetFailed() { m_error = kSendFailed; }

http::HttpRequest CHttpConnect::NewRequest(const char* verb, const std::string& headers) const {
  http::HttpRequest request;
  request.method = verb;
  request.url = TransferUrlOf(m_target);
  // An empty `headers` selects the default block for the current host.
  request.headerLines = http::SplitHeaderBlock(headers.empty() ? DefaultHeaders() : headers);
  request.userAgent = kUserAgent;
  request.proxy = http::ProxyFor(request.url);
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.receiveTimeoutMs = kReceiveTimeoutMs;
  request.followRedirects = true;
  return request;
}

std::string CHttpConnect::Send(const std::string& url, const char* verb, const std::string& body,
                               const std::string& headers) {
  // The port is taken from the URL here; DownloadFile passes false, so its whole host text goes
  // out on port 80.
  m_target = SplitConnectUrl(url, true);
  http::HttpRequest request = NewRequest(verb, headers);
  // Only POST carries the body, and the request points into the caller's `body`, which lives until
  // PerformHttpRequest returns.
  if (request.method == "POST") {
    request.body = body.data();
    request.bodyLength = body.size();
  }
  http::HttpReply reply = http::PerformHttpRequest(request);
  if (!ReplyUsable(reply)) {
    SetFailed();
    return std::string();
  }
  return TextUpToZeroPerBlock(reply.body);
}

std::string CHttpConnect::Request(const std::string& url, int method, const std::string& body,
                                  const std::string& headers) {
  // An empty URL returns empty without setting the error text, unlike DownloadFile.
  if (url.empty()) return std::string();
  return Send(url, method == 1 ? "GET" : "POST", body, headers);
}

std::string CHttpConnect::Request(const std::u16string& url, int method, const std::u16string& body,
                                  const std::u16string& headers) {
  if (url.empty()) return std::string();
  // URL and headers go to UTF-8, while the body goes to the ANSI code page.
  return Send(Utf8FromWString(url), method == 1 ? "GET" : "POST", WideToAnsi(body), Utf8FromWString(headers));
}

bool CHttpConnect::DownloadFile(const std::string& url, const std::string& path) {
  // The ANSI texts are widened here and then turned into UTF-8 by the wide form.
  return DownloadFile(AnsiToWide(url), AnsiToWide(path));
}

bool CHttpConnect::DownloadFile(const std::u16string& url, const std::u16string& path) {
  if (url.empty()) {
    SetFailed();
    return false;
  }
  m_target = SplitConnectUrl(Utf8FromWString(url), false);
  http::HttpRequest request = NewRequest("GET", std::string());
  http::HttpReply reply = http::PerformHttpRequest(request);
  if (!ReplyUsable(reply) || !WriteDownload(reply.body, Utf8FromWString(path))) {
    SetFailed();
    return false;
  }
  return true;
}

bool CHttpConnect::WriteDownload(const std::string& body, const std::string& path) {
  std::string folder = file::ParentPath(path);
  // The parent folders are created first; a failure here shows up as open failing.
  if (!folder.empty()) file::CreateDirectoryTree(folder);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t total = 0;
  while (total < body.size()) {
    // With 4096-byte blocks, a 10000-byte body posts 4096, then 8192, then 10000.
    std::size_t length = std::min(kReplyReadBlock, body.size() - total);
    ssize_t written = ::write(fd, body.data() + total, length);
    if (written <= 0) break;
    total += static_cast<std::size_t>(written);
    // The weak PostMessage is null when no window library is linked, and then nothing is posted.
    if (m_notifyWindow && PostMessage != nullptr)
      PostMessage(m_notifyWindow, m_notifyMessage, static_cast<WPARAM>(total), 0);
    if (static_cast<std::size_t>(written) < length) break;
  }
  ::close(fd);
  return true;
}

std::u16string CHttpConnect::AnsiToWide(const std::string& text) const { return WStringFromAnsi(text); }

std::string CHttpConnect::WideToAnsi(const std::u16string& text) const { return AnsiFromWString(text); }

std::u16string CHttpConnect::Utf8ToWide(const std::string& text) const {
  // The text is cut at its first zero byte before conversion.
  return WStringFromUtf8(text.substr(0, text.find('\0')));
}
