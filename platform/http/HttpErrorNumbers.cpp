/*
 * Maps each HttpFailure to the Windows error number that WinINet or WinHTTP would report; only a
 * secure-channel failure differs between the two APIs.
 */
#include "platform/http/HttpErrorNumbers.h"

namespace http {

DWORD SystemErrorNumber(HttpFailure failure, HttpApi api) {
  switch (failure) {
    case HttpFailure::None: return 0;
    case HttpFailure::InvalidUrl: return kErrorInvalidUrl;
    case HttpFailure::UnsupportedScheme: return kErrorUnrecognizedScheme;
    case HttpFailure::NameNotResolved: return kErrorNameNotResolved;
    case HttpFailure::CannotConnect: return kErrorCannotConnect;
    case HttpFailure::Timeout: return kErrorTimeout;
    case HttpFailure::ConnectionAborted: return kErrorConnectionAborted;
    case HttpFailure::InvalidResponse: return kErrorInvalidServerResponse;
    case HttpFailure::RedirectFailed: return kErrorRedirectFailed;
    case HttpFailure::ReplyTooLarge: return kErrorNotEnoughMemory;
    case HttpFailure::SecureFailure:
      return api == HttpApi::WinInet ? kErrorWinInetSecurityChannel : kErrorWinHttpSecureFailure;
    case HttpFailure::Other: return kErrorInternal;
  }
  // Reached only for a value outside the named enumerators, such as one cast from an integer,
  // since the switch lists every one.
  return kErrorInternal;
}

}  // namespace http
