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
  EXPECT_EQ(text.size() + 1, 40u);  // the byte count the host sees, zero included
}

TEST(PageMessageTest, TextKeepsUtf8RawAndEscapesOnlyWhatJsonMust) {
  EXPECT_EQ(PageMessageText(-1, QString::fromUtf8("中文 \u2028")),
            "{\"MessageParam\":\"中文 \u2028\",\"MessageType\":-1}");
  EXPECT_EQ(PageMessageText(2147483647, QStringLiteral("\"\\\n\t/")),
            R"({"MessageParam":"\"\\\n\t/","MessageType":2147483647})");
}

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
