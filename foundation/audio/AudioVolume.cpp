#include "foundation/audio/AudioVolume.h"

#include "foundation/audio/MixerVolume.h"
#include "platform/audio/EndpointVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Vista and later use the endpoint volume.
constexpr int kEndpointMajorVersion = 6;
constexpr int kWindowsMajorVersion = 10;

int EndpointVolume(audio::Endpoint endpoint, int percent, const char* prefix) {
  std::optional<audio::EndpointLevel> level = audio::ReadEndpointLevel(endpoint);
  if (!level) {
    std::printf("Unable to get default device for role %d: %x\n", 0, 1U);
    return -1;
  }
  std::printf("the device has %d channels\n", level->channels);
  // The level range runs from silence up to the normal full level (0 dB), or
  // up to the level itself when the sound server amplifies beyond it.
  std::printf("%spfLevelMaxDB : %f \n", prefix, std::max(0.0, level->decibels));
  std::printf("%spfLevelMinDB : %f \n", prefix, -HUGE_VAL);
  std::printf("%sGetMasterVolumeLevel : %f \n", prefix, level->decibels);
  // A level above the normal full one (PulseAudio allows 150 % and more) is
  // full: the scalar and the percent stay within 0 to 1 and 0 to 100.
  const double scalar = std::clamp(level->scalar, 0.0, 1.0);
  std::printf("%sGetMasterVolumeLevelScalar : %f \n", prefix, scalar);
  int current = static_cast<int>(scalar * 100 + 0.5);
  if (static_cast<unsigned>(percent) > 100) return current;
  if (!audio::WriteEndpointLevel(endpoint, percent / 100.0)) return -1;
  return current;
}

}  // namespace

int WorkstationMajorVersion() { return kWindowsMajorVersion; }

int SpeakerEndpointVolume(int percent) { return EndpointVolume(audio::Endpoint::Render, percent, ""); }

int MicrophoneEndpointVolume(int percent) {
  std::printf("-------------------------------\n");
  return EndpointVolume(audio::Endpoint::Capture, percent, "Mic ");
}

int GetSpeakerVolume() {
  if (WorkstationMajorVersion() >= kEndpointMajorVersion) return SpeakerEndpointVolume(-1);
  if (!OpenSpeakerMixer()) return -1;
  return MixerPercentFromValue(GetSpeakerMixerValue(), SpeakerMixer().minimum, SpeakerMixer().maximum);
}

int GetMicrophoneVolume() {
  if (WorkstationMajorVersion() >= kEndpointMajorVersion) return MicrophoneEndpointVolume(-1);
  if (CountMicrophoneSources() == 0) return -1;
  double percent = GetMicrophoneMixerPercent();
  return percent < 0 ? -1 : static_cast<int>(percent);
}

void SetSpeakerVolume(int percent) {
  if (WorkstationMajorVersion() >= kEndpointMajorVersion) {
    SpeakerEndpointVolume(percent);
    return;
  }
  // Without a volume control there is nothing to write.
  if (!OpenSpeakerMixer()) return;
  SetSpeakerMixerValue(
      static_cast<int>(MixerValueFromPercent(percent, SpeakerMixer().minimum, SpeakerMixer().maximum)));
}
