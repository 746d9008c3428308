/*
 * Maps libcurl's result codes onto the HttpFailure kinds of platform/http, so callers see one set
 * of failure categories; several related codes fold into one kind.
 */
#include "platform/curl/CurlFailure.h"

namespace http {

HttpFailure FailureFromCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpFailure::None;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpFailure::UnsupportedScheme;
    case CURLE_URL_MALFORMAT: return HttpFailure::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::NameNotResolved;
    case CURLE_COULDNT_CONNECT: return HttpFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Timeout;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    // Each of these four codes means the connection stopped delivering partway, so they share one
    // kind.
    case CURLE_PARTIAL_FILE: return HttpFailure::ConnectionAborted;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpFailure::SecureFailure;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING: return HttpFailure::InvalidResponse;
    case CURLE_TOO_MANY_REDIRECTS: return HttpFailure::RedirectFailed;
    // Any code not listed above is Other, CURLE_WRITE_ERROR and CURLE_ABORTED_BY_CALLBACK among
    // them.
    default: return HttpFailure::Other;
  }
}

}  // namespace http
