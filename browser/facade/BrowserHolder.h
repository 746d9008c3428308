#pragma once

// What one ICefBrower holds: its browser in the engine, none until BindWnd.
// Other threads use the browser (CallJSFunc), so it lives under a lock, and
// every use of it runs under that lock: the browser is taken out before it
// is destroyed, and a use either comes before that or finds no browser.

#include <mutex>

#include "browser/facade/EngineTable.h"

class BrowserHolder {
 public:
  // Runs use(engine, browser) under the lock when there is a browser, and
  // returns its result; else returns `none`.
  template <typename Result, typename Use>
  Result WithBrowser(Result none, Use&& use) const {
    std::lock_guard lock(m_lock);
    if (m_browser == nullptr) return none;
    return use(*m_engine, m_browser);
  }
  bool HasBrowser() const {
    std::lock_guard lock(m_lock);
    return m_browser != nullptr;
  }
  void Set(const WebvaneEngineTable* engine, WebvaneEngineBrowser* browser) {
    std::lock_guard lock(m_lock);
    m_engine = engine;
    m_browser = browser;
  }
  // Destroys the browser, if there is one. GUI thread.
  void Destroy() {
    WebvaneEngineBrowser* browser = nullptr;
    const WebvaneEngineTable* engine = nullptr;
    {
      std::lock_guard lock(m_lock);
      browser = m_browser;
      engine = m_engine;
      m_browser = nullptr;
    }
    if (browser != nullptr) engine->DestroyBrowser(browser);
  }

 private:
  mutable std::mutex m_lock;
  const WebvaneEngineTable* m_engine = nullptr;
  WebvaneEngineBrowser* m_browser = nullptr;
};
