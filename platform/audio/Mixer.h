#pragma once

// A sound card's mixer, reduced to what the volume code needs: the speakers'
// playback volume (per channel) and mute switch, and the microphone's capture
// volume. Values are the control's raw units within its range. A mixer is
// closed when its object goes away.

#include <memory>
#include <optional>

namespace audio {

struct MixerRange {
  long minimum = 0;
  long maximum = 0;
};

enum class MixerChannel { Left, Right };

class Mixer {
 public:
  virtual ~Mixer() = default;

  // The speakers' volume control; nothing when the mixer has none.
  virtual std::optional<MixerRange> SpeakerVolumeRange() = 0;
  virtual int SpeakerChannelCount() = 0;
  virtual std::optional<long> SpeakerVolume(MixerChannel channel) = 0;
  virtual bool SetSpeakerVolume(long left, long right) = 0;
  // Nothing when the speakers have no mute switch.
  virtual std::optional<bool> SpeakerMuted() = 0;

  // Microphone capture controls of this mixer; the first one is the one read and set.
  virtual int CountMicrophones() = 0;
  virtual std::optional<MixerRange> MicrophoneRange() = 0;
  virtual std::optional<long> MicrophoneVolume() = 0;
  virtual bool SetMicrophoneVolume(long value) = 0;
};

// Mixer ids run from 0 to CountMixers() - 1; mixer 0 is the default one.
int CountMixers();
// Null when the mixer cannot be opened.
std::unique_ptr<Mixer> OpenMixer(int id);

}  // namespace audio
