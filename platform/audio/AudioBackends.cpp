// The one place that picks the backend behind each audio interface.

#include "platform/alsa/AlsaMixer.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/CaptureStream.h"
#include "platform/audio/EndpointVolume.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3EncoderLibrary.h"
#include "platform/audio/PlaybackStream.h"
#include "platform/lame/LameEncoderLibrary.h"
#include "platform/mpg123/Mpg123Decoder.h"
#include "platform/pulse/PulseCaptureStream.h"
#include "platform/pulse/PulseEndpointVolume.h"
#include "platform/pulse/PulsePlaybackStream.h"
#include "platform/sndfile/SndfileDecoder.h"

namespace audio {

int CountCaptureDevices() { return pulse::CountPulseCaptureSources(); }

std::unique_ptr<CaptureStream> OpenDefaultCaptureStream(const PcmFormat& format, CaptureFilledFn onFilled,
                                                        int* error) {
  return pulse::OpenPulseCaptureStream(format, std::move(onFilled), error);
}

std::unique_ptr<PlaybackStream> OpenDefaultPlaybackStream(const PcmFormat& format) {
  return pulse::OpenPulsePlaybackStream(format);
}

std::unique_ptr<AudioDecoder> OpenDeviceDecoder(const std::string& utf8Path, int* error) {
  return sndfile::OpenSndfileDecoder(utf8Path, error);
}

std::unique_ptr<AudioDecoder> OpenLibraryDecoder(const std::string& utf8Path, int* error) {
  return mpg123::OpenMpg123Decoder(utf8Path, error);
}

std::optional<EndpointLevel> ReadEndpointLevel(Endpoint endpoint) {
  return pulse::ReadPulseEndpointLevel(endpoint);
}

bool WriteEndpointLevel(Endpoint endpoint, double scalar) {
  return pulse::WritePulseEndpointLevel(endpoint, scalar);
}

int CountMixers() { return alsa::CountAlsaMixers(); }

std::unique_ptr<Mixer> OpenMixer(int id) { return alsa::OpenAlsaMixer(id); }

bool LoadMp3EncoderLibrary(const char* libraryName, Mp3EncoderEntryPoints* entryPoints) {
  return lame::LoadLameEncoderLibrary(libraryName, entryPoints);
}

}  // namespace audio
