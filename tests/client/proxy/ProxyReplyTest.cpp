// The answer check, the query encoding and the password mask, on plain texts.

#include "client/proxy/ProxyReply.h"
#include "client/proxy/QueryValue.h"
#include "platform/text/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs a raw reply and its ReplyRules with the text CheckReply returns. From the rows:
// ret and errcode pass as any number or boolean, and as null under default rules, but a string or
// array fails. Under {true, true} data must be an object and a missing ret fails; under {true,
// false} data must be present but may be an array. The msg is returned, even a number as text, and
// even with nonzero ret or errcode. An empty reply and a non-JSON reply give two other fixed
// texts.
TEST(ProxyReplyTest, AnswerCheckTable) {
  struct Case {
    const char* reply;
    ReplyRules rules;
    const char16_t* result;
  } cases[] = {
      {R"({"ret":0,"errcode":0,"msg":"success","data":{}})", {true, true}, u"success"},
      {R"({"ret":0,"errcode":0,"msg":"SUCCESS","data":{}})", {true, true}, u"SUCCESS"},
      {R"({"ret":0,"errcode":5,"msg":"考号不存在","data":{}})", {true, true}, u"考号不存在"},
      {R"({"ret":1,"errcode":0,"msg":"success","data":{}})", {true, true}, u"success"},
      {R"({"ret":0.9,"errcode":false,"msg":"success","data":{}})", {true, true}, u"success"},
      {R"({"ret":null,"errcode":0,"msg":"success"})", {}, u"success"},
      {R"({"ret":"0","errcode":0,"msg":"success","data":{}})", {true, true}, u"监考机API服务应答数据格式错误"},
      {R"({"ret":0,"errcode":[0],"msg":"success"})", {}, u"监考机API服务应答数据格式错误"},
      {R"({"ret":0,"errcode":0,"msg":{"t":1}})", {}, u"监考机API服务应答数据格式错误"},
      {R"({"ret":0,"errcode":0,"msg":12})", {}, u"12"},
      {R"({"ret":0,"errcode":0,"msg":"success"})", {true, false}, u"监考机API服务应答数据格式错误"},
      {R"({"ret":0,"errcode":0,"msg":"success","data":[1]})", {true, true}, u"监考机API服务应答数据格式错误"},
      {R"({"ret":0,"errcode":0,"msg":"success","data":[1]})", {true, false}, u"success"},
      {R"({"ret":1,"errcode":7,"msg":"获取用户信息失败","data":null})", {true, true}, u"获取用户信息失败"},
      {R"({"errcode":0,"msg":"success","data":{}})", {true, true}, u"监考机API服务应答数据格式错误"},
      {R"([0,0,"success"])", {}, u"监考机API服务应答数据格式错误"},
      {"", {}, u"连接监考机API服务器失败"},
      {"Success", {}, u"对监考机API服务的网络请求产生错误"},
      {"<html>502</html>", {true, true}, u"对监考机API服务的网络请求产生错误"},
  };
  for (const Case& c : cases) {
    ProxyAnswer answer;
    EXPECT_EQ(CheckReply(c.reply, c.rules, answer), CString(c.result)) << c.reply;
  }
}

// Letters, digits, '-', '.', '_' and '~' pass unchanged; each other byte becomes %XX in upper-case
// hex of its UTF-8 form, so 中 gives three escapes and '%' itself becomes %25.
TEST(ProxyReplyTest, QueryValuesKeepUnreservedCharactersOnly) {
  EXPECT_EQ(QueryValue(u"20230101"), u"20230101");
  EXPECT_EQ(QueryValue(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"), u"3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  EXPECT_EQ(QueryValue(u"1.3.55.0_a~b"), u"1.3.55.0_a~b");
  EXPECT_EQ(QueryValue(u"a b"), u"a%20b");
  EXPECT_EQ(QueryValue(u"1&isFinish=401#x"), u"1%26isFinish%3D401%23x");
  EXPECT_EQ(QueryValue(u"../p/q\\r?"), u"..%2Fp%2Fq%5Cr%3F");
  EXPECT_EQ(QueryValue(u"中"), u"%E4%B8%AD");
  EXPECT_EQ(QueryValue(u"%"), u"%25");
  EXPECT_EQ(QueryValue(u""), u"");
}

// The value after each passWord key, quoted (with escapes) or a bare number, becomes a quoted
// mask, and the spacing around the colon is kept. A key with no value is left as it is, and an
// unterminated string is masked to the end.
TEST(ProxyReplyTest, PasswordsAreMasked) {
  EXPECT_EQ(MaskPasswords(R"({"data":{"passWord":"zx0101","realName":"a"}})"),
            R"({"data":{"passWord":"******","realName":"a"}})");
  EXPECT_EQ(MaskPasswords(R"({"passWord" :  "a\"b,c", "x":1})"), R"({"passWord" :  "******", "x":1})");
  EXPECT_EQ(MaskPasswords(R"({"passWord":123456})"), R"({"passWord":"******"})");
  EXPECT_EQ(MaskPasswords(R"({"passWord":"p1"},{"passWord":"p2"})"), R"({"passWord":"******"},{"passWord":"******"})");
  EXPECT_EQ(MaskPasswords(R"({"passWord")"), R"({"passWord")");
  EXPECT_EQ(MaskPasswords(R"({"passWord":"unterminated)"), R"({"passWord":"******")");
  EXPECT_EQ(MaskPasswords("no password here"), "no password here");
}

}  // namespace
