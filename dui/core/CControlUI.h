/*
 * Declares the state each control carries and the hooks subclasses override. Visibility is two
 * flags, the control's own and the one its container pushes down, and IsVisible needs both. Layout
 * reads the fixed, min, max, padding and float fields. Painting reads the colour, border and image
 * fields through the Paint hooks that DoPaint calls in turn. Parent and manager links are plain
 * pointers set by SetManager and are not owned.
 */
#pragma once

// The base of every control: a rectangle in its window, laid out by its
// container, painted with QPainter on the window's one widget, fed with
// events by the paint manager. Controls are created with new and owned by
// their container. GUI thread.

#include "dui/core/UIDefs.h"

class CPaintManagerUI;

// FINDCONTROLPROC is called on each candidate; the first non-null result ends the search and is
// returned.
class CControlUI;
using FINDCONTROLPROC = CControlUI* (*)(CControlUI* control, void* data);

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  // Controls are known by address to their container and manager, so they are not copied.
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  virtual CString GetName() const { return m_sName; }
  virtual void SetName(const CString& name) { m_sName = name; }
  virtual const char16_t* GetClass() const;
  // Returns this for the class's own interface name and otherwise asks the base class, so a lookup
  // by name walks up the chain.
  virtual void* GetInterface(const char16_t* name);
  virtual bool Activate();

  virtual CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  virtual CControlUI* GetParent() const { return m_pParent; }

  virtual CString GetText() const { return m_sText; }
  virtual void SetText(const CString& text);

  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD color);
  // The second and third background colours: with them the background is a
  // gradient from top to bottom (dui::BackgroundBands).
  DWORD GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(DWORD color);
  DWORD GetBkColor3() const { return m_dwBackColor3; }
  void SetBkColor3(DWORD color);
  const CString& GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const CString& image);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD color);
  DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
  void SetFocusBorderColor(DWORD color);
  int GetBorderSize() const { return m_nBorderSize; }
  void SetBorderSize(int size);
  SIZE GetBorderRound() const { return m_cxyBorderRound; }
  void SetBorderRound(SIZE round);

  // Round pictures: the background picture is drawn clipped to an ellipse
  // by controls that honour the flag.
  void SetEllipseDrawImage(bool ellipse) { m_bEllipseDrawImage = ellipse; }
  bool GetEllipseDrawImage() const { return m_bEllipseDrawImage; }

  virtual const RECT& GetPos() const { return m_rcItem; }
  virtual void SetPos(RECT rc, bool needInvalidate = true);
  int GetWidth() const { return RectWidth(m_rcItem); }
  int GetHeight() const { return RectHeight(m_rcItem); }
  int GetX() const { return m_rcItem.left; }
  int GetY() const { return m_rcItem.top; }
  virtual RECT GetPadding() const { return m_rcPadding; }
  virtual void SetPadding(RECT padding);
  virtual SIZE GetFixedXY() const { return m_cXY; }
  virtual void SetFixedXY(SIZE xy);
  virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const { return m_cxyMin.cx; }
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const { return m_cxyMax.cx; }
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const { return m_cxyMin.cy; }
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const { return m_cxyMax.cy; }
  virtual void SetMaxHeight(int cy);

  virtual CString GetToolTip() const { return m_sToolTip; }
  virtual void SetToolTip(const CString& tip) { m_sToolTip = tip; }
  const CString& GetUserData() const { return m_sUserData; }
  void SetUserData(const CString& data) { m_sUserData = data; }
  std::uintptr_t GetTag() const { return m_pTag; }
  void SetTag(std::uintptr_t tag) { m_pTag = tag; }

  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  virtual void SetVisible(bool visible = true);
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enable = true);
  virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool enable = true) { m_bMouseEnabled = enable; }
  virtual bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();
  virtual bool IsFloat() const { return m_bFloat; }
  virtual void SetFloat(bool isFloat = true);

  virtual CControlUI* FindControl(FINDCONTROLPROC proc, void* data, UINT flags);

  // Invalidate only repaints; NeedUpdate also marks this control for relayout and tells the
  // manager; NeedParentUpdate does the same for the parent.
  void Invalidate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  void NeedUpdate();
  void NeedParentUpdate();

  // Called by SetManager when init is set and a parent exists; it only calls DoInit.
  void Init();
  virtual void DoInit() {}

  // Non-virtual entry point; to change the handling, override DoEvent.
  void Event(TEventUI& event) { DoEvent(event); }
  virtual void DoEvent(TEventUI& event);

  virtual void SetAttribute(const char16_t* name, const char16_t* value);

  // The size this control wants; 0 along an axis means "flexible".
  virtual SIZE EstimateSize(SIZE available);

  virtual void DoPaint(HDC hDC, const RECT& rcPaint);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);

  // Draws an image attribute string over this control; false when it names
  // nothing readable.
  bool DrawImage(HDC hDC, const CString& image);

 protected:
  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CString m_sName;
  CString m_sText;
  CString m_sToolTip;
  CString m_sUserData;
  std::uintptr_t m_pTag = 0;
  RECT m_rcItem;
  RECT m_rcPadding;
  // The part of the control being painted in the current DoPaint.
  RECT m_rcPaint;
  // Read by the container for floating children.
  SIZE m_cXY;
  SIZE m_cxyFixed;
  SIZE m_cxyMin;
  // Default maximum of 9999 on each axis; the setters accept any non-negative value.
  SIZE m_cxyMax{9999, 9999};
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  // Starts true; NeedUpdate sets it and SetPos clears it.
  bool m_bUpdateNeeded = true;
  bool m_bEllipseDrawImage = false;
  // All colours start at 0; ParseColorText also gives 0 for text it cannot read.
  DWORD m_dwBackColor = 0;
  DWORD m_dwBackColor2 = 0;
  DWORD m_dwBackColor3 = 0;
  DWORD m_dwBorderColor = 0;
  // 0 means none: PaintBorder then falls back to the plain border colour.
  DWORD m_dwFocusBorderColor = 0;
  int m_nBorderSize = 0;
  // Full corner width and height; DoPaint halves them into radii.
  SIZE m_cxyBorderRound;
  CString m_sBkImage;
};

// Attribute values.
DWORD ParseColorText(const char16_t* value);
bool ParseBoolText(const char16_t* value);
