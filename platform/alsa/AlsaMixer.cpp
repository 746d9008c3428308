/*
 * Puts ALSA's simple mixer behind audio::Mixer. OpenAlsaMixer lists the devices ("default", then
 * one "hw:N" per card), then opens, attaches, registers and loads one of them. The constructor
 * picks the speaker element and the microphone elements once. Each call then returns nothing,
 * false or 0 when its element is absent or ALSA reports an error.
 */
#include "platform/alsa/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <string>
#include <vector>

namespace alsa {

namespace {

// Names of the speakers' element, in order of preference.
const char* const kSpeakerElements[] = {"Master", "Speaker", "PCM"};

// For example, "Front Mic" and "Capture" qualify, but only if the element also has a capture
// volume.
bool IsMicrophoneElement(snd_mixer_elem_t* element) {
  if (!snd_mixer_selem_has_capture_volume(element)) return false;
  std::string name = snd_mixer_selem_get_name(element);
  return name.find("Mic") != std::string::npos || name == "Capture";
}

class AlsaMixer : public audio::Mixer {
 public:
  explicit AlsaMixer(snd_mixer_t* mixer) : m_mixer(mixer) { FindElements(); }
  ~AlsaMixer() override { snd_mixer_close(m_mixer); }

  std::optional<audio::MixerRange> SpeakerVolumeRange() override {
    if (!m_speaker) return std::nullopt;
    audio::MixerRange range;
    if (snd_mixer_selem_get_playback_volume_range(m_speaker, &range.minimum, &range.maximum) < 0) {
      return std::nullopt;
    }
    return range;
  }

  // Any non-mono element counts as two channels, even one with more.
  int SpeakerChannelCount() override {
    if (!m_speaker) return 0;
    return snd_mixer_selem_is_playback_mono(m_speaker) ? 1 : 2;
  }

  std::optional<long> SpeakerVolume(audio::MixerChannel channel) override {
    if (!m_speaker) return std::nullopt;
    long value = 0;
    if (snd_mixer_selem_get_playback_volume(m_speaker, ToAlsa(m_speaker, channel), &value) < 0) {
      return std::nullopt;
    }
    return value;
  }

  bool SetSpeakerVolume(long left, long right) override {
    if (!m_speaker) return false;
    if (snd_mixer_selem_is_playback_mono(m_speaker)) {
      return snd_mixer_selem_set_playback_volume(m_speaker, SND_MIXER_SCHN_MONO, left) >= 0;
    }
    return snd_mixer_selem_set_playback_volume(m_speaker, SND_MIXER_SCHN_FRONT_LEFT, left) >= 0 &&
           snd_mixer_selem_set_playback_volume(m_speaker, SND_MIXER_SCHN_FRONT_RIGHT, right) >= 0;
  }

  // Only the front-left switch is read; a switch value of 0 means off, reported as muted.
  std::optional<bool> SpeakerMuted() override {
    if (!m_speaker || !snd_mixer_selem_has_playback_switch(m_speaker)) return std::nullopt;
    int on = 0;
    if (snd_mixer_selem_get_playback_switch(m_speaker, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) {
      return std::nullopt;
    }
    return on == 0;
  }

  int CountMicrophones() override { return static_cast<int>(m_microphones.size()); }

  std::optional<audio::MixerRange> MicrophoneRange() override {
    if (m_microphones.empty()) return std::nullopt;
    audio::MixerRange range;
    if (snd_mixer_selem_get_capture_volume_range(m_microphones.front(), &range.minimum, &range.maximum) < 0) {
      return std::nullopt;
    }
    return range;
  }

  std::optional<long> MicrophoneVolume() override {
    if (m_microphones.empty()) return std::nullopt;
    long value = 0;
    // Only front-left is read, while SetMicrophoneVolume writes every channel.
    if (snd_mixer_selem_get_capture_volume(m_microphones.front(), SND_MIXER_SCHN_FRONT_LEFT, &value) < 0) {
      return std::nullopt;
    }
    return value;
  }

  bool SetMicrophoneVolume(long value) override {
    if (m_microphones.empty()) return false;
    return snd_mixer_selem_set_capture_volume_all(m_microphones.front(), value) >= 0;
  }

 private:
  // A mono element ignores the requested side.
  static snd_mixer_selem_channel_id_t ToAlsa(snd_mixer_elem_t* element, audio::MixerChannel channel) {
    if (snd_mixer_selem_is_playback_mono(element)) return SND_MIXER_SCHN_MONO;
    return channel == audio::MixerChannel::Left ? SND_MIXER_SCHN_FRONT_LEFT : SND_MIXER_SCHN_FRONT_RIGHT;
  }

  // The inner loop stops once m_speaker is set, so a name earlier in kSpeakerElements wins over
  // element order. A card listing "PCM" before "Master" still gets "Master".
  void FindElements() {
    for (const char* name : kSpeakerElements) {
      for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e && !m_speaker; e = snd_mixer_elem_next(e)) {
        if (snd_mixer_selem_has_playback_volume(e) && std::string(snd_mixer_selem_get_name(e)) == name) {
          m_speaker = e;
        }
      }
    }
    // All matching elements are kept, in mixer order, and only the first is read and set.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e)) {
      if (IsMicrophoneElement(e)) m_microphones.push_back(e);
    }
  }

  // Owned and closed in the destructor; the element pointers are only valid while this handle
  // stays open.
  snd_mixer_t* m_mixer;
  snd_mixer_elem_t* m_speaker = nullptr;
  std::vector<snd_mixer_elem_t*> m_microphones;
};

std::vector<std::string> MixerDeviceNames() {
  // "default" is always id 0, so the count is at least 1 even with no cards.
  std::vector<std::string> names{"default"};
  // snd_card_next steps from -1 to each card index and gives -1 after the last one. Two cards
  // yield {"default", "hw:0", "hw:1"}.
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) names.push_back("hw:" + std::to_string(card));
  return names;
}

}  // namespace

// Enumerates again on each call.
int CountAlsaMixers() { return static_cast<int>(MixerDeviceNames().size()); }

std::unique_ptr<audio::Mixer> OpenAlsaMixer(int id) {
  std::vector<std::string> names = MixerDeviceNames();
  if (id < 0 || id >= static_cast<int>(names.size())) return nullptr;
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return nullptr;
  // The steps short-circuit in order, and any failure closes the handle before returning null.
  if (snd_mixer_attach(mixer, names[static_cast<std::size_t>(id)].c_str()) < 0 ||
      snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
    snd_mixer_close(mixer);
    return nullptr;
  }
  return std::make_unique<AlsaMixer>(mixer);
}

}  // namespace alsa
