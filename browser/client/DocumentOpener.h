#pragma once

// "Open" of a page-supplied address or document through the desktop
// (xdg-open). Only web addresses (http, https) and documents that cannot run
// are handed over: a page must not be able to start a program, a script or a
// .desktop launcher on the student's machine.

#include <QString>

namespace webvane {

struct OpenTarget {
  enum class Kind { WebAddress, Document, Refused };
  Kind kind = Kind::Refused;
  QString argument;  // what xdg-open gets: the address, or the document's absolute path
  QString reason;    // why it was refused
};

// Decides what `target` is. A path may use '\' or '/' and must be absolute;
// a file: address counts as its path.
OpenTarget ClassifyOpenTarget(const QString& target);

// Opens the target through the shell's open with programs refused
// (platform/shell/OpenCommand.h): starts xdg-open through the host, or logs
// the refusal. True when xdg-open was started.
bool OpenWithDesktop(const QString& target);

}  // namespace webvane
