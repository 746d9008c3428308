// The page's requests to play or record audio (page message type 410):
// checked here and handed to the main window, which plays or records and
// calls the page back when it ends.

#include "client/common/ClientMessages.h"
#include "client/common/MediaRequests.h"
#include "client/package/PackageName.h"
#include "client/record/JsonValueText.h"
#include "client/webpage/PageJson.h"
#include "client/session/ZUser.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"

#include <cstdint>
#include <string>

namespace {

// A recording lasts from half a second to twenty minutes; the main window
// records half a second longer than asked.
constexpr std::int64_t kMinRecordMs = 500;
constexpr std::int64_t kMaxRecordMs = 1200000;
constexpr int kRecordTailMs = 500;

constexpr WPARAM kPlayAudioTag = 2;
constexpr WPARAM kRecordAudioTag = 4;

}  // namespace

void ZWebPage::OnMediaRequest(const CString& param) {
  TheLogFile().WriteLine(param);
  Json::Value request;
  if (!JsonParse(text::Utf8FromUtf16(param.Str()), request)) return;
  std::string callBack;
  std::string method;
  if (!MemberText(request, "callBack", callBack) || !MemberText(request, "method", method)) return;

  if (method == "playaudio") {
    std::string audioPath;
    if (!MemberText(request, "audiopath", audioPath)) return;
    PlayAudioRequest play;
    play.audioPath = WideText(audioPath);
    play.callBack = WideText(callBack);
    play.packageFolder = TheUser().GetStudentDataFolder(m_workRecord);
    // The main window opens the package folder joined with the page's path:
    // a path that would leave the package is refused.
    if (!IsNameInsidePackage(play.audioPath) || play.packageFolder.IsEmpty()) {
      TheLogFile().WriteLine(u"playaudio 拒绝的音频路径:" + play.audioPath);
      return;
    }
    SendMessage(MainWindow(), WM_PLAY_AUDIO, kPlayAudioTag, reinterpret_cast<LPARAM>(&play));
  } else if (method == "recordaudio") {
    std::int64_t timer = 0;
    if (!MemberInteger(request, "timer", timer)) return;
    if (timer < kMinRecordMs || timer > kMaxRecordMs) return;
    std::string data;
    MemberText(request, "data", data);
    RecordAudioRequest record;
    record.durationMs = static_cast<int>(timer) + kRecordTailMs;
    record.callBack = WideText(callBack);
    record.data = WideText(data);
    SendMessage(MainWindow(), WM_RECORD_START, kRecordAudioTag, reinterpret_cast<LPARAM>(&record));
  }
}
