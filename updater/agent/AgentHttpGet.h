#pragma once

// The agent service's GET: first in the WinINet manner (ZHttpObj), then, when
// that fails, in the WinHTTP manner (ZWinHttpRequest). A WinINet failure that
// took 6 seconds or more sends every later call of the process straight to
// WinHTTP. Called on the update engine's worker thread.

#include <string>

#include "platform/text/CString.h"

// The reply body as received (UTF-8 JSON), or, when the body is empty, the
// request's result text in UTF-8; "Token失效" (ANSI code page) when the reply
// says the token is invalid (ret 3, errcode 27 or 17).
std::string AgentHttpGet(const CString& url);

// True once a slow WinINet failure switched the process to WinHTTP.
bool WinHttpFallbackActive();
