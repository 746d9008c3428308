#pragma once

// How libcurl's result codes map onto the failures of platform/http.

#include <curl/curl.h>

#include "platform/http/HttpTransfer.h"

namespace http {

HttpFailure FailureFromCurlCode(CURLcode code);

}  // namespace http
