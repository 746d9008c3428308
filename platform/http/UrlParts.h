#pragma once

// Splitting an http or https URL into the pieces the HTTP objects keep
// (host, port, path with query), the way the Windows URL crackers did.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/HttpTransfer.h"

namespace http {

struct UrlParts {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // without brackets for an IPv6 literal
  std::uint16_t port = 0;
  std::string path;  // path and query, "/" when the URL has none
};

// Returns HttpFailure::None and fills `out`, or InvalidUrl /
// UnsupportedScheme. The URL is taken exactly as written: no blanks are
// removed and the scheme must be followed by "://".
HttpFailure SplitUrl(std::string_view url, UrlParts& out);

// True when `host` (as UrlParts keeps it) is an IPv4 or IPv6 address, which
// needs no name resolution.
bool IsAddressLiteral(std::string_view host);

// Splits a header block ("A: 1\r\nB: 2\r\n\r\n") into its lines. Line ends
// may be CRLF or LF; blank lines and lines without a colon are dropped, so no
// blank line can end the header early on the wire.
std::vector<std::string> SplitHeaderBlock(std::string_view block);

}  // namespace http
