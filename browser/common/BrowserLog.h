#pragma once

// The library's own log lines (refused page requests and the like). They go
// to the host program's log, prefixed "Webvane ".

#include <QString>

namespace webvane {

// Control characters (a page may put line breaks into what gets logged)
// are written as '?', so that one entry stays one line. Any thread.
void LogLine(const QString& line);

}  // namespace webvane
