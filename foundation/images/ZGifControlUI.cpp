/*
 * Shows an animated GIF: every frame is decoded on first init or paint, then a manager timer
 * advances the frame index, and each tick re-arms the timer with the next frame's delay.
 * SetBkImage stops playback and drops the frames, so the next LoadGif reads the new file. PlayGif
 * and StopGif switch the timer on and off, and SetVisible calls them. DoPaint stretches the
 * current frame over the control.
 */
#include "foundation/images/ZGifControlUI.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include "dui/render/SkinResources.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/images/GifDelays.h"
#include "platform/text/TextCodec.h"

// Removes this control's frame timer so the manager holds no timer for it once it is destroyed.
ZGifControlUI::~ZGifControlUI() {
  if (m_pManager != nullptr) m_pManager->KillTimer(this, kFrameTimerId);
}

const char16_t* ZGifControlUI::GetClass() const { return u"ZGifControlUI"; }

void* ZGifControlUI::GetInterface(const char16_t* name) {
  if (name != nullptr && CString(name) == CString(u"ZGifControlUI")) return this;
  return CControlUI::GetInterface(name);
}

void ZGifControlUI::SetBkImage(const char16_t* fileName) {
  if (fileName == nullptr || m_sFileName == CString(fileName)) return;
  m_sFileName = fileName;
  StopGif();
  ReleaseGif();
  Invalidate();
}

void ZGifControlUI::ReleaseGif() {
  m_frames.clear();
  m_delays.clear();
  m_bLoaded = false;
}

void ZGifControlUI::LoadGif() {
  if (m_bLoaded || m_sFileName.IsEmpty()) return;
  // Set before reading, so a file that cannot be read or yields no frames is not retried on every
  // paint; only ReleaseGif clears it.
  m_bLoaded = true;
  // The skin's folder first; the name as given when the skin is an archive
  // or the folder has no such file.
  auto& resources = SkinResources::Instance();
  std::optional<std::string> bytes;
  if (!resources.HasResourceZip()) bytes = resources.Read(m_sFileName);
  if (!bytes || bytes->empty()) bytes = ReadFileBytes(text::Utf8FromCString(NormaliseSeparators(m_sFileName)));
  if (!bytes || bytes->empty()) return;
  QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage frame;
  while (reader.read(&frame)) m_frames.push_back(frame);
  m_delays = ReadGifFrameDelays(*bytes);
  if (m_frames.empty()) return;
  if (m_bAutoSize) {
    SetFixedWidth(m_frames.front().width());
    SetFixedHeight(m_frames.front().height());
  }
  if (m_bAutoPlay) PlayGif();
}

void ZGifControlUI::PlayGif() {
  // Does nothing before frames are loaded or a manager is attached, and a second call while
  // playing arms no second timer.
  if (m_frames.empty() || m_bPlaying || m_pManager == nullptr) return;
  m_pManager->SetTimer(this, kFrameTimerId, static_cast<UINT>(GifFrameDelayMs(m_delays, m_nFramePosition)));
  m_bPlaying = true;
}

void ZGifControlUI::StopGif() {
  if (!m_bPlaying) return;
  if (m_pManager != nullptr) m_pManager->KillTimer(this, kFrameTimerId);
  // Rewinds so that playing again starts at the first frame, which the repaint then draws.
  m_nFramePosition = 0;
  Invalidate();
  m_bPlaying = false;
}

void ZGifControlUI::ScheduleNextFrame() {
  if (m_pManager == nullptr || m_frames.empty()) return;
  // Re-armed on every tick because each frame has its own delay: with three frames at position 2,
  // the index wraps to 0 and the timer waits frame 0's delay.
  m_pManager->KillTimer(this, kFrameTimerId);
  Invalidate();
  m_nFramePosition = (m_nFramePosition + 1) % m_frames.size();
  m_pManager->SetTimer(this, kFrameTimerId, static_cast<UINT>(GifFrameDelayMs(m_delays, m_nFramePosition)));
}

void ZGifControlUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  if (visible) {
    PlayGif();
  } else {
    StopGif();
  }
}

void ZGifControlUI::DoInit() { LoadGif(); }

void ZGifControlUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimerId) {
    ScheduleNextFrame();
    return;
  }
  CControlUI::DoEvent(event);
}

void ZGifControlUI::SetAttribute(const char16_t* name, const char16_t* value) {
  CString n(name);
  if (n == u"bkimage") {
    SetBkImage(value);
  } else if (n == u"autoplay") {
    SetAutoPlay(ParseBoolText(value));
  } else if (n == u"autosize") {
    SetAutoSize(ParseBoolText(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void ZGifControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT overlap;
  if (!IntersectRect(&overlap, rcPaint, m_rcItem)) return;
  // Loading here as well as in DoInit covers a file set after init, since SetBkImage only releases
  // the old frames.
  LoadGif();
  if (m_frames.empty()) return;
  hDC->save();
  hDC->setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The modulo keeps the index in range when the frames are reloaded with fewer frames and the
  // position was not rewound.
  hDC->drawImage(QRect(m_rcItem.left, m_rcItem.top, GetWidth(), GetHeight()),
                 m_frames[m_nFramePosition % m_frames.size()]);
  hDC->restore();
}
