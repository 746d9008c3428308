#pragma once

// An animated GIF: the frames are drawn stretched into the control and
// advanced by the control's timer 1103 with each frame's own delay. Playing
// starts by itself (auto-play) when the picture is loaded or the control is
// shown; hiding stops it and rewinds to the first frame.

#include <QImage>

#include <vector>

#include "dui/core/CControlUI.h"

class ZGifControlUI : public CControlUI {
 public:
  static constexpr UINT kFrameTimerId = 1103;

  ZGifControlUI() = default;
  ~ZGifControlUI() override;

  const char16_t* GetClass() const override;
  void* GetInterface(const char16_t* name) override;
  void SetVisible(bool visible = true) override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(const char16_t* name, const char16_t* value) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  // A null or unchanged name does nothing; otherwise the animation stops,
  // the picture is released and the new file loads at the next init or paint.
  void SetBkImage(const char16_t* fileName);
  void SetAutoPlay(bool autoPlay) { m_bAutoPlay = autoPlay; }
  void SetAutoSize(bool autoSize) { m_bAutoSize = autoSize; }

  bool IsPlaying() const { return m_bPlaying; }
  std::size_t GetFrameCount() const { return m_frames.size(); }
  std::size_t GetCurrentFrame() const { return m_nFramePosition; }
  const std::vector<int>& GetFrameDelays() const { return m_delays; }

  void PlayGif();
  void StopGif();

 private:
  void LoadGif();
  void ReleaseGif();
  void ScheduleNextFrame();

  CString m_sFileName;
  std::vector<QImage> m_frames;
  std::vector<int> m_delays;  // hundredths of a second, as stored
  std::size_t m_nFramePosition = 0;
  bool m_bLoaded = false;
  bool m_bAutoPlay = true;
  bool m_bAutoSize = false;
  bool m_bPlaying = false;
};
