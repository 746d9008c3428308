/*
 * Builds the page bridge script from two Qt resources, the bridge's own source with WebChannel's
 * client library spliced in at a placeholder comment.
 */
#include "browser/bridge/BridgeScript.h"

#include <QFile>

namespace webvane {

namespace {

QString ReadResource(const QString& path) {
  QFile file(path);
  // A missing resource yields an empty string rather than an error.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QWebEngineScript PageBridgeScript() {
  QString source = ReadResource(QStringLiteral(":/webvane/PageBridge.js"));
  // Qt WebChannel ships its client library as a resource of its own.
  source.replace(QStringLiteral("/*QWEBCHANNEL_JS*/"), ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")));

  QWebEngineScript script;
  script.setName(QStringLiteral("webvane-page-bridge"));
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  // Subframes get the script as well.
  script.setRunsOnSubFrames(true);
  return script;
}

}  // namespace webvane
