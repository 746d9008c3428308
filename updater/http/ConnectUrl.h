#pragma once

// How CHttpConnect reads a URL: everything up to and including the first
// "http://" is dropped (no other scheme is known); the host runs to the first
// "/", the object path is the rest.

#include <cstdint>
#include <string>

struct ConnectTarget {
  std::string host;  // without the port
  std::string path;  // from the first "/", empty when there is none
  std::uint16_t port = 80;
};

// With `takePort` a ":" in the host names the port (its decimal value; a
// text that is no number gives 0, the service's default); without it the
// whole host text is used on port 80.
ConnectTarget SplitConnectUrl(const std::string& url, bool takePort);

// The URL the transfer layer is given for the target, with its port.
std::string TransferUrlOf(const ConnectTarget& target);
