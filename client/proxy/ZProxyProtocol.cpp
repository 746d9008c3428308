/*
 * Speaks the invigilator machine's API for the client. GetInstance builds one shared instance
 * under a lock; its Init reads the proxy settings into a base URL and reads the program version.
 * DeleteInstance drops the instance. Each operation puts percent-encoded values from the session
 * or the caller into a URL and sends it through proxy_transport. It then logs the reply with
 * passwords masked and judges it with CheckReply or ParseEnvelope, returning the success text or
 * an error text. Operations with output fill the caller's output only on success.
 */
#include "client/proxy/ZProxyProtocol.h"

#include "client/proxy/ProxyReply.h"
#include "client/proxy/ProxyTransport.h"
#include "client/proxy/QueryValue.h"
#include "client/proxy/StatusReport.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionIdentity.h"
#include "client/settings/ProxyConfig.h"
#include "client/settings/ZConfigInfo.h"
#include "foundation/http/ZFormUploader.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/UrlEncode.h"
#include "foundation/util/VersionText.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"

namespace {

// Time-out of the short GETs that update the user's state and progress.
constexpr unsigned kShortTimeoutMs = 1000;
// Connect's probe gets twice the short time-out.
constexpr unsigned kConnectTimeoutMs = 2000;
constexpr const char16_t* kJsonHeader = u"Content-Type: application/json";
constexpr const char16_t* kUnknownStudent = u"没有查询到您的考号信息，请检查输入是否正确。";

std::mutex g_instanceLock;
std::shared_ptr<ZProxyProtocol> g_instance;
// Copied from each new instance and not cleared by DeleteInstance, so GetApiBaseUrl keeps
// answering after the instance is gone.
CString g_apiBaseUrl;  // guarded by g_instanceLock

// A log line with the reply, which arrives in UTF-8 and may carry the
// student's password.
void LogReply(const CString& head, const std::string& reply) {
  // Masking runs on the raw UTF-8 reply, before it is turned into text.
  TheLogFile().WriteLine(head + text::CStringFromUtf8(MaskPasswords(reply)));
}

// The same written as a narrow line in the ANSI code page.
void LogReplyAnsi(const CString& head, const std::string& reply) {
  TheLogFile().WriteLineA(text::AnsiFromCString(head + text::CStringFromUtf8(MaskPasswords(reply))));
}

// Reads the members of an answer's "data" that must have a text or integer
// form. A member that is present with another kind, or an integer that does
// not fit 32 bits, makes the whole answer malformed; a missing one reads as
// empty.
class DataReader {
 public:
  explicit DataReader(const Json::Value& data) : m_data(data) {}

  CString Text(const char* key) {
    std::string value;
    // Has is checked first, so only a present member can mark the reader malformed. Reading goes
    // on either way, so later calls still return values.
    if (Has(key) && !MemberText(m_data, key, value)) m_malformed = true;
    return text::CStringFromUtf8(value);
  }
  // A data value that is not an object has no members, so every read of it is empty and nothing is
  // malformed.
  bool Has(const char* key) const { return m_data.isObject() && m_data.isMember(key); }
  std::int32_t Integer(const char* key) {
    int value = 0;
    if (Has(key) && !MemberInteger32(m_data, key, value)) m_malformed = true;
    return value;
  }
  bool Malformed() const { return m_malformed; }

 private:
  const Json::Value& m_data;
  bool m_malformed = false;
};

// False when a member of the user information is malformed.
bool FillUser(const Json::Value& data, sUserDetail& user) {
  DataReader reader(data);
  // Works on a copy, so a malformed answer leaves the caller's user untouched.
  sUserDetail filled = user;
  filled.userId = reader.Integer("userId");
  filled.realName = reader.Text("realName");
  filled.mobile = reader.Text("mobile");
  filled.nickName = reader.Text("nickName");
  filled.avatar = reader.Text("avatar");
  filled.clientId = reader.Text("clientId");
  filled.brandId = reader.Text("brandId");
  filled.studentNo = reader.Text("studentNo");
  filled.schoolName = reader.Text("schoolName");
  filled.passWord = reader.Text("passWord");
  // "七年级-3班" is shown as its grade alone; a leading hyphen cuts nothing.
  filled.className = reader.Text("className");
  const int hyphen = filled.className.Find(u'-');
  if (hyphen >= 1) filled.className = filled.className.Left(hyphen);
  // An absent loginStatus reads as "501"; a present one, even an empty one, keeps its own text.
  filled.loginStatus = reader.Has("loginStatus") ? reader.Text("loginStatus") : CString(u"501");
  // Judged once after every read, so one bad member among many rejects the whole answer.
  if (reader.Malformed()) return false;
  user = filled;
  return true;
}

// Operations without required answer members: any reply counts.
CString AnyReply(const std::string& reply) {
  // For the heartbeat and state updates the reply is not parsed: any non-empty text counts as
  // success.
  return reply.empty() ? CString(proxy_text::kNoReply) : CString(proxy_text::kSuccess);
}

}  // namespace

std::shared_ptr<ZProxyProtocol> ZProxyProtocol::GetInstance() {
  std::lock_guard<std::mutex> guard(g_instanceLock);
  if (!g_instance) {
    // Init runs while the lock is held, so a second caller waits and receives a fully built
    // instance.
    std::shared_ptr<ZProxyProtocol> created(new ZProxyProtocol());
    created->Init();
    g_apiBaseUrl = created->m_baseUrl;
    g_instance = std::move(created);
  }
  return g_instance;
}

void ZProxyProtocol::DeleteInstance() {
  // Declared before the guard, so the dropped instance is destroyed after the lock is released.
  std::shared_ptr<ZProxyProtocol> gone;
  std::lock_guard<std::mutex> guard(g_instanceLock);
  gone.swap(g_instance);
}

CString ZProxyProtocol::GetApiBaseUrl() {
  std::lock_guard<std::mutex> guard(g_instanceLock);
  return g_apiBaseUrl;
}

void ZProxyProtocol::Init() {
  sProxyConfig config;
  {
    // The settings are copied out inside the block, so they outlive the holder.
    ZConfigInfo settingsHolder;  // saves ConfigInfo.json when it ends, as every holder does
    config = ReadProxyConfig();
  }
  m_apiAddress = config.ServerAPIIP;
  m_apiPort = config.ServerAPIPort;
  m_baseUrl.Format(u"http://%s:%s", m_apiAddress, m_apiPort);
  // Read from the executable's version resource and sent as appVersionId with user lookups and
  // audio uploads.
  m_programVersion = GetVersionResourceText(GetModuleDir() + u"/Lumova" + kExeSuffix, false);
}

CString ZProxyProtocol::Url(const char16_t* pathAndQuery) const { return m_baseUrl + pathAndQuery; }

CString ZProxyProtocol::GetUserInfo(const CString& studentNumber, sUserDetail& user) {
  CString query;
  query.Format(u"/proxy/user/getUserInfo?userId=%s&appVersionId=%s", QueryValue(studentNumber),
               QueryValue(m_programVersion));
  const CString url = Url(query);
  // The URL is logged whole, with the encoded student number in it.
  TheLogFile().WriteLine(url);
  const std::string reply = proxy_transport::GetWithFallback(url);
  LogReplyAnsi(u"获取GetExamLogin结果:", reply);
  ProxyAnswer answer;
  // "data" must be an object because the user's members are read from it.
  const CString result = CheckReply(reply, {.needsData = true, .dataIsObject = true}, answer);
  if (result == proxy_text::kSuccess) {
    if (!FillUser(JsonMember(answer.root, "data"), user)) return proxy_text::kBadFormat;
  } else if (result == u"获取用户信息失败") {
    return kUnknownStudent;
  }
  return result;
}

CString ZProxyProtocol::ReportStatus() {
  const std::string body = BuildStatusReport(TheSessionIdentity().GetUserDetail());
  const CString url = Url(u"/proxy/user/status");
  // The heartbeat uses the short POST with its fixed 1000 ms time-out.
  const std::string reply = proxy_transport::ShortPost(url, kJsonHeader, body);
  LogReply(u"Proxy心跳-版本:" + m_programVersion + u"-URL:" + url + u"-返回-Body:", reply);
  return AnyReply(reply);
}

CString ZProxyProtocol::UpdateUserState(const char16_t* path, const char16_t* key, int code) {
  CString query;
  // Path "/proxy/user/update/statusCode", key "statusCode" and code 3 give
  // ".../statusCode?userId=<id>&statusCode=3"; only the user id is encoded.
  query.Format(u"%s?userId=%s&%s=%d", path, QueryValue(TheSessionIdentity().GetUserId()), key, code);
  const CString url = Url(query);
  const std::string reply = proxy_transport::ShortGet(url, kShortTimeoutMs);
  LogReply(u"更新用户状态。返回:" + url + u"-Body:", reply);
  return AnyReply(reply);
}

CString ZProxyProtocol::UpdateStatusCode(int code) {
  return UpdateUserState(u"/proxy/user/update/statusCode", u"statusCode", code);
}

CString ZProxyProtocol::UpdateIsDownload(int code) {
  return UpdateUserState(u"/proxy/user/update/isDownload", u"isDownload", code);
}

CString ZProxyProtocol::UpdateIsFinish(int code) {
  return UpdateUserState(u"/proxy/user/update/isFinish", u"isFinish", code);
}

CString ZProxyProtocol::Connect() {
  const std::string reply = proxy_transport::ShortGet(Url(u"/proxy/connect"), kConnectTimeoutMs);
  ProxyAnswer answer;
  // No member is required beyond the codes and msg, but success still needs ret 0, errcode 0 and
  // msg "success".
  return CheckReply(reply, {}, answer);
}

// Returns the raw reply, so each caller applies its own check.
std::string ZProxyProtocol::GetForUser(const char16_t* path, const char16_t* logHead) const {
  CString query;
  query.Format(u"%s?userId=%s", path, QueryValue(TheSessionIdentity().GetUserId()));
  const CString url = Url(query);
  const std::string reply = proxy_transport::GetWithFallback(url);
  LogReply(logHead + url + u"-Body:", reply);
  return reply;
}

CString ZProxyProtocol::GetUserWorks(Json::Value& works) {
  const std::string reply = GetForUser(u"/proxy/user/getUserWorks", u"得到当前用户的试卷返回:");
  ProxyAnswer answer;
  const CString error = ParseEnvelope(reply, {.needsData = true}, answer);
  if (!error.IsEmpty()) return error;
  // This answer is judged by its codes alone: a "msg" other than "success"
  // with both codes 0 still carries the works.
  if (answer.ret != 0 || answer.errcode != 0) return proxy_text::kErrorCode;
  // Any kind of "data" is taken, array or object alike, since ParseEnvelope judges only its
  // presence.
  works = JsonMember(answer.root, "data");
  return proxy_text::kSuccess;
}

CString ZProxyProtocol::GetExamStatus(int& status) {
  const std::string reply = GetForUser(u"/proxy/user/examStatus", u"得到当前用户的试卷状态返回:");
  ProxyAnswer answer;
  CString result = CheckReply(reply, {.needsData = true, .dataIsObject = true}, answer);
  int examStatus = 0;
  if (result == proxy_text::kSuccess) {
    DataReader data(JsonMember(answer.root, "data"));
    examStatus = data.Integer("examStatus");
    if (data.Malformed()) result = proxy_text::kBadFormat;
  }
  // The caller's status is 0 on any failure, a malformed examStatus included, and is written even
  // then.
  status = result == proxy_text::kSuccess ? examStatus : 0;
  return result;
}

CString ZProxyProtocol::UpdateProgress(const CString& progress) {
  CString query;
  query.Format(u"/proxy/user/update/progress?userId=%s&progress=%s", QueryValue(TheSessionIdentity().GetUserId()),
               UrlEncodeText(progress));
  const CString url = Url(query);
  const std::string reply = proxy_transport::ShortGet(url, kShortTimeoutMs);
  LogReply(u"上报考试进度,progressContent 是上报内返回:" + url + u"-Body:", reply);
  ProxyAnswer answer;
  return CheckReply(reply, {}, answer);
}

// Only builds the download URL; no request is sent here.
CString ZProxyProtocol::GetPackageUrl(const CString& fileName) {
  CString query;
  query.Format(u"/proxy/package/downloadFile?filename=%s", QueryValue(fileName));
  return Url(query);
}

CString ZProxyProtocol::UploadListenFile(sAnswerAudio& answer, bool* refusedForGood) {
  const CString userId = TheSessionIdentity().GetUserId();
  CString query;
  // The URL encodes the UUID as it arrives; blanks are stripped afterwards, for the log and the
  // form fields.
  query.Format(u"/proxy/listenfile/correct?userid=%s&sessionId=%s&appVersionId=%s", QueryValue(userId),
               QueryValue(answer.UUID), QueryValue(m_programVersion));
  const CString url = Url(query);
  answer.UUID.Remove(u' ');
  TheLogFile().WriteLine(u"上传音频:" + url + u";UserID:" + userId + u"  参数:" + AnswerAudioToJson(answer));
  ZFormUploader uploader;
  uploader.AddTextField(u"userid", userId);
  uploader.AddTextField(u"sessionId", answer.UUID);
  uploader.AddTextField(u"versionId", answer.versionId);
  uploader.AddTextField(u"parentVersionId", answer.parentVersionId);
  uploader.AddNumberField(u"refScore", answer.scores);
  uploader.AddTextField(u"refAnswer", answer.CorrectionRule);
  // A nonzero uploader code is only logged; the result still comes from whatever reply text there
  // is.
  const int code = uploader.Post(url, answer.AudioFile, CString(), CString());
  const CString replyText = uploader.GetReplyText();
  TheLogFile().WriteLine(u"上传音频结果:" + replyText);
  if (code != 0) {
    CString line;
    line.Format(u"error-上传音频错误码:%d", code);
    TheLogFile().WriteLine(line);
  }
  ProxyAnswer reply;
  // The reply text goes back to UTF-8 so that it passes the same envelope check as the other
  // operations.
  const CString result = CheckReply(text::Utf8FromCString(replyText), {}, reply);
  if (result == proxy_text::kNotJson) {
    TheLogFile().WriteLine(u"error-Zprotocol上传音频返回的结果解析错误");
  } else if (result == proxy_text::kBadFormat) {
    TheLogFile().WriteLine(u"error-Zprotocol上传音频返回的结果解析字段缺失错误");
  } else if (result != proxy_text::kSuccess && result != proxy_text::kNoReply) {
    TheLogFile().WriteLine(u"error-Zprotocol上传音频返回的结果错误:" + result);
  }
  // A reply whose envelope failed to parse keeps errcode 0, so it does not count as refused and
  // stays worth sending again; errcode 404 with ret 1 counts.
  if (refusedForGood != nullptr) *refusedForGood = result != proxy_text::kSuccess && IsRefusalForGood(reply);
  return result;
}

CString ZProxyProtocol::Submit(const CString& body, Json::Value& reply, const char16_t* path, const char16_t* before,
                               const char16_t* after) {
  const std::string utf8Body = text::Utf8FromCString(body);
  Json::Value work;
  // A body that is not JSON is refused before anything is sent.
  if (!JsonParse(utf8Body, work)) return proxy_text::kNotJson;
  std::string sessionId;
  // The result is not checked, so a body without a sessionId is still submitted.
  MemberText(work, "sessionId", sessionId);
  CString query;
  query.Format(u"%s?userid=%s&sessionId=%s", path, QueryValue(TheSessionIdentity().GetUserId()),
               QueryValue(text::CStringFromUtf8(sessionId)));
  const CString url = Url(query);
  TheLogFile().WriteLine(CString(before) + url + u"-Body:" + body);
  // Submissions use the WinINet-only POST, without the WinHTTP fallback.
  const std::string answerText = proxy_transport::Post(url, kJsonHeader, utf8Body);
  LogReplyAnsi(after, answerText);
  ProxyAnswer answer;
  const CString result = CheckReply(answerText, {.needsData = true}, answer);
  // The caller's reply is written only on success.
  if (result == proxy_text::kSuccess) reply = JsonMember(answer.root, "data");
  return result;
}

CString ZProxyProtocol::SubmitListenSpeak(const CString& body, Json::Value& reply) {
  return Submit(body, reply, u"/proxy/listenspeak/submit", u"Protocol准备提交URL-BodyJson:",
                u"Protocol的提交listenspeak/submit返回的结果:");
}

CString ZProxyProtocol::SubmitWork(const CString& body, Json::Value& reply) {
  return Submit(body, reply, u"/proxy/v1/evora/submitWork", u"ZproxyProtocol准备提交在线作答-URL-BodyJson:",
                u"ZproxyProtocol的提交/v1/evora/submitWork返回的结果:");
}
