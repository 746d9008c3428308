#pragma once

// The proxy that the user's environment names for a URL. On this desktop the
// environment (http_proxy, https_proxy, all_proxy, no_proxy) stands in for the
// "preconfigured" and Internet Explorer proxy settings of Windows.

#include <string>
#include <string_view>

namespace http {

// The proxy for `url` ("host:port" or a proxy URL, as the variable holds it),
// or an empty text when the environment names none or no_proxy exempts the
// host. Reads the environment at each call.
std::string EnvironmentProxyFor(std::string_view url);

}  // namespace http
