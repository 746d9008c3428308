#pragma once

// The script text that calls a page function from the host.

#include <string_view>

#include "platform/text/CString.h"

namespace webvane {

// True for a plain name path: names of letters, digits, '_' and '$' (not
// starting with a digit) joined by single dots, such as "cb" or
// "app.exam.onReply". Anything else could carry script of its own.
bool IsCallbackName(std::u16string_view name);

// `func`(`n`, ' `text` ' ); with `text` escaped as the content of a string
// literal between apostrophes (the page function receives the text with one
// blank before and one after it), or, with `raw` not 0,
// `func`(`n`,  `text`  ); with `text` as a script expression (JSON written by
// the host itself).
CString BuildCallScript(const CString& func, int n, const CString& text, int raw);

}  // namespace webvane
