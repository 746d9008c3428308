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

#include <cstdio>
#include <cstring>

namespace audio {

int CountCaptureDevices() { return pulse::CountPulseCaptureSources(); }

std::unique_ptr<CaptureStream> OpenDefaultCaptureStream(const PcmFormat& format, CaptureFilledFn onFilled,
                                                        CaptureLostFn onLost, int* error) {
  return pulse::OpenPulseCaptureStream(format, std::move(onFilled), std::move(onLost), error);
}

std::unique_ptr<PlaybackStream> OpenDefaultPlaybackStream(const PcmFormat& format) {
  return pulse::OpenPulsePlaybackStream(format);
}

std::unique_ptr<AudioDecoder> OpenDeviceDecoder(const std::string& utf8Path, int* error) {
  return sndfile::OpenSndfileDecoder(utf8Path, error);
}

namespace {

// A RIFF WAVE file by its first twelve bytes. The MPEG engine would search
// such a file for frames (and may find some in the samples).
bool IsWaveFile(const std::string& utf8Path) {
  char head[12] = {};
  std::FILE* file = std::fopen(utf8Path.c_str(), "rb");
  if (file == nullptr) return false;
  const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
  std::fclose(file);
  return read && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

}  // namespace

std::unique_ptr<AudioDecoder> OpenLibraryDecoder(const std::string& utf8Path, int* error) {
  // WAV through the WAV engine, everything else as MPEG audio (which also
  // finds frames behind junk).
  if (IsWaveFile(utf8Path)) return sndfile::OpenSndfileDecoder(utf8Path, error);
  return mpg123::OpenMpg123Decoder(utf8Path, error);
}

std::optional<EndpointLevel> ReadEndpointLevel(Endpoint endpoint) { return pulse::ReadPulseEndpointLevel(endpoint); }

bool WriteEndpointLevel(Endpoint endpoint, double scalar) { return pulse::WritePulseEndpointLevel(endpoint, scalar); }

int CountMixers() { return alsa::CountAlsaMixers(); }

std::unique_ptr<Mixer> OpenMixer(int id) { return alsa::OpenAlsaMixer(id); }

bool LoadMp3EncoderLibrary(const char* libraryName, Mp3EncoderEntryPoints* entryPoints) {
  return lame::LoadLameEncoderLibrary(libraryName, entryPoints);
}

}  // namespace audio
