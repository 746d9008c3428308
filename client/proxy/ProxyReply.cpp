/*
 * Parses the invigilator machine's envelope and judges success and permanent refusals. It also
 * masks password values in replies before they are logged; the masking scans raw text, so it works
 * on replies that are not valid JSON too.
 */
#include "client/proxy/ProxyReply.h"

#include "client/record/JsonValueText.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

CString ParseEnvelope(const std::string& reply, const ReplyRules& rules, ProxyAnswer& answer) {
  if (reply.empty()) return proxy_text::kNoReply;
  if (!JsonParse(reply, answer.root)) return proxy_text::kNotJson;
  std::string msg;
  int ret = 0;
  int errcode = 0;
  if (!MemberInteger32(answer.root, "ret", ret) || !MemberInteger32(answer.root, "errcode", errcode) ||
      !MemberText(answer.root, "msg", msg)) {
    return proxy_text::kBadFormat;
  }
  answer.ret = ret;
  answer.errcode = errcode;
  // The codes are stored before the data check, so a reply lacking "data" still leaves ret and
  // errcode in `answer`.
  if (rules.needsData && !answer.root.isMember("data")) return proxy_text::kBadFormat;
  answer.msg = text::CStringFromUtf8(msg);
  return CString();
}

CString CheckReply(const std::string& reply, const ReplyRules& rules, ProxyAnswer& answer) {
  const CString error = ParseEnvelope(reply, rules, answer);
  if (!error.IsEmpty()) return error;
  // Any nonzero code or other msg returns the server's own msg as the error text: ret 0, errcode 0
  // and msg "busy" give "busy".
  if (answer.errcode != 0 || answer.ret != 0 || answer.msg != proxy_text::kSuccess) return answer.msg;
  // Only a successful answer has its "data" members read.
  if (rules.dataIsObject && !JsonMember(answer.root, "data").isObject()) return proxy_text::kBadFormat;
  return proxy_text::kSuccess;
}

bool IsRefusalForGood(const ProxyAnswer& answer) {
  constexpr std::int64_t kFirstRefusal = 400;
  constexpr std::int64_t kLastRefusal = 499;
  return answer.errcode >= kFirstRefusal && answer.errcode <= kLastRefusal;
}

namespace {

// The quotes are part of the key, so only the quoted member name matches, not a longer name such
// as "xpassWord".
constexpr char kPasswordKey[] = "\"passWord\"";

size_t SkipBlanks(const std::string& s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  return i;
}

// End (one past) of the JSON value that starts at `i`: a string literal
// with its escapes, or a bare token up to the next "," "}" or "]".
size_t ValueEnd(const std::string& s, size_t i) {
  if (i < s.size() && s[i] == '"') {
    for (size_t j = i + 1; j < s.size(); ++j) {
      if (s[j] == '\\') {
        // Skips the escaped character so that an escaped quote does not end the string.
        ++j;
      } else if (s[j] == '"') {
        return j + 1;
      }
    }
    return s.size();
  }
  while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
  return i;
}

}  // namespace

std::string MaskPasswords(const std::string& reply) {
  std::string masked = reply;
  size_t at = 0;
  while ((at = masked.find(kPasswordKey, at)) != std::string::npos) {
    size_t i = SkipBlanks(masked, at + sizeof kPasswordKey - 1);
    at = i;
    // With no colon after the key it was a value, not a member name, and the search goes on from
    // there.
    if (i >= masked.size() || masked[i] != ':') continue;
    i = SkipBlanks(masked, i + 1);
    const size_t end = ValueEnd(masked, i);
    masked.replace(i, end - i, "\"******\"");
    // 8 is the length of the quoted asterisks, so the scan resumes after them; {"passWord": "ab"}
    // becomes {"passWord": "******"}.
    at = i + 8;
  }
  return masked;
}
