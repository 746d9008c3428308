#pragma once

// Capture from PulseAudio's microphone (PulseMicrophone.h) through the
// asynchronous API.
// The server sends fragments of about one buffer; they are kept in a staging
// area and copied into the queued buffers in order.

#include "platform/audio/CaptureStream.h"

#include <memory>

namespace pulse {

std::unique_ptr<audio::CaptureStream> OpenPulseCaptureStream(const audio::PcmFormat& format,
                                                             audio::CaptureFilledFn onFilled,
                                                             audio::CaptureLostFn onLost, int* error);

// Sources that are not monitors of a sink; 0 when there is no server.
int CountPulseCaptureSources();

}  // namespace pulse
