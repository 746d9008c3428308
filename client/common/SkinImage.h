#pragma once

// The client's skin pictures: the files under "skin/Images1/" beside the
// program, and the toolkit's image attribute text that draws part of one.

#include "platform/text/CString.h"

// The program folder, "/skin/Images1/" and `relative`.
CString SkinImagePath(const CString& relative);

// "file='<file>' <rest>", for example rest "source='0,0,28,28'".
CString SkinImageAttribute(const CString& file, const char16_t* rest);
