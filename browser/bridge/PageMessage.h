#pragma once

// The page message: what a page's PostMessage(type, text) becomes on its way
// to the host window, the checks its two values must pass, the request types
// the exam pages send, and how a host window reads one back. The bridge
// writes it, and every window that hosts pages (a popup of the library, the
// exam client's page host) reads it through this one codec.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace webvane {

// The host's tag in wParam of the WM_COPYDATA that carries a page message.
inline constexpr long kPageRequestTag = 1982;
// Nothing sends this tag, but a host window takes it as a page message too.
inline constexpr long kOtherPageRequestTag = 1981;

inline bool IsPageRequestTag(WPARAM tag) { return tag == kPageRequestTag || tag == kOtherPageRequestTag; }

// The request types of the exam pages, named as their host script
// (client/pages/student/js/host.js) names them.
namespace page_request {
inline constexpr int kWorkData = 12;
inline constexpr int kSubmit = 13;
inline constexpr int kProgress = 14;
inline constexpr int kKeepSubmission = 15;
inline constexpr int kSubmittedList = 203;
inline constexpr int kProxy = 400;
inline constexpr int kMedia = 410;
}  // namespace page_request

// The one request a page in a popup window makes: open its text (an address
// or a document) through the desktop. A popup is not the exam pages' host:
// there the number asks for this, not for the progress.
inline constexpr int kOpenThroughDesktop = 14;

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

// The page message in `text` (the text of a WM_COPYDATA tagged as a page
// request, up to its zero); none when `text` is not a JSON object. The
// bridge only ever writes an int32 type and a text; a member of another
// kind reads as missing, so a host never acts on a guess at what it meant.
std::optional<PageMessage> ParsePageMessage(std::string_view text);

}  // namespace webvane
