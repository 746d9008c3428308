// Which source is the microphone, for the recording and for its volume
// alike: a private PulseAudio of this test alone, shaped as the PCs of a
// classroom are. The monitor of an output (what the speakers play) is never
// a microphone, whatever the server names as its default source.

#include "foundation/audio/AudioVolume.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "platform/audio/CaptureStream.h"
#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/PrivateSoundServer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// The first channel's percent of a source, as pactl prints it; -1 when missing.
int SourcePercent(const PrivateSoundServer& server, const std::string& source) {
  const std::string out = server.Pactl("get-source-volume " + source);
  const auto slash = out.find('/');
  const auto percent = out.find('%', slash);
  if (slash == std::string::npos || percent == std::string::npos) return -1;
  return std::stoi(out.substr(slash + 1, percent - slash - 1));
}

// The names of the sources that recording streams take from.
std::vector<std::string> RecordedSources(const PrivateSoundServer& server) {
  std::map<std::string, std::string> names;  // index -> name
  std::istringstream sources(server.Pactl("list short sources"));
  for (std::string index, name, rest; sources >> index >> name && std::getline(sources, rest);) names[index] = name;
  std::vector<std::string> recorded;
  std::istringstream outputs(server.Pactl("list short source-outputs"));
  // "<id> <source index> <client> <driver> <sample spec>"
  for (std::string id, source, rest; outputs >> id >> source && std::getline(outputs, rest);) {
    recorded.push_back(names[source]);
  }
  return recorded;
}

TEST(MicrophoneRule, TheRecordingAndItsVolumeUseTheSameMicrophone) {
  struct Case {
    const char* name;
    PrivateSoundServer::Microphone microphone;
    const char* defaultSource;  // set on the server, or none
    bool recordable;
  } const cases[] = {
      {"a microphone, the default source", PrivateSoundServer::Microphone::Null, nullptr, true},
      {"a microphone, the speakers' monitor the default source", PrivateSoundServer::Microphone::Null,
       "private_sink.monitor", true},
      {"speakers only: the monitor is the only source", PrivateSoundServer::Microphone::None, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateSoundServer server(c.microphone);
    ASSERT_TRUE(server.Up());
    if (c.defaultSource) server.Pactl(std::string("set-default-source ") + c.defaultSource);
    server.Pactl("set-source-volume private_sink.monitor 70%");
    server.Pactl("set-source-volume private_mic 40%");

    EXPECT_EQ(audio::CountCaptureDevices(), c.recordable ? 1 : 0);
    EXPECT_EQ(GetMicrophoneVolume(), c.recordable ? 40 : -1);
    if (c.recordable) {
      MicrophoneEndpointVolume(25);
      EXPECT_EQ(SourcePercent(server, "private_mic"), 25) << "the microphone's level is set";
      EXPECT_EQ(SourcePercent(server, "private_sink.monitor"), 70) << "the monitor's level stays";
    }

    TempDir dir;
    ZWaveRecorder recorder;
    const bool started = recorder.Start(testing_support::PathText(dir / "answer.wav"));
    EXPECT_EQ(started, c.recordable) << text::Utf8FromCString(recorder.GetErrorText());
    if (!c.recordable) {
      EXPECT_EQ(recorder.GetErrorText(), CString(kNoCaptureDevice));
      EXPECT_EQ(RecordingStartFailureText(recorder.GetErrorText()),
                CString(u"没有检测到录音设备！请检查麦克风后重新录音。"));
    } else {
      // The null source delivers silence at the pace of time: the recording
      // takes it, where a monitor would take what the speakers play.
      EXPECT_TRUE(WaitFor([&] { return recorder.GetSampleBytes() > 4096; }, 10s));
      EXPECT_EQ(RecordedSources(server), std::vector<std::string>{"private_mic"});
    }
    recorder.Stop();
  }
}

}  // namespace
