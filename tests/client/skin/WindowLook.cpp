/*
 * Judges how a window looks from a screenshot and from its control tree. The pixel helpers walk a
 * rectangle clamped to the shot, count each colour to find the most frequent one, and compare
 * colours channel by channel against a threshold. Measure uses them to score a control against
 * what surrounds it and against its own face. ClippedControls limits the window to the part the
 * screen shows and hands that view to ClipWalker. ClipWalker recurses through the containers,
 * narrowing the clip at each level, and collects one line per cut-off control or text.
 */
#include "tests/client/skin/WindowLook.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "dui/UIlib.h"
#include "platform/text/TextCodec.h"

namespace look {
namespace {

// A single channel over the threshold is enough, and the test is strict: (100,100,100) against
// (161,100,100) differs, but against (160,160,160) it does not.
bool Differs(const QColor& a, const QColor& b, int threshold = kVisibleDifference) {
  return std::abs(a.red() - b.red()) > threshold || std::abs(a.green() - b.green()) > threshold ||
         std::abs(a.blue() - b.blue()) > threshold;
}

QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, RectWidth(rc), RectHeight(rc)); }

// The pixels of `area` that lie in the shot, without those of `hole`.
template <typename Visit>
void ForEachPixel(const QImage& shot, const QRect& area, const QRect& hole, Visit visit) {
  // Clamping to the shot lets callers pass areas that reach past the image edge, such as the
  // surround ring of a control at the border.
  QRect inside = area.intersected(shot.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      // A null hole, as passed by the callers that want the whole area, excludes nothing.
      if (!hole.isNull() && hole.contains(x, y)) continue;
      visit(x, y);
    }
  }
}

QColor MostFrequent(const QImage& shot, const QRect& area, const QRect& hole) {
  // Counts are keyed on the full QRgb value, alpha included. If the area is empty or lies wholly
  // outside the shot, counts stays empty and an invalid QColor is returned.
  std::map<QRgb, int> counts;
  ForEachPixel(shot, area, hole, [&](int x, int y) { ++counts[shot.pixel(x, y)]; });
  // On a tie, max_element keeps the first maximum it meets, so the colour with the lower QRgb
  // value wins.
  auto best =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return best == counts.end() ? QColor() : QColor::fromRgb(best->first);
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Without overlap the result is clamped to an empty rectangle rather than an inverted one:
  // {0,0,10,10} and {20,0,30,10} give left 20, right 10, and right is then raised to 20.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

std::string NameOf(CControlUI* control) {
  // An unnamed control is shown by its class in parentheses, so every finding still starts with
  // something readable.
  std::string name =
      control->GetName().IsEmpty() ? std::string("(") + Utf8(control->GetClass()) + ")" : Utf8(control->GetName());
  if (!control->GetText().IsEmpty()) name += " \"" + Utf8(control->GetText()) + "\"";
  return name;
}

// Walks the control tree with the rectangle that still shows of each
// container: a container paints its children clipped to its own rectangle.
class ClipWalker {
 public:
  ClipWalker(CPaintManagerUI& manager, const RECT& view) : m_manager(manager), m_view(view) {}

  void Visit(CControlUI* control, const RECT& clip) {
    if (control == nullptr || !control->IsVisible()) return;
    RECT rc = control->GetPos();
    if (RectWidth(rc) <= 0 || RectHeight(rc) <= 0) return;
    bool container = control->GetInterface(u"Container") != nullptr;
    bool native = CString(control->GetClass()) == CString(u"RichEditUI");
    auto* label = static_cast<CLabelUI*>(control->GetInterface(u"Label"));
    bool interactive = control->GetInterface(u"Button") != nullptr || control->GetInterface(u"Progress") != nullptr ||
                       control->GetInterface(u"ZProgress") != nullptr;
    // These controls must lie wholly inside their bounds. Unnamed plain boxes and labels are
    // judged only through their text and their children.
    bool whole = !control->GetName().IsEmpty() || !control->GetBkImage().IsEmpty() || interactive || native;
    // A box may reach past its container where its children do not (the
    // children are checked themselves), but never past the window.
    const RECT& bounds = container && !native ? m_view : clip;
    if (whole && !Contains(bounds, rc)) {
      findings.push_back(NameOf(control) + " at " + Describe(rc) + " is cut to " + Describe(bounds));
    }
    if (label != nullptr && !label->GetText().IsEmpty()) CheckText(label, clip);
    if (!container) return;
    auto* box = static_cast<CContainerUI*>(control->GetInterface(u"Container"));
    // Children are clipped to what still shows of this container, so a cut made by any ancestor
    // carries down the tree.
    RECT inner = Intersect(clip, rc);
    for (int i = 0; i < box->GetCount(); ++i) Visit(box->GetItemAt(i), inner);
  }

  std::vector<std::string> findings;

 private:
  // The text's own box, placed as the label places it, must fit the label's
  // room and show inside the clip.
  void CheckText(CLabelUI* label, const RECT& clip) {
    RECT rc = label->GetPos();
    RECT padding = label->GetTextPadding();
    // The room is the label's rectangle shrunk by its text padding.
    RECT room{rc.left + padding.left, rc.top + padding.top, rc.right - padding.right, rc.bottom - padding.bottom};
    QFontMetrics metrics(m_manager.GetFont(label->GetFont()));
    // Blanks at the end take room but show nothing.
    QString text = QString::fromUtf16(label->GetText().Str().data(), label->GetText().GetLength());
    while (text.endsWith(u' ')) text.chop(1);
    UINT style = label->GetTextStyle();
    int width = metrics.horizontalAdvance(text);
    // For single-line text the height is the tight ink box, not the font's line height.
    QRect glyphs = metrics.tightBoundingRect(text);
    int height = glyphs.height();
    if ((style & DT_WORDBREAK) != 0 && (style & DT_SINGLELINE) == 0) {
      // The 100000 height leaves the wrap unlimited vertically. Subtracting one leading drops the
      // gap after the last line.
      QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(1, RectWidth(room)), 100000), Qt::TextWordWrap, text);
      width = std::min(width, RectWidth(room));
      height = wrapped.height() - metrics.leading();
    }
    if (width > RectWidth(room) || height > RectHeight(room)) {
      findings.push_back(NameOf(label) + ": the text needs " + std::to_string(width) + " x " + std::to_string(height) +
                         ", its control gives " + std::to_string(RectWidth(room)) + " x " +
                         std::to_string(RectHeight(room)));
    }
    int left = room.left;
    // Room 100 wide and text 60 wide give left = room.left + 20. DT_RIGHT is checked later, so it
    // wins if both flags are set; the same holds for DT_BOTTOM over DT_VCENTER.
    if (style & DT_CENTER) left = room.left + (RectWidth(room) - width) / 2;
    if (style & DT_RIGHT) left = room.right - width;
    int top = room.top;
    if (style & DT_VCENTER) top = room.top + (RectHeight(room) - height) / 2;
    if (style & DT_BOTTOM) top = room.bottom - height;
    RECT shown{left, top, left + width, top + height};
    if (!Contains(clip, shown)) {
      findings.push_back(NameOf(label) + ": its text at " + Describe(shown) + " is cut to " + Describe(clip));
    }
  }

  CPaintManagerUI& m_manager;
  RECT m_view;  // the window's rectangle that the screen shows
};

}  // namespace

QColor SurroundColour(const QImage& shot, const RECT& rc, int ring) {
  // ToQRect maps RECT's exclusive right and bottom edges onto QRect's inclusive ones, so the hole
  // is exactly the control. With rc {10,10,20,20} and ring 3, the ring covers pixels 7 to 22 minus
  // pixels 10 to 19.
  QRect area = ToQRect(rc).adjusted(-ring, -ring, ring, ring);
  return MostFrequent(shot, area, ToQRect(rc));
}

QColor FaceColour(const QImage& shot, const RECT& rc) { return MostFrequent(shot, ToQRect(rc), QRect()); }

int CountDiffering(const QImage& shot, const RECT& rc, const QColor& reference) {
  int count = 0;
  ForEachPixel(shot, ToQRect(rc), QRect(), [&](int x, int y) {
    if (Differs(shot.pixelColor(x, y), reference)) ++count;
  });
  return count;
}

int CountChanged(const QImage& a, const QImage& b, const RECT& rc) {
  int count = 0;
  // Only pixels present in both shots are compared.
  ForEachPixel(a, ToQRect(rc).intersected(b.rect()), QRect(), [&](int x, int y) {
    if (Differs(a.pixelColor(x, y), b.pixelColor(x, y), kStateDifference)) ++count;
  });
  return count;
}

Contrast Measure(const QImage& shot, const RECT& rc) {
  Contrast contrast;
  contrast.againstSurround = CountDiffering(shot, rc, SurroundColour(shot, rc));
  // The face without its edge: a frame or round corners are not a text.
  RECT inner{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
  contrast.againstFace = CountDiffering(shot, inner, FaceColour(shot, inner));
  return contrast;
}

std::vector<std::string> ClippedControls(CPaintManagerUI& manager, const RECT& window, const RECT& screen) {
  RECT view = Intersect(window, screen);
  ClipWalker walker(manager, view);
  // The root starts with the visible view as its clip.
  walker.Visit(manager.GetRoot(), view);
  return walker.findings;
}

std::string Describe(const RECT& rc) {
  // {1,2,3,4} prints as "{1,2,3,4}": left, top, right, bottom.
  return "{" + std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom) + "}";
}

}  // namespace look
