#pragma once

// Everything the system's windows use of the toolkit.

#include "dui/controls/CButtonUI.h"
#include "dui/controls/CEditUI.h"
#include "dui/controls/CLabelUI.h"
#include "dui/controls/COptionUI.h"
#include "dui/controls/CProgressUI.h"
#include "dui/controls/CRichEditUI.h"
#include "dui/controls/CScrollBarUI.h"
#include "dui/controls/CSliderUI.h"
#include "dui/controls/CTextUI.h"
#include "dui/core/CContainerUI.h"
#include "dui/core/CControlUI.h"
#include "dui/core/CHorizontalLayoutUI.h"
#include "dui/core/CTabLayoutUI.h"
#include "dui/core/CVerticalLayoutUI.h"
#include "dui/core/UIDefs.h"
#include "dui/render/RenderEngine.h"
#include "dui/window/CPaintManagerUI.h"
#include "dui/window/CWindowWnd.h"
#include "dui/window/WindowImplBase.h"
#include "dui/window/WindowStyle.h"
