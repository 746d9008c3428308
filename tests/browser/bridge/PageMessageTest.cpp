/*
 * Checks the JSON text sent to the host and the reading of page messages back. Output is compact,
 * with the key MessageParam before MessageType. UTF-8 is kept raw and only what JSON requires is
 * escaped. Reading rejects anything that is not a well-formed object, and the type must be a whole
 * number within int32.
 */
#include <gtest/gtest.h>

#include <QJsonValue>
#include <QString>

#include <cmath>
#include <limits>

#include "browser/bridge/PageMessage.h"

namespace {

using webvane::PageMessageText;
using webvane::PageMessageType;

TEST(PageMessageTest, TextIsCompactWithKeysInOrder) {
  const std::string text = PageMessageText(400, QStringLiteral("{}"));
  EXPECT_EQ(text, R"({"MessageParam":"{}","MessageType":400})");
  // The 39 characters plus the terminating zero come to 40 bytes.
  EXPECT_EQ(text.size() + 1, 40u);  // the byte count the host sees, zero included
}

TEST(PageMessageTest, TextKeepsUtf8RawAndEscapesOnlyWhatJsonMust) {
  EXPECT_EQ(PageMessageText(-1, QString::fromUtf8("中文 \u2028")),
            "{\"MessageParam\":\"中文 \u2028\",\"MessageType\":-1}");
  EXPECT_EQ(PageMessageText(2147483647, QStringLiteral("\"\\\n\t/")),
            R"({"MessageParam":"\"\\\n\t/","MessageType":2147483647})");
  // Control characters as JSON's \u escapes; DEL and the astral planes as they are.
  EXPECT_EQ(PageMessageText(1, QString::fromUtf8("\x01\x1f\x7f\b\f\r😀")),
            "{\"MessageParam\":\"\\u0001\\u001f\x7f\\b\\f\\r😀\",\"MessageType\":1}");
  // A zero inside the text stays inside it: the host reads up to the first zero.
  EXPECT_EQ(PageMessageText(2, QString(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b")),
            R"({"MessageParam":"a\u0000b","MessageType":2})");
}

// A well-formed object always parses, but a member of the wrong type reads as 0 or empty. Only
// whole numbers such as 14.0 give a type.
TEST(PageMessageTest, ReadingTakesMembersOfTheirTypeOnly) {
  using webvane::ParsePageMessage;
  const struct {
    std::string text;
    bool parsed;
    int type;
    std::string param;
  } cases[] = {
      {R"({"MessageParam":"/tmp/讲义.pdf","MessageType":14})", true, 14, "/tmp/讲义.pdf"},
      {R"({"MessageType":14.0,"MessageParam":"x"})", true, 14, "x"},
      {R"({"MessageType":"14","MessageParam":7})", true, 0, ""},
      {R"({"MessageType":1.5})", true, 0, ""},
      {R"({})", true, 0, ""},
      {R"([14,"x"])", false, 0, ""},
      {R"("text")", false, 0, ""},
      {R"({"MessageType":14)", false, 0, ""},
      {"", false, 0, ""},
      {std::string(100000, '['), false, 0, ""},
  };
  for (const auto& c : cases) {
    const std::optional<webvane::PageMessage> message = ParsePageMessage(c.text);
    // ASSERT stops this test on a mismatch, since the member checks below need a message. The
    // output is cut to 60 characters because of the long bracket case.
    ASSERT_EQ(message.has_value(), c.parsed) << c.text.substr(0, 60);
    if (!message) continue;
    EXPECT_EQ(message->type, c.type) << c.text;
    EXPECT_EQ(message->param, c.param) << c.text;
  }
}

// Both int32 bounds are accepted; one past either bound, fractions, NaN, strings, booleans and
// undefined give nullopt.
TEST(PageMessageTest, TypeMustBeAnInt32) {
  const struct {
    QJsonValue value;
    std::optional<int> type;
  } cases[] = {
      {QJsonValue(400), 400},
      {QJsonValue(0), 0},
      {QJsonValue(-2147483648.0), std::numeric_limits<int>::min()},
      {QJsonValue(2147483647.0), std::numeric_limits<int>::max()},
      {QJsonValue(2147483648.0), std::nullopt},
      {QJsonValue(-2147483649.0), std::nullopt},
      {QJsonValue(1.5), std::nullopt},
      {QJsonValue(std::nan("")), std::nullopt},
      {QJsonValue(QStringLiteral("400")), std::nullopt},
      {QJsonValue(true), std::nullopt},
      {QJsonValue(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PageMessageType(c.value), c.type) << c.value.toVariant().toString().toStdString();
  }
}

}  // namespace
