/*
 * Lines are kept per control in a process-wide map keyed by the control's address. A post-paint
 * hook on the control's paint manager redraws them on every repaint, clipped to the painted area.
 * DrawLevelLine adds a line and installs the hook when it is missing; ClearLevelLines removes the
 * entry and the hook together.
 */
#include "foundation/images/LevelLine.h"

#include <QPainter>

#include <map>
#include <vector>

#include "dui/window/CPaintManagerUI.h"

namespace {

struct Overlay {
  std::vector<std::pair<int, int>> lines;  // x offset, percent
};

std::map<CControlUI*, Overlay>& Overlays() {
  static std::map<CControlUI*, Overlay> overlays;
  return overlays;
}

void PaintOverlay(CControlUI* control, HDC hDC, const RECT& rcPaint) {
  auto it = Overlays().find(control);
  // A hidden control draws nothing but keeps its lines.
  if (it == Overlays().end() || !control->IsVisible()) return;
  const RECT& rc = control->GetPos();
  hDC->save();
  hDC->setClipRect(QRect(rcPaint.left, rcPaint.top, RectWidth(rcPaint), RectHeight(rcPaint)), Qt::IntersectClip);
  for (const auto& [xOffset, percent] : it->second.lines) {
    LevelLineSegment segment = LevelLineFor(rc, xOffset, percent);
    // A percent of 0 gives an empty segment, which is skipped.
    if (segment.bottom > segment.top) {
      hDC->fillRect(QRect(segment.x, segment.top, 1, segment.bottom - segment.top), QColor(0, 255, 0));
    }
  }
  hDC->restore();
}

}  // namespace

LevelLineSegment LevelLineFor(const RECT& control, int xOffset, int percent) {
  double h = RectHeight(control);
  LevelLineSegment segment;
  segment.x = control.left + xOffset;
  // For example, with height 40 and percent 50, top is offset int(10) and bottom int(20 + 10) =
  // 30: a 20-pixel line centred at 20.
  segment.top = control.top + static_cast<int>(h * 0.5 * (100 - percent) / 100);
  segment.bottom = control.top + static_cast<int>(h * 0.5 + h * 0.5 * percent / 100);
  return segment;
}

void DrawLevelLine(CControlUI* control, int xOffset, int percent, HDC) {
  if (control == nullptr) return;
  CPaintManagerUI* manager = control->GetManager();
  if (manager == nullptr) return;
  // The subscript creates an empty entry on first use.
  auto& overlay = Overlays()[control];
  // A control that was destroyed lost its hook with it; whatever was kept
  // under this address belongs to that control, not to this one.
  if (!manager->HasPostPaint(control)) {
    overlay.lines.clear();
    manager->SetPostPaint(control, [control](HDC hDC, const RECT& rcPaint) { PaintOverlay(control, hDC, rcPaint); });
  }
  overlay.lines.emplace_back(xOffset, percent);
  // Invalidating makes the new line show at the next paint.
  control->Invalidate();
}

void ClearLevelLines(CControlUI* control) {
  auto it = Overlays().find(control);
  if (it == Overlays().end()) return;
  Overlays().erase(it);
  // The entry goes even when the control has no manager left.
  if (CPaintManagerUI* manager = control->GetManager()) manager->RemovePostPaint(control);
  control->Invalidate();
}

std::size_t LevelLineCount(CControlUI* control) {
  auto it = Overlays().find(control);
  return it == Overlays().end() ? 0 : it->second.lines.size();
}
