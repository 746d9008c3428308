#pragma once

// The mixer side of the volume code: the speakers' volume and mute controls
// of mixer 0, and the microphone capture volume of every mixer. Each call
// opens the mixers it needs and closes them again. The speaker mixer state is
// process-wide and meant for one thread (the UI thread).

// What OpenSpeakerMixer found.
struct SpeakerMixerState {
  bool ready = false;
  int channels = 0;
  long minimum = 0;
  long maximum = 0;
  bool hasMute = false;
};
const SpeakerMixerState& SpeakerMixer();

bool OpenSpeakerMixer();
// Raw value of the speakers' volume (first channel), -1 on failure.
int GetSpeakerMixerValue();
// Sets both channels, except that a channel at 0 stays at 0 unless both are.
bool SetSpeakerMixerValue(int value);
// 0: the mute switch (1 muted); 1: left channel at 0; 2: right channel at 0.
// Any failure gives 0.
int GetSpeakerMixerChannelState(int which);

// Sets the microphone of every mixer; true when at least one was set.
bool SetMicrophoneVolume(int percent);
int CountMicrophoneSources();
// The first readable microphone level in percent; 10 when none can be read.
double GetMicrophoneMixerPercent();

// Conversions between raw control values and percent. No division happens
// for an empty range: the percent of such a control is -1.
int MixerPercentFromValue(long value, long minimum, long maximum);
long MixerValueFromPercent(int percent, long minimum, long maximum);
