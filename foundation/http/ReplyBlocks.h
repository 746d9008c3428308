#pragma once

// How the WinINet-style HTTP objects (ZHttpObj, the updater's CHttpConnect)
// collect a reply body: read in 4096-byte blocks, each block appended only up
// to its first zero byte.

#include <cstddef>
#include <string>

inline constexpr std::size_t kReplyReadBlock = 4096;

std::string TextUpToZeroPerBlock(const std::string& body);
