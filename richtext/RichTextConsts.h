// The rich text control's part of the message table (cells/RyxConsts.h): the captions of its
// context menu. The BLOB viewer's menus share the load and save ones.
#pragma once

#include "../platform/rtl/Types.h"

namespace tarvex {

WideString SLoadFromFileMenuCaption();
WideString SSaveToFileMenuCaption();
WideString SUndoMenuCaption();
WideString SCutMenuCaption();
WideString SCopyMenuCaption();
WideString SPasteMenuCaption();
WideString SDeleteMenuCaption();
WideString SSelAllMenuCaption();
WideString SSuperscriptMenuCaption();
WideString SSubscriptMenuCaption();
WideString SInsertObjectMenuCaption();

}  // namespace tarvex
