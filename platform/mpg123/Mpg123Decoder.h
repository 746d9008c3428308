#pragma once

// The "library" decoder over libmpg123 (MPEG audio layers 1-3), decoding to
// 16-bit samples at the file's own rate and channel count.

#include "platform/audio/AudioDecoder.h"

namespace mpg123 {

// On failure null, with libmpg123's error code in `error`.
std::unique_ptr<audio::AudioDecoder> OpenMpg123Decoder(const std::string& utf8Path, int* error);

}  // namespace mpg123
