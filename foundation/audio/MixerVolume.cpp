/*
 * Reads and writes mixer volume controls. OpenSpeakerMixer fills the process-wide `g_speaker`,
 * which SetSpeakerMixerValue checks and SpeakerMixer exposes; every other call opens its own Mixer
 * object and drops it on return. The percent conversions are shared with the volume code.
 */
#include "foundation/audio/MixerVolume.h"

#include "platform/audio/Mixer.h"

#include <cstdio>

namespace {

constexpr int kSpeakerMixerId = 0;
constexpr double kMicrophoneStartPercent = 10;

SpeakerMixerState g_speaker;

}  // namespace

const SpeakerMixerState& SpeakerMixer() { return g_speaker; }

// Rounds to the nearest percent: with a range of 0 to 65535, a value of 32768 gives 50.0008 + 0.5,
// so 50. A negative value, such as the -1 of a failed read, gives -1.
int MixerPercentFromValue(long value, long minimum, long maximum) {
  if (value < 0 || maximum <= minimum) return -1;
  return static_cast<int>(static_cast<double>(value - minimum) * 100 / static_cast<double>(maximum - minimum) + 0.5);
}

// Truncates: 50 % of 0 to 65535 gives 32767. The product is formed in long long so a wide range
// cannot overflow; `percent` is not limited here.
long MixerValueFromPercent(int percent, long minimum, long maximum) {
  return minimum + static_cast<long>(static_cast<long long>(percent) * (maximum - minimum) / 100);
}

// `g_speaker` changes only when the range and the mute switch both read; a failure leaves any
// earlier state, including `ready`, in place.
bool OpenSpeakerMixer() {
  std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(kSpeakerMixerId);
  if (!mixer) return false;
  std::optional<audio::MixerRange> range = mixer->SpeakerVolumeRange();
  if (!range) return false;
  std::optional<bool> muted = mixer->SpeakerMuted();
  if (!muted) return false;
  g_speaker.channels = mixer->SpeakerChannelCount();
  g_speaker.minimum = range->minimum;
  g_speaker.maximum = range->maximum;
  g_speaker.hasMute = true;
  g_speaker.ready = true;
  return true;
}

int GetSpeakerMixerValue() {
  std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(kSpeakerMixerId);
  if (!mixer) return -1;
  std::optional<long> value = mixer->SpeakerVolume(audio::MixerChannel::Left);
  return value ? static_cast<int>(*value) : -1;
}

// An unreadable control reads as 0, meaning not muted or not at zero.
int GetSpeakerMixerChannelState(int which) {
  std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(kSpeakerMixerId);
  if (!mixer) return 0;
  if (which == 0) {
    std::optional<bool> muted = mixer->SpeakerMuted();
    return muted && *muted ? 1 : 0;
  }
  if (which != 1 && which != 2) return 0;
  std::optional<long> value = mixer->SpeakerVolume(which == 1 ? audio::MixerChannel::Left : audio::MixerChannel::Right);
  return value && *value == 0 ? 1 : 0;
}

bool SetSpeakerMixerValue(int value) {
  // OpenSpeakerMixer must have succeeded first, and the value must lie within the range it found.
  if (!g_speaker.ready || value < g_speaker.minimum || value > g_speaker.maximum) return false;
  bool leftWasZero = GetSpeakerMixerChannelState(1) != 0;
  bool rightWasZero = GetSpeakerMixerChannelState(2) != 0;
  long left = value;
  long right = value;
  // With the left channel at 0 and the right at 30, setting 50 leaves left at 0 and right at 50;
  // with both at 0, both become 50.
  if (leftWasZero != rightWasZero) {
    if (leftWasZero) left = 0;
    if (rightWasZero) right = 0;
  }
  std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(kSpeakerMixerId);
  return mixer && mixer->SetSpeakerVolume(left, right);
}

bool SetMicrophoneVolume(int percent) {
  bool anySet = false;
  for (int id = 0; id < audio::CountMixers(); ++id) {
    std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(id);
    if (!mixer) continue;
    std::optional<audio::MixerRange> range = mixer->MicrophoneRange();
    if (!range || !mixer->MicrophoneVolume()) continue;
    // Each mixer is scaled by its own range.
    if (mixer->SetMicrophoneVolume(MixerValueFromPercent(percent, range->minimum, range->maximum))) anySet = true;
  }
  return anySet;
}

int CountMicrophoneSources() {
  int count = 0;
  for (int id = 0; id < audio::CountMixers(); ++id) {
    if (std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(id)) count += mixer->CountMicrophones();
  }
  return count;
}

// Returns the first non-negative percent found over the mixers. A level below its minimum gives a
// negative percent; the search then goes on, but that value stays the result when no later mixer
// gives one, and GetMicrophoneVolume turns it into -1.
double GetMicrophoneMixerPercent() {
  double result = kMicrophoneStartPercent;
  for (int id = 0; id < audio::CountMixers(); ++id) {
    std::unique_ptr<audio::Mixer> mixer = audio::OpenMixer(id);
    if (!mixer) continue;
    std::optional<audio::MixerRange> range = mixer->MicrophoneRange();
    std::optional<long> value = mixer->MicrophoneVolume();
    if (!range || !value || range->maximum <= range->minimum) continue;
    result = static_cast<double>(*value - range->minimum) * 100 / static_cast<double>(range->maximum - range->minimum);
    std::printf("MicrPhone mxcdVolume.dwValue  is:%ld\n", *value);
    std::printf("MicrPhone (double)mxc.Bounds.lMaximum  is:%f\n", static_cast<double>(range->maximum));
    std::printf("MicrPhone (double)mxc.Bounds.lMinimum  is:%f\n", static_cast<double>(range->minimum));
    std::printf("MicrPhone (double)mxc.Bounds.dwMaximum is:%f\n", static_cast<double>(range->maximum));
    std::printf("MicrPhone (double)mxc.Bounds.dwMinimum  is:%f\n", static_cast<double>(range->minimum));
    if (result >= 0) return result;
  }
  return result;
}
