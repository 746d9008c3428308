#pragma once

// Output to PulseAudio's default sink on a private connection, with a short
// target latency so that stopping and the played position stay close to what
// is heard. Writes block only while the sink takes nothing more, and an
// abort from another thread ends such a wait at once.

#include "platform/audio/PlaybackStream.h"

#include <memory>

namespace pulse {

std::unique_ptr<audio::PlaybackStream> OpenPulsePlaybackStream(const audio::PcmFormat& format);

}  // namespace pulse
