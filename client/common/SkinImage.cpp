#include "client/common/SkinImage.h"

#include "foundation/util/ModulePath.h"

CString SkinImagePath(const CString& relative) { return GetModuleDir() + u"/skin/Images1/" + relative; }

CString SkinImageAttribute(const CString& file, const char16_t* rest) {
  CString attribute;
  attribute.Format(u"file='%s' %s", file.GetString(), rest);
  return attribute;
}
