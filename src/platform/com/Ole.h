// Small services of the component model beside reference counting: class
// ids as wide text, the task allocator's free, the user's locale.
#pragma once

#include "platform/com/Com.h"

using LCID = DWORD;
using OLECHAR = wchar_t;

// Writes the class id as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with its
// terminating null into text; the characters written, the null counted, or 0
// (and nothing written) when capacity cannot hold all 39 of them.
int StringFromGUID2(REFGUID guid, OLECHAR* text, int capacity);

// Frees a block handed out by the layer's task allocator (arrays returned
// by interface calls, such as property page lists); null is allowed.
void CoTaskMemFree(void* block);

// The locale the user chose, as a locale id; en-US when the environment
// names none this layer knows.
LCID GetUserDefaultLCID();

// Shows the property pages of the objects in a modal frame owned by owner,
// at (x, y) of its client area, with caption; returns when the user closes
// it. The pages are named by class id; a page this layer does not offer is
// left out (E_INVALIDARG when none is left). Only one object is supported.
// Made by the transform engine (platform/dx/PropertyFrame.cpp), which knows
// the pages.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, const OLECHAR* caption, ULONG objectCount,
                               IUnknown** objects, ULONG pageCount, const CLSID* pages, LCID locale,
                               DWORD reserved, void* reservedPointer);
