/*
 * Decodes skin bytes into premultiplied QImages and keeps them in order as frames. StartAnimation
 * resets to frame 0 and registers a paint-manager timer. Each tick that DoEvent sees advances the
 * frame and repaints, and wraps to 0 once looping is on. PaintBkImage stretches the current frame
 * over the control and falls back to the container's background while no frame is current.
 */
#include "installer/window/ZImageView.h"

#include <QPainter>

#include "dui/render/SkinResources.h"
#include "dui/window/CPaintManagerUI.h"

namespace installer {

ZImageView::~ZImageView() {
  // The timer belongs to the manager and is killed here, so no tick is sent for a destroyed
  // control.
  if (m_timerId >= 0 && m_pManager != nullptr) m_pManager->KillTimer(this, static_cast<UINT>(m_timerId));
}

void* ZImageView::GetInterface(const char16_t* name) {
  if (CString(name) == u"ZImageView") return this;
  return CContainerUI::GetInterface(name);
}

int ZImageView::AddImage(const CString& fileName) {
  std::optional<std::string> bytes = SkinResources::Instance().Read(fileName);
  // A failed read adds nothing, so the frame count grows only with images actually read.
  if (!bytes) return -1;
  QImage frame;
  frame.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
  // Premultiplied once, so that blending draws it right.
  if (!frame.isNull()) frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  m_frames.push_back(frame);
  return FrameCount();
}

void ZImageView::StartAnimation() {
  if (m_frames.empty() || m_pManager == nullptr) return;
  if (m_timerId >= 0) m_pManager->KillTimer(this, static_cast<UINT>(m_timerId));
  m_timerId = -1;
  m_currentFrame = 0;
  Invalidate();
  // For example, 4 frames give 5000 ms per frame. More than 20000 frames are clamped to a 1 ms
  // tick.
  const int interval = std::max(1, 20000 / FrameCount());
  // If SetTimer fails, m_timerId stays -1, so DoEvent ignores every tick and frame 0 stays shown.
  if (m_pManager->SetTimer(this, kTimerId, static_cast<UINT>(interval))) {
    m_loop = true;
    m_timerId = static_cast<int>(kTimerId);
  }
}

void ZImageView::DoEvent(TEventUI& event) {
  // Ticks of other timers, or ticks while hidden, leave the frame unchanged.
  if (event.Type != UIEVENT_TIMER || static_cast<int>(event.wParam) != m_timerId || !IsVisible()) return;
  if (m_currentFrame < FrameCount() - 1) {
    ++m_currentFrame;
  } else if (m_loop) {
    m_currentFrame = 0;
  }
  Invalidate();
}

void ZImageView::PaintBkImage(HDC hDC) {
  if (!IsVisible()) return;
  // A current frame that is null paints nothing instead of the background.
  if (m_currentFrame >= 0 && m_currentFrame < FrameCount()) {
    const QImage& frame = m_frames[static_cast<std::size_t>(m_currentFrame)];
    if (!frame.isNull()) {
      hDC->setRenderHint(QPainter::SmoothPixmapTransform);
      hDC->drawImage(QRect(m_rcItem.left, m_rcItem.top, GetWidth(), GetHeight()), frame);
    }
    return;
  }
  CContainerUI::PaintBkImage(hDC);
}

}  // namespace installer
