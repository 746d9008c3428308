/*
 * Keeps one heap record behind a plain pointer: Get makes it on its first call and nothing frees
 * it, while Existing only reads the pointer.
 */
#include "browser/engine/CefStartupSettings.h"

namespace webvane {

namespace {
CefStartupSettings* g_settings = nullptr;
}  // namespace

CefStartupSettings& CefStartupSettings::Get() {
  if (!g_settings) g_settings = new CefStartupSettings;
  return *g_settings;
}

CefStartupSettings* CefStartupSettings::Existing() { return g_settings; }

}  // namespace webvane
