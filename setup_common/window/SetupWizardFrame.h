#pragma once

// The main window of a setup program: a captionless wizard 560 pixels wide
// whose pages are the items of one tab layout. The frame does what the
// updater's, the installer's and the uninstaller's windows have in common:
// at creation it takes the popup style, holds the window at the size of the
// page shown, loads the program's skin archive, builds the program's control
// tree, registers its fonts and sets its icon; it refuses a maximise, drags
// by any point of its background but the controls that take the mouse,
// carries the drop shadow and switches pages; unless a program builds a root
// of its own, the root is the page tab with a floating close box. Each
// program adds its pages, what its buttons do and how it follows its
// engine's posted messages.
//
// A local object of the program's start-up; its window does not delete it.
// GUI thread.

#include <functional>
#include <utility>
#include <vector>

#include "dui/window/WindowImplBase.h"
#include "platform/text/CString.h"
#include "setup_common/window/CShadowWindow.h"

class CTabLayoutUI;

// One entry of a setup window's font table, in the face "微软雅黑".
struct SetupFont {
  int size = 0;
  bool bold = false;
  bool underline = false;
};

// What tells one setup program's wizard from another's.
struct SetupWizardLook {
  // The window class the program registers its window under.
  const char16_t* windowClass = nullptr;
  // The embedded skin archive (resource type "ZIPRES").
  int skinResourceId = 0;
  // The name of the tab layout that holds the pages.
  const char16_t* tabName = nullptr;
  // The font table, by index as the pages use it.
  std::vector<SetupFont> fonts;
  // The skin image of the drop shadow at creation.
  const char16_t* shadowImage = nullptr;
  // The distance of the floating close box from the right edge, for the
  // root the frame builds.
  int closeBoxMargin = 0;
  // True when a press on an edit's frame starts no drag (the edit keeps the
  // press); otherwise only buttons, options and texts keep it.
  bool editsKeepThePress = false;
};

// The font table the installer's and the updater's windows share, by index.
enum StandardWizardFont { kFont12 = 0, kFont14 = 1, kFont14Underlined = 2, kFont16 = 3, kFont18 = 4, kFont20 = 5 };

// The look the installer and the updater share: the skin archive 178, the
// fonts of StandardWizardFont and the shadow "shadow_bk1.png".
SetupWizardLook StandardWizardLook(const char16_t* windowClass, const char16_t* tabName, int closeBoxMargin);

class SetupWizardFrame : public WindowImplBase {
 public:
  static constexpr int kWidth = 560;
  // Every program's window is this high at creation, with its first page.
  static constexpr int kHeight = 400;
  static constexpr int kIconResourceId = 128;

  ~SetupWizardFrame() override;

  void OnFinalMessage(HWND) override {}
  // Runs the click action of the clicked control's name, if it has one.
  void Notify(TNotifyUI& msg) override;

  // Sets up the drop shadow with the look's image; once, after the window
  // exists.
  virtual void InitShadow();

  int GetResourceID() const { return m_look.skinResourceId; }
  Velnix::CShadowWindow& Shadow() { return m_shadow; }

 protected:
  explicit SetupWizardFrame(SetupWizardLook look);

  const char16_t* GetWindowClassName() const override { return m_look.windowClass; }
  // OnProgramMessage first, then creation, the refused maximise and the
  // paint manager.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // What the program does with a message before the frame: its engine's
  // posted messages, keys. True when the message is taken and goes no
  // further.
  virtual bool OnProgramMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
  LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Builds the window's control tree, with the pages in the tab layout of
  // CreatePageTab; called at creation once the skin archive is loaded. By
  // default the page tab with the floating close box "btnClose".
  virtual CControlUI* CreateRootLayout();
  // Adds the program's pages to `tab` (with AddPage), in their order.
  virtual void AddPages(CTabLayoutUI* tab) = 0;
  // What a click on the control named `name` does: one of the program's
  // buttons, set up in its constructor. The action runs on the GUI thread
  // while the window lives.
  void SetClickAction(const char16_t* name, std::function<void()> action) {
    m_clickActions.emplace_back(name, std::move(action));
  }

  // The tab layout for the pages, named look.tabName, on white, with the
  // program's pages.
  CTabLayoutUI* CreatePageTab();
  // Names `page` and adds it to `tab` as its next page.
  static void AddPage(CTabLayoutUI* tab, CControlUI* page, const char16_t* name);

  // The tab layout of the pages; null before creation.
  CTabLayoutUI* Pages();
  // Shows page `index`; nothing before creation.
  void SelectPage(int index);
  // The index of the page shown; -1 before creation.
  int CurrentPage();
  // Holds the window at the width and `height` (HoldSetupWindowSize).
  void HoldHeight(int height);
  // Takes the named skin image for the shadow when it loads.
  void SetShadowImage(const CString& imageName);
  // Whether the background drags the window.
  void SetDraggable(bool draggable);

 private:
  LRESULT OnCreateWindow();
  void RegisterFonts();

  SetupWizardLook m_look;
  Velnix::CShadowWindow m_shadow;
  std::vector<std::pair<CString, std::function<void()>>> m_clickActions;
};
