#pragma once

// The script that gives every frame its window.PostMessage (PageBridge.js,
// with Qt WebChannel's client library for the main frame), and the name
// under which the host's end of the bridge is published on the channel.

#include <QWebEngineScript>

namespace webvane {

inline constexpr const char* kBridgeObjectName = "webvaneBridge";

// Injected at document creation into the main world of every frame.
QWebEngineScript PageBridgeScript();

}  // namespace webvane
