/*
 * Holds the one profile and the list of browser windows, all on the GUI thread. Profile() builds
 * the profile on its first call, from the folder SetCacheFolder gave, so that folder has to be set
 * first. TrackBrowserWindow keeps windows as guarded pointers. Shutdown deletes the windows that
 * still exist, then the profile, and then runs the deletions that are still pending.
 */
#include "browser/engine/BrowserEngine.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <algorithm>

#include "browser/bridge/BridgeScript.h"

namespace webvane {

namespace {

constexpr const char* kProfileName = "Webvane";
constexpr const char* kPageLanguage = "zh-CN";

QWebEngineProfile* CreateProfile(const QString& folder) {
  auto* profile = new QWebEngineProfile(QString::fromLatin1(kProfileName));
  profile->setPersistentStoragePath(folder);
  profile->setCachePath(folder);
  profile->setHttpAcceptLanguage(QString::fromLatin1(kPageLanguage));

  QWebEngineSettings* settings = profile->settings();
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  // Frames of the program's own pages reach each other (the page bridge
  // relays a frame's messages through the main frame).
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

  profile->scripts()->insert(PageBridgeScript());
  return profile;
}

}  // namespace

BrowserEngine& BrowserEngine::Instance() {
  static BrowserEngine engine;
  return engine;
}

QWebEngineProfile* BrowserEngine::Profile() {
  if (!m_profile) m_profile = CreateProfile(m_cacheFolder);
  return m_profile;
}

void BrowserEngine::SetCacheFolder(const QString& folder) { m_cacheFolder = folder; }

void BrowserEngine::TrackBrowserWindow(QWidget* window) {
  // Dropping dead entries on each add keeps the list from growing with windows that were already
  // closed.
  std::erase_if(m_windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
  m_windows.emplace_back(window);
}

void BrowserEngine::Shutdown() {
  // For a window that is already gone, data() is null and the delete does nothing.
  for (QPointer<QWidget>& window : m_windows) delete window.data();
  m_windows.clear();
  delete m_profile;
  m_profile = nullptr;
  // Runs pending deleteLater deletions now, so objects the windows or profile left behind are
  // freed before the caller goes on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace webvane
