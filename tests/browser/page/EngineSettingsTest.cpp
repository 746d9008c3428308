/*
 * Checks the settings the engine applies to every page, using a real browser in a PageHost. The
 * first test checks that a page reports zh-CN as its language and can play audio without any user
 * gesture; it does this with a short tone that ToneWav builds as a WAV file and writes next to the
 * page. The second test checks that storage written by a page ends up in a localecache folder
 * under the test home's Documents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/browser/page/PageHost.h"
#include "tests/support/GuiTestApp.h"

namespace {

using testing_support::PageHost;

// Half a second of a 440 Hz tone, 8 kHz mono 16-bit PCM in a WAV file.
std::string ToneWav() {
  // 8000 samples a second for half a second gives 4000 samples; at two bytes each, that is 8000
  // data bytes.
  constexpr std::uint32_t kRate = 8000, kSamples = kRate / 2;
  std::string data;
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    // Scaling by 8000 keeps each sample well inside the signed 16-bit range.
    const auto sample = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
    // The low byte goes first, because WAV samples are stored little-endian.
    data += static_cast<char>(sample & 0xFF);
    data += static_cast<char>((sample >> 8) & 0xFF);
  }
  // Writes the lowest `bytes` bytes of `value`, least significant first; for example, le(16, 4)
  // gives the bytes 16, 0, 0, 0.
  auto le = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  // The header is the standard 44-byte PCM header. The RIFF size is 36 plus the data length, here
  // 8036; then come PCM format 1, one channel, the rate, 16000 bytes a second, 2 bytes per frame
  // and 16 bits.
  return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(kRate, 4) +
         le(kRate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(data.size(), 4) + data;
}

TEST(EngineSettingsTest, PagesSpeakChineseAndPlayAudioWithoutAGesture) {
  PageHost host;
  // The tone is written into the host's own folder, so the page can load it by the relative name
  // tone.wav.
  host.WriteOwnPage("tone.wav", ToneWav());
  ASSERT_TRUE(host.Load(host.WriteOwnPage("settings.html", R"(<html><body><script>
    PostMessage(800, navigator.language);
    var audio = new Audio('tone.wav');
    audio.play().then(function () { PostMessage(801, 'playing'); },
                      function (e) { PostMessage(801, 'refused ' + e.name); });
  </script></body></html>)")));
  // Message 801 is sent whether play() succeeds or fails, so this wait ends in either case, and
  // the text then tells which one happened.
  ASSERT_TRUE(host.WaitForText("\"MessageType\":801"));
  // Exactly two messages came, so nothing else was sent before or between them.
  ASSERT_EQ(host.Received().size(), 2u);
  EXPECT_EQ(host.Received()[0].Text(), R"({"MessageParam":"zh-CN","MessageType":800})");
  EXPECT_EQ(host.Received()[1].Text(), R"({"MessageParam":"playing","MessageType":801})");
}

TEST(EngineSettingsTest, TheProfileIsKeptInTheDocumentsFolder) {
  PageHost host;
  ASSERT_TRUE(host.Load(host.WriteOwnPage("store.html", R"(<html><body><script>
    localStorage.setItem('answer', '42');
    PostMessage(810, 'stored');
  </script></body></html>)")));
  ASSERT_TRUE(host.WaitForText("stored"));
  // BrowserTestHome is the private home that StartBrowserEngine set up, so the profile found here
  // cannot be one left over from the real user.
  const std::filesystem::path cache = testing_support::BrowserTestHome() / "Documents/localecache";
  ASSERT_TRUE(std::filesystem::is_directory(cache));
  // The folder is expected to exist and to hold content once the page has stored its item.
  EXPECT_FALSE(std::filesystem::is_empty(cache));
}

}  // namespace
