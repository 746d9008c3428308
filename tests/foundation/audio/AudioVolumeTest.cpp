// Volumes of the test PulseAudio's default sink and source, checked with pactl.

#include "foundation/audio/AudioVolume.h"
#include "foundation/audio/MixerVolume.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace testing_support;

namespace {

// The first channel's percent as pactl prints it, -1 when missing.
int PactlPercent(const std::string& what) {
  // pactl prints the first channel as "... / 55% / ...": the percent is the text between the first
  // '/' and the next '%'. stoi skips the leading spaces, so " 55" gives 55.
  std::string out =
      RunShell("pactl get-" + what + "-volume @DEFAULT_" + std::string(what == "sink" ? "SINK" : "SOURCE") + "@");
  auto slash = out.find('/');
  auto percent = out.find('%', slash);
  if (slash == std::string::npos || percent == std::string::npos) return -1;
  return std::stoi(out.substr(slash + 1, percent - slash - 1));
}

// Sets every channel of the default sink or source to the given percent.
void PactlSet(const std::string& what, int percent) {
  RunShell("pactl set-" + what + "-volume @DEFAULT_" + std::string(what == "sink" ? "SINK" : "SOURCE") + "@ " +
           std::to_string(percent) + "%");
}

}  // namespace

// Each endpoint function takes a new level and returns the level it found before any change.
TEST(AudioVolume, EndpointReadsAndSetsReturningTheLevelBefore) {
  struct Case {
    const char* name;
    std::string pactlName;
    int (*function)(int);
  };
  const Case cases[] = {{"speaker", "sink", SpeakerEndpointVolume}, {"microphone", "source", MicrophoneEndpointVolume}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PactlSet(c.pactlName, 55);
    // -1 reads only: the level stays 55.
    EXPECT_EQ(c.function(-1), 55);
    EXPECT_EQ(c.function(101), 55);  // above 100 only reads
    EXPECT_EQ(PactlPercent(c.pactlName), 55);
    EXPECT_EQ(c.function(30), 55);
    EXPECT_EQ(PactlPercent(c.pactlName), 30);
    // Setting 0 returns 30, the level before, and pactl then shows 0.
    EXPECT_EQ(c.function(0), 30);
    EXPECT_EQ(PactlPercent(c.pactlName), 0);
    EXPECT_EQ(c.function(100), 0);
    EXPECT_EQ(PactlPercent(c.pactlName), 100);
  }
}

// The sound server amplifies beyond the normal full level (150 %); the
// reading stays within 0-100, and the diagnostics never print a maximum
// below the level they print beside it.
TEST(AudioVolume, ALevelAboveFullReadsAsOneHundred) {
  struct Case {
    const char* name;
    std::string pactlName;
    int (*function)(int);
    const char* prefix;
  };
  const Case cases[] = {{"speaker", "sink", SpeakerEndpointVolume, ""},
                        {"microphone", "source", MicrophoneEndpointVolume, "Mic "}};
  // Parses the number after "label : " in the captured output; a missing label gives NaN, which
  // fails every comparison below.
  auto valueAfter = [](const std::string& out, const std::string& label) {
    const auto at = out.find(label + " : ");
    return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + label.size() + 3));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int percent : {150, 100, 40}) {
      PactlSet(c.pactlName, percent);
      testing::internal::CaptureStdout();
      const int read = c.function(-1);
      const std::string out = testing::internal::GetCapturedStdout();
      // 150 % reads as 100; levels at or below 100 read unchanged.
      EXPECT_EQ(read, std::min(percent, 100)) << percent;
      const double maximum = valueAfter(out, std::string(c.prefix) + "pfLevelMaxDB");
      const double level = valueAfter(out, std::string(c.prefix) + "GetMasterVolumeLevel");
      const double scalar = valueAfter(out, std::string(c.prefix) + "GetMasterVolumeLevelScalar");
      EXPECT_GE(maximum, level) << out;
      EXPECT_GE(maximum, 0.0) << out;
      EXPECT_LE(scalar, 1.0) << out;
      // Only above full level must the printed level be positive.
      if (percent > 100) {
        EXPECT_GT(level, 0.0) << out;
      }
    }
  }
}

TEST(AudioVolume, SwitchesUseTheEndpoints) {
  PactlSet("sink", 40);
  PactlSet("source", 70);
  EXPECT_EQ(GetSpeakerVolume(), 40);
  EXPECT_EQ(GetMicrophoneVolume(), 70);
  SetSpeakerVolume(65);
  EXPECT_EQ(PactlPercent("sink"), 65);
  EXPECT_EQ(GetSpeakerVolume(), 65);
  // Restores full levels for tests that run later.
  PactlSet("sink", 100);
  PactlSet("source", 100);
}

TEST(MixerVolume, PercentConversions) {
  struct Case {
    long value, minimum, maximum;
    int percent;
  };
  // Percent is (value - minimum) * 100 / (maximum - minimum): (30 - 10) / (50 - 10) gives 50. A
  // value below the minimum or an empty range gives -1.
  const Case reads[] = {{0, 0, 65536, 0}, {32768, 0, 65536, 50}, {65536, 0, 65536, 100},
                        {-5, 0, 100, -1}, {10, 10, 10, -1},  // empty range: no division
                        {30, 10, 50, 50}};
  for (const Case& c : reads) EXPECT_EQ(MixerPercentFromValue(c.value, c.minimum, c.maximum), c.percent) << c.value;
  const Case writes[] = {
      {0, 0, 65536, 0}, {32768, 0, 65536, 50}, {65536, 0, 65536, 100}, {30, 10, 50, 50}, {10, 10, 10, 40}};
  for (const Case& c : writes) EXPECT_EQ(MixerValueFromPercent(c.percent, c.minimum, c.maximum), c.value) << c.percent;
}

// The mixer path runs over ALSA's default mixer, which in the test
// environment is the PulseAudio plug-in: its controls are the default sink
// and source, so pactl shows the effect.
TEST(MixerVolume, SpeakerMixerOverTheDefaultMixer) {
  PactlSet("sink", 100);
  ASSERT_TRUE(OpenSpeakerMixer());
  EXPECT_EQ(SpeakerMixer().minimum, 0);
  EXPECT_GT(SpeakerMixer().maximum, 0);
  // The raw value for 50 % in the mixer's own range, which pactl must then show as 50.
  long half = MixerValueFromPercent(50, SpeakerMixer().minimum, SpeakerMixer().maximum);
  EXPECT_TRUE(SetSpeakerMixerValue(static_cast<int>(half)));
  EXPECT_EQ(GetSpeakerMixerValue(), half);
  EXPECT_EQ(PactlPercent("sink"), 50);
  EXPECT_EQ(GetSpeakerMixerChannelState(0), 0);
  EXPECT_EQ(GetSpeakerMixerChannelState(1), 0);
  // Values above the maximum or below zero are refused.
  EXPECT_FALSE(SetSpeakerMixerValue(static_cast<int>(SpeakerMixer().maximum + 1)));
  EXPECT_FALSE(SetSpeakerMixerValue(-1));
  PactlSet("sink", 100);
}

TEST(MixerVolume, MicrophoneMixer) {
  EXPECT_GE(CountMicrophoneSources(), 1);
  ASSERT_TRUE(SetMicrophoneVolume(25));
  EXPECT_EQ(PactlPercent("source"), 25);
  // The mixer percent is compared within half a percent, not for exact equality.
  EXPECT_NEAR(GetMicrophoneMixerPercent(), 25.0, 0.5);
  PactlSet("source", 100);
}
