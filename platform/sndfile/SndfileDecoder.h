#pragma once

// The "device" decoder over libsndfile (WAV, FLAC, Ogg, MP3 ...).

#include "platform/audio/AudioDecoder.h"

namespace sndfile {

// On failure null, with libsndfile's error number in `error`.
std::unique_ptr<audio::AudioDecoder> OpenSndfileDecoder(const std::string& utf8Path, int* error);

}  // namespace sndfile
