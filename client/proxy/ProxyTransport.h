#pragma once

// The four ways the API client sends a request to the invigilator machine.
// Each makes its own request object for the one call, so any thread may use
// them at the same time. An empty reply is returned as it is by the short
// calls and replaced by the request object's result text (in UTF-8) by the
// others.

#include "platform/text/CString.h"

#include <string>

namespace proxy_transport {

// GET over WinINet, then over WinHTTP when that did not give "Success".
// A WinINet failure that took 6 s or more sets the process-wide fallback
// flag, after which every such GET of the run goes straight to WinHTTP.
std::string GetWithFallback(const CString& url);

// POST over WinINet only.
std::string Post(const CString& url, const CString& headers, const std::string& body);

// GET over WinINet with `timeoutMs` as connect and receive time-out, one
// connect try and no proxy; a failure is logged.
std::string ShortGet(const CString& url, unsigned timeoutMs);

// POST like ShortGet with a 1000 ms time-out.
std::string ShortPost(const CString& url, const CString& headers, const std::string& body);

// The fallback flag (any thread).
bool IsWinHttpFallbackSet();

}  // namespace proxy_transport
