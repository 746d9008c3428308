#pragma once

// Judging the invigilator machine's answers. Every answer is an envelope
// {"ret", "errcode", "msg", "data"}; it succeeds exactly when ret and errcode
// are 0 and msg is "success".

#include "platform/text/CString.h"

#include <initializer_list>
#include <json/value.h>
#include <string>

namespace proxy_text {
inline constexpr const char16_t* kSuccess = u"success";
inline constexpr const char16_t* kNoReply = u"连接监考机API服务器失败";
inline constexpr const char16_t* kNotJson = u"对监考机API服务的网络请求产生错误";
inline constexpr const char16_t* kBadFormat = u"监考机API服务应答数据格式错误";
inline constexpr const char16_t* kErrorCode = u"返回错误码";
}  // namespace proxy_text

// Which envelope members an operation needs. `dataIsObject`: the operation
// reads members of "data" on success, so a successful answer whose "data" is
// not an object is malformed.
struct ReplyRules {
  bool needsData = false;
  bool dataIsObject = false;
};

// The envelope after parsing: valid only when the check got that far.
struct ProxyAnswer {
  Json::Value root;
  std::int64_t ret = 0;
  std::int64_t errcode = 0;
  CString msg;
};

// Parses and checks the envelope. Returns the empty text when the reply is
// a well-formed envelope (then `answer` holds it and the caller judges
// ret/errcode/msg), or the error text: empty reply, not JSON, a required
// member missing or of the wrong type. `dataIsObject` is not judged here.
CString ParseEnvelope(const std::string& reply, const ReplyRules& rules, ProxyAnswer& answer);

// The common answer check: "success", or the error text, or the answer's
// own msg.
CString CheckReply(const std::string& reply, const ReplyRules& rules, ProxyAnswer& answer);

// True when a well-formed answer that is not a success refuses the request
// itself: its "errcode" lies from 400 to 499 (a malformed request, an
// unknown student, an answer the server will not take). The same request
// sent again gets the same answer. Any other failure - no answer, a broken
// or malformed one, an error code outside that range such as a busy scoring
// service - may pass, and the request is worth sending again.
bool IsRefusalForGood(const ProxyAnswer& answer);

// The reply as it may be logged: the value of every "passWord" member
// replaced by asterisks.
std::string MaskPasswords(const std::string& reply);
