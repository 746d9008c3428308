#pragma once

// Master volume of PulseAudio's default sink (render) and of the microphone
// (capture, PulseMicrophone.h); the scalar 1 is PA_VOLUME_NORM.

#include "platform/audio/EndpointVolume.h"

namespace pulse {

std::optional<audio::EndpointLevel> ReadPulseEndpointLevel(audio::Endpoint endpoint);
bool WritePulseEndpointLevel(audio::Endpoint endpoint, double scalar);

}  // namespace pulse
