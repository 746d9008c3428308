#pragma once

// The master volume of the default output (render) and of the microphone
// that recordings use (capture; the monitor of an output is none), as a
// scalar from 0 to 1 where 1 is the device's normal full level.
// Callable from any thread; every call opens its own connection.

#include <optional>

namespace audio {

enum class Endpoint { Render, Capture };

// Number of channels and the current level; nothing when there is no sound
// server or no default device.
struct EndpointLevel {
  int channels = 0;
  double scalar = 0.0;
  double decibels = 0.0;  // the level as attenuation; 0 dB is the normal full level
};
std::optional<EndpointLevel> ReadEndpointLevel(Endpoint endpoint);

// Sets every channel to `scalar`. False when there is no server or device.
bool WriteEndpointLevel(Endpoint endpoint, double scalar);

}  // namespace audio
