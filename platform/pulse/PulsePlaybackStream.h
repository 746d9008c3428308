#pragma once

// Output to PulseAudio's default sink through the simple (blocking) API, with
// a short target latency so that stopping and the played position stay close
// to what is heard.

#include "platform/audio/PlaybackStream.h"

#include <memory>

namespace pulse {

std::unique_ptr<audio::PlaybackStream> OpenPulsePlaybackStream(const audio::PcmFormat& format);

}  // namespace pulse
