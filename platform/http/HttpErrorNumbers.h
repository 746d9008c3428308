#pragma once

// The system error numbers that WinINet and WinHTTP report, for the failures
// of an HTTP exchange. The system shows them inside its Chinese error texts,
// so they keep their Windows values.

#include "platform/http/HttpTransfer.h"
#include "platform/types.h"

namespace http {

enum class HttpApi { WinInet, WinHttp };

// ERROR_NOT_ENOUGH_MEMORY: what the objects report when a reply is too big to
// hold.
inline constexpr DWORD kErrorNotEnoughMemory = 8;
inline constexpr DWORD kErrorTimeout = 12002;
inline constexpr DWORD kErrorInternal = 12004;
inline constexpr DWORD kErrorInvalidUrl = 12005;
inline constexpr DWORD kErrorUnrecognizedScheme = 12006;
inline constexpr DWORD kErrorNameNotResolved = 12007;
inline constexpr DWORD kErrorCannotConnect = 12029;
inline constexpr DWORD kErrorConnectionAborted = 12030;
inline constexpr DWORD kErrorInvalidServerResponse = 12152;
inline constexpr DWORD kErrorRedirectFailed = 12156;
inline constexpr DWORD kErrorWinInetSecurityChannel = 12157;
inline constexpr DWORD kErrorWinHttpSecureFailure = 12175;

// 0 for HttpFailure::None.
DWORD SystemErrorNumber(HttpFailure failure, HttpApi api);

}  // namespace http
