#include "client/webpage/PageMediaRequests.h"

#include "client/common/ClientMessages.h"
#include "client/common/MediaRequests.h"
#include "client/package/PackageName.h"
#include "client/record/JsonValueText.h"
#include "client/session/ZUser.h"
#include "client/webpage/PageReplies.h"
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

PageMediaRequests::PageMediaRequests(const PageReplies& replies, const WorkRecord& record)
    : m_replies(replies), m_record(record) {}

void PageMediaRequests::OnRequest(const CString& param) {
  TheLogFile().WriteLine(param);
  Json::Value request;
  if (!JsonParse(text::Utf8FromCString(param), request)) return;
  std::string callBack;
  std::string method;
  if (!MemberText(request, "callBack", callBack) || !MemberText(request, "method", method)) return;

  // A request refused here is answered as a failed playback or recording
  // is, so that the page goes on instead of waiting for its own time-out.
  auto refuse = [&](const CString& reason) {
    TheLogFile().WriteLine(u"410 拒绝的请求:" + reason);
    m_replies.CallPage(text::CStringFromUtf8(callBack), 0, reason);
  };
  if (method == "playaudio") {
    std::string audioPath;
    if (!MemberText(request, "audiopath", audioPath)) return refuse(u"没有指定要播放的音频");
    PlayAudioRequest play;
    play.audioPath = text::CStringFromUtf8(audioPath);
    play.callBack = text::CStringFromUtf8(callBack);
    play.packageFolder = TheUser().GetStudentDataFolder(m_record);
    // The main window opens the package folder joined with the page's path:
    // a path that would leave the package is refused.
    if (!IsNameInsidePackage(play.audioPath) || play.packageFolder.IsEmpty()) {
      TheLogFile().WriteLine(u"playaudio 拒绝的音频路径:" + play.audioPath);
      return refuse(u"音频路径无效，无法播放");
    }
    SendMessage(m_replies.MainWindow(), WM_PLAY_AUDIO, kPlayAudioTag, reinterpret_cast<LPARAM>(&play));
  } else if (method == "recordaudio") {
    std::int64_t timer = 0;
    if (!MemberInteger(request, "timer", timer) || timer < kMinRecordMs || timer > kMaxRecordMs) {
      return refuse(u"录音时长无效，无法录音");
    }
    std::string data;
    MemberText(request, "data", data);
    RecordAudioRequest record;
    record.durationMs = static_cast<int>(timer) + kRecordTailMs;
    record.callBack = text::CStringFromUtf8(callBack);
    record.data = text::CStringFromUtf8(data);
    SendMessage(m_replies.MainWindow(), WM_RECORD_START, kRecordAudioTag, reinterpret_cast<LPARAM>(&record));
  } else {
    refuse(u"不支持的媒体请求");
  }
}
