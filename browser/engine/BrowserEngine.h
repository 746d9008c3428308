#pragma once

// The engine as the browser process holds it on the GUI thread: the one
// persistent profile (created on first use, once the application object
// exists) and the browser windows to close when the engine shuts down.
// GUI thread.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QWebEngineProfile;

namespace webvane {

class BrowserEngine {
 public:
  static BrowserEngine& Instance();

  // The profile every page uses: stored in the cache folder, Chinese as the
  // page language, the page bridge in every frame, media playing without a
  // user gesture.
  QWebEngineProfile* Profile();

  // The folder the profile keeps its data and cache in; set before the
  // first Profile().
  void SetCacheFolder(const QString& folder);

  // A view or popup window to delete at shutdown (if it still exists then).
  void TrackBrowserWindow(QWidget* window);

  // Deletes every browser window and then the profile, so that the engine
  // writes its profile out and lets its helper processes go.
  void Shutdown();

 private:
  BrowserEngine() = default;

  QString m_cacheFolder;
  QWebEngineProfile* m_profile = nullptr;
  std::vector<QPointer<QWidget>> m_windows;
};

}  // namespace webvane
