/*
 * Reads a file's version record through the platform resource reader and turns the chosen version
 * string into dotted text.
 */
#include "foundation/util/VersionText.h"

#include "foundation/util/TextConversion.h"
#include "platform/resource/VersionRecord.h"

CString GetVersionResourceText(CString path, bool fileVersion) {
  auto record = resource::ReadVersionRecord(Utf8FromWString(path.Str()));
  // A record whose language and code page are both zero counts as having no version record.
  if (!record || (record->language == 0 && record->codePage == 0)) return CString();
  CString value(WStringFromUtf8(fileVersion ? record->fileVersion : record->productVersion));
  value.Replace(u',', u'.');
  value.Replace(u' ', u'0');
  return value;
}

CString GetFileVersionText(CString path) { return GetVersionResourceText(path, true); }
