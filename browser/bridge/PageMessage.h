#pragma once

// The page message: what a page's PostMessage(type, text) becomes on its way
// to the host window, and the checks its two values must pass.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <string>

namespace webvane {

// The host's tag in wParam of the WM_COPYDATA that carries a page message.
inline constexpr long kPageRequestTag = 1982;

// The message type when `value` is a number holding an integer of the int32
// range (the page script checks the same; the host does not rely on it).
std::optional<int> PageMessageType(const QJsonValue& value);

// {"MessageParam":"...","MessageType":N}: compact, keys in order, the text
// as raw UTF-8 with only JSON's own escapes.
std::string PageMessageText(int type, const QString& param);

}  // namespace webvane
