#pragma once

// Conversions between our UTF-16 text and Qt's (both UTF-16: code units are
// copied unchanged).

#include <QString>

#include "platform/text/CString.h"

namespace webvane {

inline QString ToQString(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

inline QString ToQString(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }

inline CString FromQString(const QString& text) {
  return CString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

}  // namespace webvane
