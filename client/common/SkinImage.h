#pragma once

// The client's skin pictures: the files under "skin/Images1/" beside the
// program, and the toolkit's image attribute text that draws part of one.

#include "platform/text/CString.h"

class CButtonUI;

// The program folder, "/skin/Images1/" and `relative`.
CString SkinImagePath(const CString& relative);

// "file='<file>' <rest>", for example rest "source='0,0,28,28'".
CString SkinImageAttribute(const CString& file, const char16_t* rest);

// The green picture buttons of the login window and the device test:
// "BtnBk.png" (`image`, a full path) holds one 100 x 32 frame each for the
// normal, hot, pushed and disabled states, top to bottom. White text; a
// disabled button's grey frame gets a darker text that stays readable.
void SetGreenButtonImages(CButtonUI* button, const CString& image);
