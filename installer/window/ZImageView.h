#pragma once

// A slideshow control: frames read from the skin, shown in turn on a
// paint-manager timer, each stretched over the control. Before the first
// tick (or without frames) the control paints its plain background.

#include <QImage>

#include <vector>

#include "dui/core/CContainerUI.h"

namespace installer {

class ZImageView : public CContainerUI {
 public:
  ~ZImageView() override;
  const char16_t* GetClass() const override { return u"ZImageView"; }
  void* GetInterface(const char16_t* name) override;

  // Reads the named skin file as a new frame; the new number of frames, or
  // -1 when there are no bytes. Bytes that do not decode still add a frame,
  // which paints nothing.
  int AddImage(const CString& fileName);
  int FrameCount() const { return static_cast<int>(m_frames.size()); }
  int CurrentFrame() const { return m_currentFrame; }

  // Shows the first frame and starts the frame timer (again): one round of
  // all frames in 20 s. Nothing without frames.
  void StartAnimation();

  void DoEvent(TEventUI& event) override;
  void PaintBkImage(HDC hDC) override;

  static constexpr UINT kTimerId = 0x5A49;

 private:
  std::vector<QImage> m_frames;
  int m_currentFrame = -1;
  bool m_loop = false;
  int m_timerId = -1;
};

}  // namespace installer
