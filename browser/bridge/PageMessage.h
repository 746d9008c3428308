#pragma once

// The page message: what a page's PostMessage(type, text) becomes on its way
// to the host window, the checks its two values must pass, and how a window
// of the library reads one back.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace webvane {

// The host's tag in wParam of the WM_COPYDATA that carries a page message.
inline constexpr long kPageRequestTag = 1982;

// The message type when `value` is a number holding an integer of the int32
// range (the page script checks the same; the host does not rely on it).
std::optional<int> PageMessageType(const QJsonValue& value);

// {"MessageParam":"...","MessageType":N}: compact, keys in order, the text
// as raw UTF-8 with only JSON's own escapes.
std::string PageMessageText(int type, const QString& param);

struct PageMessage {
  int type = 0;       // 0 when missing or not an int
  std::string param;  // UTF-8; empty when missing or not a string
};

// The page message in `text`; none when `text` is not a JSON object. A
// member of the wrong type reads as missing.
std::optional<PageMessage> ParsePageMessage(std::string_view text);

}  // namespace webvane
