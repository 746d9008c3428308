/*
 * Builds and checks the installer's marker as a JSON object with InstallPath and projectname. A
 * check matches only when the text parses to an object and both strings equal the UTF-8 of the
 * given folder and project.
 */
#include "installer/registry/InstallMarker.h"

#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

std::string InstallMarkerText(const CString& installFolder, const CString& projectName) {
  Json::Value marker(Json::objectValue);
  marker["InstallPath"] = text::Utf8FromCString(installFolder);
  marker["projectname"] = text::Utf8FromCString(projectName);
  return JsonWriteStyled(marker);
}

bool IsInstallMarkerFor(const std::string& text, const CString& installFolder, const CString& projectName) {
  Json::Value marker;
  if (!JsonParse(text, marker) || !marker.isObject()) return false;
  return JsonString(marker, "InstallPath") == text::Utf8FromCString(installFolder) &&
         JsonString(marker, "projectname") == text::Utf8FromCString(projectName);
}
