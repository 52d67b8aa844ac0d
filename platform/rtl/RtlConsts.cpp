/*
 * Supplies the library's message texts, each built from a literal on every call, so a message can
 * be fetched even during static initialization. Texts with %d or %s are returned as raw patterns:
 * nothing here fills them in. A changed text must therefore keep the number, order and kind of its
 * placeholders, or it no longer fits the arguments formatted into it.
 */
#include "RtlConsts.h"

namespace tarvex {

WideString SListIndexError() { return u"List index out of bounds (%d)"; }
WideString SListCapacityError() { return u"List capacity out of bounds (%d)"; }
WideString SListCountError() { return u"List count out of bounds (%d)"; }
WideString SDuplicateString() { return u"String list does not allow duplicates"; }
WideString SSortedListError() { return u"Operation not allowed on sorted string list"; }
WideString SReadError() { return u"Stream read error"; }
WideString SWriteError() { return u"Stream write error"; }
WideString SFCreateError() { return u"Cannot create file %s"; }
WideString SFOpenError() { return u"Cannot open file %s"; }
WideString SMemoryStreamError() { return u"Out of memory while expanding memory stream"; }
WideString SIniFileWriteError() { return u"Unable to write to %s"; }
WideString SRegCreateFailed() { return u"Failed to create key %s"; }
// The quotes in this and the next two patterns keep an empty value name visible, as in: Failed to
// set data for ''.
WideString SRegSetDataFailed() { return u"Failed to set data for '%s'"; }
WideString SRegGetDataFailed() { return u"Failed to get data for '%s'"; }
WideString SInvalidRegType() { return u"Invalid data type for '%s'"; }
// Both placeholders are %s, so swapping the arguments would still format but name the classes the
// wrong way round.
WideString SAssignError() { return u"Cannot assign a %s to a %s"; }
// With 1 and 10 this gives: Value must be between 1 and 10.
WideString SOutOfRange() { return u"Value must be between %d and %d"; }
WideString SInvalidMetafile() { return u"Metafile is not valid"; }
WideString SPrinting() { return u"Printing in progress"; }
WideString SNotPrinting() { return u"Printer is not currently printing"; }
WideString SInvalidPrinter() { return u"Printer selected is not valid"; }
WideString SNoDefaultPrinter() { return u"There is no default printer currently selected"; }
WideString SPrintFailed() { return u"The document could not be started on the printer"; }
WideString SPrintNotFinished() { return u"The document could not be finished on the printer"; }
// Takes the folder, while the two messages before it take no argument.
WideString SPrintWriteError() { return u"The printed document could not be written to the folder %s"; }
WideString SUnknownClipboardFormat() { return u"Unsupported clipboard format"; }
WideString SScanLine() { return u"Scan line index out of range"; }
WideString SOutOfResources() { return u"Out of system resources"; }
WideString SCannotShowModal() { return u"Cannot make a visible window modal"; }
WideString SInvalidVerb() { return u"Invalid object verb"; }
WideString SInvalidStreamFormat() { return u"Invalid stream format"; }
WideString SInvalidLinkSource() { return u"Cannot link to an invalid source"; }
WideString SCannotBreakLink() { return u"The link cannot be broken"; }
WideString SLinkProperties() { return u"Link Properties"; }
// Of the three link and property captions, this one and SPropDlgCaption are patterns;
// SLinkProperties is complete as it stands.
WideString SLinkedObject() { return u"Linked %s"; }
WideString SPropDlgCaption() { return u"%s Properties"; }

WideString sRichEditInsertError() { return u"RichEdit line insertion error"; }
WideString sRichEditLoadFail() { return u"Failed to Load Stream"; }
WideString sRichEditSaveFail() { return u"Failed to Save Stream"; }

}  // namespace tarvex
