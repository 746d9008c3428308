// Capture from the test PulseAudio's pipe source.

#include "platform/audio/CaptureStream.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace testing_support;
using namespace std::chrono_literals;

// The null sink's monitor source shows up in the sound server's source list, yet
// CountCaptureDevices counts only one device, so monitors of outputs are left out of that count.
TEST(CaptureStream, MonitorsOfOutputsAreNoMicrophones) {
  std::string sources = RunShell("pactl list short sources");
  ASSERT_NE(sources.find("lumova_null.monitor"), std::string::npos);
  EXPECT_EQ(audio::CountCaptureDevices(), 1);
}

// With only two buffers queued and five buffers' worth of audio arriving,
// the rest waits for buffers to come back instead of being lost.
TEST(CaptureStream, FillsQueuedBuffersInOrderWithoutLosingAudio) {
  audio::PcmFormat format;
  // filled is shared between the capture callback and the waiting loop below, so both touch it
  // only while holding lock.
  std::mutex lock;
  std::vector<audio::CaptureBuffer*> filled;
  // error starts at -1 so the later check for 0 proves that OpenDefaultCaptureStream wrote it.
  int error = -1;
  auto stream = audio::OpenDefaultCaptureStream(
      format,
      [&](audio::CaptureBuffer* buffer) {
        std::lock_guard<std::mutex> guard(lock);
        filled.push_back(buffer);
      },
      {}, &error);
  ASSERT_TRUE(stream) << error;
  EXPECT_EQ(error, 0);

  std::vector<std::uint8_t> blocks[2] = {std::vector<std::uint8_t>(2048), std::vector<std::uint8_t>(2048)};
  // Each CaptureBuffer points at its own 2048-byte block with recorded at zero, and the blocks
  // must stay alive while the stream fills them.
  audio::CaptureBuffer buffers[2] = {{blocks[0].data(), 2048, 0}, {blocks[1].data(), 2048, 0}};
  ASSERT_EQ(stream->AddBuffer(&buffers[0]), 0);
  ASSERT_EQ(stream->AddBuffer(&buffers[1]), 0);
  ASSERT_EQ(stream->Start(), 0);

  // 5 × 1024 int16 samples make 10240 bytes, five full 2048-byte buffers. Each sample's value is
  // its index, so a dropped or reordered block changes received.
  std::vector<std::int16_t> samples(5 * 1024);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
  std::string sent = SampleBytes(samples);
  ASSERT_TRUE(FeedMicrophone(sent));

  std::string received;
  // Each round takes the oldest filled buffer in callback order, checks it is full, appends its
  // bytes and returns it with AddBuffer so capture can continue; 10s without a buffer fails the
  // test.
  while (received.size() < sent.size()) {
    audio::CaptureBuffer* next = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
          std::lock_guard<std::mutex> guard(lock);
          if (filled.empty()) return false;
          next = filled.front();
          filled.erase(filled.begin());
          return true;
        },
        10s))
        << received.size() << " bytes received";
    ASSERT_EQ(next->recorded, 2048u);
    received.append(reinterpret_cast<const char*>(next->data), next->recorded);
    ASSERT_EQ(stream->AddBuffer(next), 0);
  }
  EXPECT_EQ(received, sent);
}
