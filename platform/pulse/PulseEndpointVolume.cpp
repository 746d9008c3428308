/*
 * Reads and writes the master volume of a PulseAudio endpoint, opening a fresh connection for each
 * call. Both entry points connect, take the main loop's lock and call QueryVolume. QueryVolume
 * picks the device (the default sink for render, FindMicrophone's choice for capture) and asks for
 * its info; the callback fills a VolumeQuery and wakes the caller blocked in
 * PulseConnection::Wait. Writing reuses the device name and channel count from that read, sets
 * every channel to one value and waits for the success callback. The scalar maps linearly onto the
 * volume, with 1.0 at PA_VOLUME_NORM.
 */
#include "platform/pulse/PulseEndpointVolume.h"

#include "platform/pulse/PulseConnection.h"
#include "platform/pulse/PulseMicrophone.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace pulse {

namespace {

// The server resolves this special name to its current default sink, so render needs no listing of
// sinks.
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";

// Shared between the caller and the callbacks: the callbacks fill it, and the caller reads it
// after Wait returns.
struct VolumeQuery {
  pa_threaded_mainloop* loop = nullptr;
  std::string device;  // the sink or source the query found
  bool found = false;
  // Zero-initialised, so channels stays 0 when no record arrives; QueryVolume treats that as
  // failure.
  pa_cvolume volume{};
};

// The sink and source info records both carry the volume.
template <typename DeviceInfo>
void OnDeviceInfo(pa_context*, const DeviceInfo* info, int eol, void* userdata) {
  auto* query = static_cast<VolumeQuery*>(userdata);
  // The library calls this once per record with eol 0, then once more with eol nonzero at the end
  // of the list or on error; only a real record sets the volume.
  if (info && eol == 0) {
    query->found = true;
    query->volume = info->volume;
  }
  // Signalling only on the final call wakes the waiter once, after every record has been handled.
  if (eol != 0) SignalLoop(query->loop);
}

// Used for the volume-setting operation, with the same VolumeQuery; found here means the server
// reported success.
void OnSuccess(pa_context*, int success, void* userdata) {
  auto* query = static_cast<VolumeQuery*>(userdata);
  query->found = success != 0;
  SignalLoop(query->loop);
}

// Reads the endpoint's volume: the default sink's, or the microphone's (the
// recorder's own rule; a monitor is no microphone). The caller holds the lock.
bool QueryVolume(PulseConnection& connection, audio::Endpoint endpoint, VolumeQuery& query) {
  query.loop = connection.Loop();
  if (endpoint == audio::Endpoint::Render) {
    query.device = kDefaultSink;
  } else {
    // Capture fails when the sources cannot be listed or when every source is a monitor.
    std::optional<std::string> microphone = FindMicrophone(connection);
    if (!microphone) return false;
    query.device = *microphone;
  }
  pa_operation* operation = endpoint == audio::Endpoint::Render
                                ? pa_context_get_sink_info_by_name(connection.Context(), query.device.c_str(),
                                                                   OnDeviceInfo<pa_sink_info>, &query)
                                : pa_context_get_source_info_by_name(connection.Context(), query.device.c_str(),
                                                                     OnDeviceInfo<pa_source_info>, &query);
  // All three must hold: the operation ended with the connection intact, a record arrived, and it
  // has at least one channel, which the write needs as its channel count.
  return connection.Wait(operation) && query.found && query.volume.channels > 0;
}

}  // namespace

// Locals are destroyed in reverse order, so the lock is released before the connection is torn
// down.
std::optional<audio::EndpointLevel> ReadPulseEndpointLevel(audio::Endpoint endpoint) {
  PulseConnection connection;
  if (connection.Connect("Lumova volume") != 0) return std::nullopt;
  PulseLock lock(connection.Loop());
  VolumeQuery query;
  if (!QueryVolume(connection, endpoint, query)) return std::nullopt;
  audio::EndpointLevel level;
  level.channels = query.volume.channels;
  // The loudest channel stands for the whole endpoint: with channels at 65536 and 32768, the
  // scalar is 65536 / 65536 = 1.0, and the decibels come from that same value.
  level.scalar = static_cast<double>(pa_cvolume_max(&query.volume)) / PA_VOLUME_NORM;
  level.decibels = pa_sw_volume_to_dB(pa_cvolume_max(&query.volume));
  return level;
}

// The read comes first to learn the device name and channel count; the new volume is applied with
// that channel count.
bool WritePulseEndpointLevel(audio::Endpoint endpoint, double scalar) {
  PulseConnection connection;
  if (connection.Connect("Lumova volume") != 0) return false;
  PulseLock lock(connection.Loop());
  VolumeQuery query;
  if (!QueryVolume(connection, endpoint, query)) return false;
  pa_cvolume volume;
  // Negative scalars become 0. For example, 0.5 gives lround(32768.0) = 32768.
  auto value = static_cast<pa_volume_t>(std::lround(std::max(0.0, scalar) * PA_VOLUME_NORM));
  // Every channel gets the same value, capped at PA_VOLUME_MAX.
  pa_cvolume_set(&volume, query.volume.channels, std::min<pa_volume_t>(value, PA_VOLUME_MAX));
  // Reset so the result reflects only this operation; otherwise the true left over from the read
  // would stand even if the callback never ran.
  query.found = false;
  pa_operation* operation =
      endpoint == audio::Endpoint::Render
          ? pa_context_set_sink_volume_by_name(connection.Context(), query.device.c_str(), &volume, OnSuccess, &query)
          : pa_context_set_source_volume_by_name(connection.Context(), query.device.c_str(), &volume, OnSuccess,
                                                 &query);
  return connection.Wait(operation) && query.found;
}

}  // namespace pulse
