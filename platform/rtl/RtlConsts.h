// Messages of the run-time and class library (lists, streams, files, ini files, the
// registry store, graphics, forms, OLE). The system's own texts live in its message table.
#pragma once

#include "Types.h"

namespace tarvex {

WideString SListIndexError();     // %d: the index
WideString SListCapacityError();  // %d: the capacity
WideString SListCountError();     // %d: the count
WideString SDuplicateString();
WideString SSortedListError();
WideString SReadError();
WideString SWriteError();
WideString SFCreateError();       // %s: the file name
WideString SFOpenError();         // %s: the file name
WideString SMemoryStreamError();
WideString SIniFileWriteError();  // %s: the file name
WideString SRegCreateFailed();    // %s: the key
WideString SRegSetDataFailed();   // %s: the value name
WideString SRegGetDataFailed();   // %s: the value name
WideString SInvalidRegType();     // %s: the value name
WideString SAssignError();        // %s, %s: the source and the target class
WideString SOutOfRange();         // %d, %d: the lowest and the highest value allowed

// Messages of the class library's graphics, forms and OLE container.
WideString SInvalidMetafile();
WideString SUnknownClipboardFormat();
WideString SScanLine();
WideString SOutOfResources();
WideString SCannotShowModal();
WideString SInvalidVerb();
WideString SInvalidStreamFormat();
WideString SInvalidLinkSource();
WideString SCannotBreakLink();
WideString SLinkProperties();
WideString SLinkedObject();       // %s: the object's user type name
WideString SPropDlgCaption();     // %s: the object's user type name

// Messages of the class library's printer object.
WideString SPrinting();
WideString SNotPrinting();
WideString SInvalidPrinter();
WideString SNoDefaultPrinter();
WideString SPrintFailed();
WideString SPrintNotFinished();
WideString SPrintWriteError();    // %s: the folder

// Messages of the class library's rich edit line list.
WideString sRichEditInsertError();
WideString sRichEditLoadFail();
WideString sRichEditSaveFail();

}  // namespace tarvex
