// The rich text control: its window over the rich edit class, selection and text through
// messages, notifications, find and replace, and printing.
#include "RyxRichEdit.h"

#include "RichEditObjects.h"
#include <algorithm>
#include <cstring>

#include "../platform/ole/Ole.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Clipboard.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Printers.h"

namespace tarvex {

TRichEditVersion RichEditVersion = 3;
HMODULE RichEditModule = nullptr;
UINT CFEmbeddedObject = 0, CFLinkSource = 0, CFRtf = 0, CFRtfNoObjs = 0;
// Guards WM_PAINT for version 1 windows. All controls share it, so a paint that arrives while
// another is running is noticed even when it belongs to a different control.
bool RichEditPainting = false;

void InitConversionFormats();   // RichEditLines.cpp

// Runs its body once, on the first control constructed or the first SetRichEditVersion, whichever
// comes sooner. The flag is set before the work, so a nested call returns at once. The window
// classes and clipboard formats are registered here, before a window or a paste can need them.
void InitRichEdit() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterRichEditClasses();
    RichEditVersion = 3;
    SetRichEditLevel(3);
    CFEmbeddedObject = CF_EMBEDDEDOBJECT();
    CFLinkSource = CF_LINKSOURCE();
    CFRtf = RegisterClipboardFormat(CF_RTF_NAME);
    CFRtfNoObjs = RegisterClipboardFormat(CF_RTFNOOBJS_NAME);
    InitConversionFormats();
}

// Initialisation has to come first because it resets the level to 3 and would otherwise overwrite
// the choice made here. Values outside 1 to 3 are pulled to the nearest end, so 0 gives 1 and 5
// gives 3. The level is global: the version tests in all controls read it.
void SetRichEditVersion(TRichEditVersion Version) {
    InitRichEdit();
    RichEditVersion = std::clamp(Version, 1, 3);
    SetRichEditLevel(RichEditVersion);
}


// --- Construction and window ---------------------------------------------------------------------

TRyxCustomRichEdit::TRyxCustomRichEdit(TComponent* AOwner) : TCustomMemo(AOwner) {
    InitRichEdit();
    // Built before any window exists, because CreateWnd hands the raw pointer to the library. The
    // control owns the callback, so it has to outlive the window.
    FCallback = std::make_unique<TRichEditOleCallback>(this);
    FControlStyle.Exclude(csSetCaption);
    FSelAttributes = std::make_unique<TRyxTextAttributes>(this, atSelected);
    FDefAttributes = std::make_unique<TRyxTextAttributes>(this, atDefaultText);
    FWordAttributes = std::make_unique<TRyxTextAttributes>(this, atWord);
    FParagraph = std::make_unique<TRyxParaAttributes>(this);
    auto lines = std::make_unique<TRichEditStrings>(this);
    // FRichEditStrings is a second, typed pointer to the object FLines owns. Replacing FLines
    // without updating it would leave it dangling.
    FRichEditStrings = lines.get();
    FLines = std::move(lines);
    FScrollBars = ssBoth;
    SetTabStop(true);
    SetBounds(FLeft, FTop, 185, 89);
    FPopupMenu = std::make_unique<TPopupRichMenu>(nullptr);
    FPopupMenu->SetRichEdit(this);
    int dpi = 96;
    GetScreenMetrics(nullptr, nullptr, &dpi);
    FScreenLogPixels = dpi;
    FDefaultConverter = NewConversion;
    FOldParaAlignment = TParaAlignment(FAlignment);
    Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// Destroying sets the csDestroying state that DestroyWnd tests, so it has to precede
// DestroyHandle; in the other order the whole text would be streamed into FMemStream for a window
// that will not return. FLastFind merely borrows one of the two dialogs and is cleared first.
TRyxCustomRichEdit::~TRyxCustomRichEdit() {
    FLastFind = nullptr;
    // The window goes while the control is whole; its content is not kept.
    Destroying();
    DestroyHandle();
}

// In the VCL, GetHandle creates a missing window. Methods that must not force one into being, such
// as GetCanUndo, therefore test HandleAllocated before they call this.
LRESULT TRyxCustomRichEdit::Send(UINT Msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetHandle(), Msg, wParam, lParam);
}

// The base class fills in the parameters first, then the rich edit class replaces the edit class
// beneath them. The scroll bar bits are cleared and derived again: with ssBoth and word wrap on,
// just the vertical bar remains, since wrapped lines need no sideways scrolling.
void TRyxCustomRichEdit::CreateParams(TCreateParams& Params) {
    TCustomMemo::CreateParams(Params);
    CreateSubClass(Params, RichEditVersion == 1 ? RICHEDIT_CLASS10 : RICHEDIT_CLASS);
    // Without these class styles a change of size does not invalidate the entire client area,
    // which reduces flicker.
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
    // One class name per library level: each keeps the window procedure of its own class.
    Params.WinClassName = ClassNameOf(this) + (RichEditVersion == 1 ? u"10" : u"20");
    Params.Style &= ~DWORD(WS_HSCROLL | WS_VSCROLL);
    Params.Style |= ES_SAVESEL | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
    if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap) Params.Style |= WS_HSCROLL;
    if (!FHideScrollBars) Params.Style |= ES_DISABLENOSCROLL;
    if (FSelectionBar) Params.Style |= ES_SELECTIONBAR;
    if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
}

// The bounds are read before creation because the new window may come up with others. If they
// differ afterwards, the window is moved back to what the control had.
void TRyxCustomRichEdit::CreateWindowHandle(const TCreateParams& Params) {
    TRect bounds = GetBoundsRect();
    TCustomMemo::CreateWindowHandle(Params);
    if (HandleAllocated() && !(GetBoundsRect() == bounds))
        SetWindowPos(GetHandle(), nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// Changes the style bits of the live window, so the text need not pass through a stream as it does
// in RecreateWnd. With ssBoth, word wrap on leaves WS_VSCROLL alone; word wrap off adds WS_HSCROLL
// and ES_AUTOHSCROLL. Without a window nothing is done, as CreateParams reads the same fields
// later.
void TRyxCustomRichEdit::UpdateStyles() {
    if (!HandleAllocated()) return;
    DWORD s = DWORD(GetWindowLongPtr(GetHandle(), GWL_STYLE));
    DWORD n = s & ~DWORD(WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL);
    if (!FWordWrap) n |= ES_AUTOHSCROLL;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) n |= WS_VSCROLL;
    if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap) n |= WS_HSCROLL;
    if (n == s) return;
    SetWindowLongPtr(GetHandle(), GWL_STYLE, LONG_PTR(n));
    // Windows caches the frame, so new scroll bar styles show only after SWP_FRAMECHANGED; the
    // other flags keep position, size, order and activation as they were.
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the new window up in a fixed order: callback and interface, default format, events, limits,
// modes, and last the text DestroyWnd kept. The stream format and mode are remembered at the top
// because restoring design-time text switches them for a while.
void TRyxCustomRichEdit::CreateWnd() {
    TRichStreamFormat format = GetStreamFormat();
    TRichStreamModes mode = GetStreamMode();
    TCustomMemo::CreateWnd();   // the memo's window, with its font
    // The callback has to be in place before the kept text is streamed in, since the library asks
    // it for storage when the text contains objects.
    if (FAllowObjects) {
        Send(EM_SETOLECALLBACK, 0, LPARAM(FCallback.get()));
        Send(EM_GETOLEINTERFACE, 0, LPARAM(&FRichEditOle));
        UpdateHostNames();
    }
    FDefAttributes->Assign(GetFont());
    // Chinese systems: the font takes the system's character set.
    if (GetFont()->GetCharset() != GB2312_CHARSET) GetFont()->SetCharset(GB2312_CHARSET);
    // Link notifications are requested from version 2 on, the same levels at which URL detection
    // is switched on below.
    Send(EM_SETEVENTMASK, 0, LPARAM(0x002C0001 | (RichEditVersion >= 2 ? ENM_LINK : 0)));
    Send(EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(GetColor())));
    DoSetMaxLength(FMaxLength);
    SetWordSelection(FWordSelection);
    if (RichEditVersion >= 2) {
        Send(EM_AUTOURLDETECT, FAutoURLDetect ? 1 : 0);
        // The field takes the limit the library actually granted. This comes before
        // UpdateTextModes, which chooses single or multiple undo from FUndoLimit.
        FUndoLimit = int(Send(EM_SETUNDOLIMIT, WPARAM(FUndoLimit)));
        // EM_SETTEXTMODE is refused once the control holds text, so the mode is set here, ahead of
        // loading the kept stream.
        UpdateTextModes(FPlainText);
        SetLangOptions(FLangOptions);
    }
    // The first byte of the stream is the flag written by DestroyWnd: 1 means the rest was saved
    // at design time as plain text and must be read the same way, 0 means it is in the current
    // stream format.
    if (FMemStream) {
        FMemStream->SetPosition(0);
        uint8_t design = 0;
        FMemStream->Read(&design, 1);
        if (design) {
            SetStreamFormat(sfPlainText);
            SetStreamMode({});
        }
        // Ownership moves to a local, so FMemStream is already empty while the text loads and the
        // memory is freed at the end of the block, even after an exception.
        std::unique_ptr<TMemoryStream> kept = std::move(FMemStream);
        FRichEditStrings->LoadFromStream(kept.get());
        SetStreamFormat(format);
        SetStreamMode(mode);
    }
    // Dispatch does not use the message's font: it answers by giving FDefAttributes the control's
    // own font again, here after the text is in.
    if (RichEditVersion == 1) Send(WM_SETFONT, 0, 0);
    SetModified(FModifiedSaved);   // streaming the text in cleared it
}

// Keeps the content when the window goes but the control stays, as in RecreateWnd; CreateWnd reads
// it back. Saving has to precede the base call, whose WM_DESTROY closes the objects and drops the
// OLE interface. The exit guard captures format and mode before design time changes them.
void TRyxCustomRichEdit::DestroyWnd() {
    if (HandleAllocated() && !GetComponentState().Contains(csDestroying)) {
        FMemStream = std::make_unique<TMemoryStream>();
        TOnExit restoreStream([this, format = GetStreamFormat(), mode = GetStreamMode()] {
            SetStreamFormat(format);
            SetStreamMode(mode);
        });
        uint8_t design = GetComponentState().Contains(csDesigning) ? 1 : 0;
        FMemStream->Write(&design, 1);
        if (design) {
            SetStreamFormat(sfPlainText);
            SetStreamMode({});
        }
        FRichEditStrings->SaveToStream(FMemStream.get());
        FMemStream->SetPosition(0);
    }
    TCustomMemo::DestroyWnd();
}

// An embedded object's server shows these names in its own window. An empty title falls back to
// the application's title. CreateWnd calls this once it has the interface, and SetTitle calls it
// again; without a window or interface it does nothing.
void TRyxCustomRichEdit::UpdateHostNames() {
    if (!HandleAllocated() || !FRichEditOle) return;
    const AnsiString app = Application() ? Trim(WideToAnsi(Application()->GetTitle())) : AnsiString();
    const AnsiString title = Trim(WideToAnsi(FTitle));
    FRichEditOle->SetHostNames(app, title.empty() ? app : title);
}

// The OLE callback is attached in CreateWnd alone, so a change takes a new window. The content
// survives the exchange through FMemStream.
void TRyxCustomRichEdit::SetAllowObjects(bool Value) {
    if (FAllowObjects == Value) return;
    FAllowObjects = Value;
    RecreateWnd();
}

// ES_DISABLENOSCROLL is read from the field in CreateParams, so the window is created anew to pick
// it up.
void TRyxCustomRichEdit::SetHideScrollBars(bool Value) {
    if (FHideScrollBars == Value) return;
    FHideScrollBars = Value;
    RecreateWnd();
}

void TRyxCustomRichEdit::SetSelectionBar(bool Value) {
    if (FSelectionBar == Value) return;
    FSelectionBar = Value;
    RecreateWnd();
}

void TRyxCustomRichEdit::SetTitle(const WideString& Value) {
    if (FTitle == Value) return;
    FTitle = Value;
    UpdateHostNames();
}

// --- Where the rich edit window differs from the edit window under a memo ------------------------------

void TRyxCustomRichEdit::SetMaxLength(int Value) {
    FMaxLength = Value;
    if (HandleAllocated()) DoSetMaxLength(Value);
}

// A limit of 0 stands for no limit of the control's own. Sent as it is, the library would take it
// as its default of 64K characters, so 0x00FFFFFF, about 16.7 million, goes instead.
void TRyxCustomRichEdit::DoSetMaxLength(int Value) { Send(EM_EXLIMITTEXT, 0, Value ? Value : 0x00FFFFFF); }

void TRyxCustomRichEdit::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    UpdateStyles();
}

// The window keeps its content: the wrapping changes with the styles, not a new window.
void TRyxCustomRichEdit::SetWordWrap(bool Value) {
    FWordWrap = Value;
    UpdateStyles();
}

WideString TRyxCustomRichEdit::GetSelText() {
    CHARRANGE r = GetSelection();
    return GetTextRange(r.cpMin, r.cpMax);
}

void TRyxCustomRichEdit::Undo() { Send(WM_UNDO); }
bool TRyxCustomRichEdit::GetCanUndo() { return HandleAllocated() && Send(EM_CANUNDO) != 0; }

// --- Selection and text ----------------------------------------------------------------------------

CHARRANGE TRyxCustomRichEdit::GetSelection() {
    CHARRANGE r{0, 0};
    Send(EM_EXGETSEL, 0, LPARAM(&r));
    return r;
}

void TRyxCustomRichEdit::SetSelection(int StartPos, int EndPos, bool ScrollCaret) {
    CHARRANGE r{StartPos, EndPos};
    Send(EM_EXSETSEL, 0, LPARAM(&r));
    if (ScrollCaret) Send(EM_SCROLLCARET10);
}

int TRyxCustomRichEdit::GetSelStart() { return GetSelection().cpMin; }

int TRyxCustomRichEdit::GetSelLength() {
    CHARRANGE r = GetSelection();
    return r.cpMax - r.cpMin;
}

// Collapses the selection to a caret, so the start has to be set before the length. Start 5 and
// then length 3 selects 5 to 8; in the reverse order the length is lost.
void TRyxCustomRichEdit::SetSelStart(int Value) { SetSelection(Value, Value, false); }

void TRyxCustomRichEdit::SetSelLength(int Value) {
    CHARRANGE r = GetSelection();
    SetSelection(r.cpMin, r.cpMin + Value, true);
}

// BufSize counts wide characters, not bytes. With 10 characters selected and BufSize 4, four
// characters (8 bytes) are copied and 4 is returned. No terminator is written, so the caller has
// to go by the count, which is returned even when Buffer is null.
int TRyxCustomRichEdit::GetSelTextBuf(WideChar* Buffer, int BufSize) {
    WideString s = GetSelText();
    int n = std::clamp(int(s.size()), 0, std::max(0, BufSize));
    if (Buffer && n > 0) std::memcpy(Buffer, s.data(), size_t(n) * 2);
    return n;
}

// An end before the start answers nothing; an end of -1 means the end of the text.
WideString TRyxCustomRichEdit::GetTextRange(int StartPos, int EndPos) {
    if (!HandleAllocated()) return {};
    if (EndPos == -1) {
        // Code page 1200 is UTF-16, so the length comes in wide characters, with a paragraph end
        // counted as the window's own positions count it. Version 1 does not know this message and
        // is asked with WM_GETTEXTLENGTH.
        GETTEXTLENGTHEX g{GTL_DEFAULT, 1200};
        EndPos = int(RichEditVersion >= 2 ? Send(EM_GETTEXTLENGTHEX, WPARAM(&g)) : Send(WM_GETTEXTLENGTH));
    }
    StartPos = std::max(0, StartPos);
    if (EndPos < StartPos) return {};
    // One extra character makes room for the terminator the library writes. For 3 to 7 the buffer
    // holds 5, the answer is 4, and the string is cut to those 4. The clamp keeps an odd answer
    // from growing it.
    std::u16string buf(size_t(EndPos - StartPos) + 1, u'\0');
    TEXTRANGEW tr{CHARRANGE{StartPos, EndPos}, buf.data()};
    LRESULT n = Send(EM_GETTEXTRANGE, 0, LPARAM(&tr));
    buf.resize(size_t(std::clamp<LRESULT>(n, 0, EndPos - StartPos)));
    return buf;
}

int TRyxCustomRichEdit::LineFromChar(int CharIndex) { return int(Send(EM_EXLINEFROMCHAR, 0, CharIndex)); }
int TRyxCustomRichEdit::GetLineIndex(int LineNo) { return int(Send(EM_LINEINDEX, WPARAM(LineNo))); }
int TRyxCustomRichEdit::GetLineLength(int CharIndex) { return int(Send(EM_LINELENGTH, WPARAM(CharIndex))); }

TPoint TRyxCustomRichEdit::GetCaretPos() {
    CHARRANGE r = GetSelection();
    int line = LineFromChar(r.cpMax);
    return TPoint{r.cpMax - GetLineIndex(line), line};
}

TPoint TRyxCustomRichEdit::GetCharPos(int CharIndex) {
    if (!HandleAllocated()) return TPoint{0, 0};
    // Version 2 packs the point into the result, while 1 and 3 fill in a structure passed by
    // address. The SHORT casts keep the sign of a position scrolled out of view: a low word of
    // 0xFFF6 is -10, not 65526.
    if (RichEditVersion == 2) {
        LRESULT r = Send(EM_POSFROMCHAR, WPARAM(CharIndex));
        return TPoint{SHORT(LOWORD(uintptr_t(r))), SHORT(HIWORD(uintptr_t(r)))};
    }
    TPoint p{0, 0};
    Send(EM_POSFROMCHAR, WPARAM(&p), CharIndex);
    return p;
}

WideString TRyxCustomRichEdit::WordAtCursor() {
    if (!HandleAllocated()) return {};
    int start = GetSelStart();
    int wordStart = 0;
    if (start > 0) {
        // On a word character the search goes to the start of that word; on a delimiter it goes
        // back to the word before. At position 0 there is nothing to the left, and wordStart stays
        // 0.
        if (Send(EM_FINDWORDBREAK, WB_ISDELIMITER, start) == 0) wordStart = int(Send(EM_FINDWORDBREAK, WB_LEFT, start));
        else wordStart = int(Send(EM_FINDWORDBREAK, WB_MOVEWORDLEFT, start));
    }
    // The length bounds the loop that skips delimiters forward. If it runs past wordEnd,
    // GetTextRange gets an end before the start and answers an empty string.
    int len = int(Send(WM_GETTEXTLENGTH));
    while (wordStart < len && Send(EM_FINDWORDBREAK, WB_ISDELIMITER, wordStart) != 0) ++wordStart;
    int wordEnd = int(Send(EM_FINDWORDBREAK, WB_RIGHTBREAK, start));
    return Trim(GetTextRange(wordStart, wordEnd));
}

// The set stays empty both without a window and for a bare caret, as the library reports an empty
// selection as zero.
TRichSelectionType TRyxCustomRichEdit::GetSelectionType() {
    TRichSelectionType t;
    if (!HandleAllocated()) return t;
    LRESULT s = Send(EM_SELECTIONTYPE);
    if (s & SEL_TEXT) t.Include(stText);
    if (s & SEL_OBJECT) t.Include(stObject);
    if (s & SEL_MULTICHAR) t.Include(stMultiChar);
    if (s & SEL_MULTIOBJECT) t.Include(stMultiObject);
    return t;
}

bool TRyxCustomRichEdit::GetCanPaste() { return HandleAllocated() && Send(EM_CANPASTE, 0) != 0; }
bool TRyxCustomRichEdit::GetCanRedo() { return RichEditVersion >= 2 && HandleAllocated() && Send(EM_CANREDO) != 0; }

// The library's number is used directly as the enum value. The clamp keeps it inside the enum, so
// a number above unPaste is reported as unPaste. Version 1 has no such message.
TUndoName TRyxCustomRichEdit::GetUndoName() {
    if (RichEditVersion < 2 || !HandleAllocated()) return unUnknown;
    return TUndoName(std::clamp<LRESULT>(Send(EM_GETUNDONAME), 0, unPaste));
}

TUndoName TRyxCustomRichEdit::GetRedoName() {
    if (RichEditVersion < 2 || !HandleAllocated()) return unUnknown;
    return TUndoName(std::clamp<LRESULT>(Send(EM_GETREDONAME), 0, unPaste));
}

void TRyxCustomRichEdit::Redo() { Send(EM_REDO); }
void TRyxCustomRichEdit::ClearUndo() { Send(EM_EMPTYUNDOBUFFER); }

// Closes the current run of typing, so what is typed next becomes an undo step of its own.
void TRyxCustomRichEdit::StopGroupTyping() {
    if (RichEditVersion >= 2 && HandleAllocated()) Send(EM_STOPGROUPTYPING);
}

// Objects are closed while they are still in the text. The modified flag is cleared last, so the
// emptied control counts as unmodified whatever SetText did to it.
void TRyxCustomRichEdit::Clear() {
    CloseObjects();
    SetText(WideString());
    SetModified(false);
}

void TRyxCustomRichEdit::SetUndoLimit(int Value) {
    if (FUndoLimit == Value) return;
    FUndoLimit = Value;
    // The library answers with the limit it really set, and the field keeps that. The early return
    // above therefore compares against the granted limit, not the requested one.
    if (RichEditVersion >= 2 && HandleAllocated()) FUndoLimit = int(Send(EM_SETUNDOLIMIT, WPARAM(std::max(0, Value))));
}

void TRyxCustomRichEdit::SetHideSelection(bool Value) {
    if (FHideSelection == Value) return;
    FHideSelection = Value;
    if (HandleAllocated()) Send(EM_HIDESELECTION, Value ? 1 : 0, 1);
}

// At run time the window answers, so the value reflects its real state. At design time, without a
// window or with version 1, the stored wish answers instead.
bool TRyxCustomRichEdit::GetAutoURLDetect() {
    if (HandleAllocated() && !GetComponentState().Contains(csDesigning) && RichEditVersion >= 2)
        return Send(EM_GETAUTOURLDETECT) != 0;
    return FAutoURLDetect;
}

void TRyxCustomRichEdit::SetAutoURLDetect(bool Value) {
    FAutoURLDetect = Value;
    if (HandleAllocated() && RichEditVersion >= 2) Send(EM_AUTOURLDETECT, Value ? 1 : 0);
}

bool TRyxCustomRichEdit::GetWordSelection() {
    if (HandleAllocated()) return Send(EM_GETOPTIONS) & ECO_AUTOWORDSELECTION;
    return FWordSelection;
}

void TRyxCustomRichEdit::SetWordSelection(bool Value) {
    FWordSelection = Value;
    if (!HandleAllocated()) return;
    // ECOOP_SET replaces the whole option word, so the current options are read first and a single
    // bit is changed; sending the bit alone would switch the others off.
    DWORD options = DWORD(Send(EM_GETOPTIONS));
    options = Value ? (options | ECO_AUTOWORDSELECTION) : (options & ~ECO_AUTOWORDSELECTION);
    Send(EM_SETOPTIONS, ECOOP_SET, LPARAM(options));
}

TRichLangOptions TRyxCustomRichEdit::GetLangOptions() {
    if (HandleAllocated() && !GetComponentState().Contains(csDesigning) && RichEditVersion >= 2) {
        DWORD bits = DWORD(Send(EM_GETLANGOPTIONS));
        TRichLangOptions o;
        // Bit i of the library's word corresponds to option i of the enum, so bits 0101 give
        // options 0 and 2. Bits above the fourth have no option here and are dropped. The order of
        // the enum must not change.
        for (int i = 0; i < 4; ++i)
            if (bits & (1u << i)) o.Include(TRichLangOption(i));
        return o;
    }
    return FLangOptions;
}

void TRyxCustomRichEdit::SetLangOptions(TRichLangOptions Value) {
    FLangOptions = Value;
    if (HandleAllocated() && RichEditVersion >= 2) Send(EM_SETLANGOPTIONS, 0, LPARAM(Value.Bits()));
}

// The library accepts a new mode only while the control is empty, so callers run this before text
// is loaded or after it is removed. An undo limit of 0 or 1 selects single level undo, 2 or more
// the multilevel kind.
void TRyxCustomRichEdit::UpdateTextModes(bool PlainText) {
    if (RichEditVersion < 2 || !HandleAllocated()) return;
    DWORD mode = (PlainText ? TM_PLAINTEXT : TM_RICHTEXT) | (FUndoLimit < 2 ? TM_SINGLELEVELUNDO : TM_MULTILEVELUNDO);
    Send(EM_SETTEXTMODE, mode);
}

// The mode cannot change under existing text, so the text is saved to a stream, the window
// emptied, the mode switched and the stream loaded again. The guard on format and mode runs after
// the reload, so both directions use the same format. Without a window just the field changes, and
// CreateWnd applies it.
void TRyxCustomRichEdit::SetPlainText(bool Value) {
    if (FPlainText != Value && HandleAllocated() && RichEditVersion >= 2) {
        TMemoryStream stream;
        TOnExit restoreStream([this, format = GetStreamFormat(), mode = GetStreamMode()] {
            SetStreamFormat(format);
            SetStreamMode(mode);
        });
        SetStreamFormat(Value || GetComponentState().Contains(csDesigning) ? sfPlainText : sfRichText);
        SetStreamMode({});
        FRichEditStrings->SaveToStream(&stream);
        stream.SetPosition(0);
        // EnableChange(false) covers the emptying and the mode switch. The small struct turns it
        // on again before the reload, also when an exception leaves the block.
        FRichEditStrings->EnableChange(false);
        {
            struct TChange {
                TRichEditStrings* S;
                ~TChange() { S->EnableChange(true); }
            } change{FRichEditStrings};
            Send(WM_SETTEXT, 0, LPARAM(u""));
            UpdateTextModes(Value);
            FPlainText = Value;
        }
        FRichEditStrings->LoadFromStream(&stream);
    }
    FPlainText = Value;
}

// --- Messages ----------------------------------------------------------------------------------------

void TRyxCustomRichEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        // The message stops here: passed on, the library would apply the font to the entire text
        // and wipe out its formatting. The default attributes take the control's font instead.
        case WM_SETFONT:
            FDefAttributes->Assign(GetFont());
            return;
        case CM_FONTCHANGED:
            TCustomMemo::Dispatch(Message);
            if (HandleAllocated()) FDefAttributes->Assign(GetFont());
            return;
        case CM_COLORCHANGED:
            TCustomMemo::Dispatch(Message);
            if (HandleAllocated()) Send(EM_SETBKGNDCOLOR, 0, LPARAM(ColorToRGB(GetColor())));
            return;
        case CM_BIDIMODECHANGED: {
            // Without a parent no window can be created yet. The constructor sends a bidi message
            // in just this state, so HandleNeeded must not be reached.
            if (!HandleAllocated() && !GetParent() && !GetParentWindow()) return;
            HandleNeeded();
            TCustomMemo::Dispatch(Message);
            PARAFORMAT2 p{};
            p.cbSize = RichEditVersion >= 2 ? sizeof(PARAFORMAT2) : sizeof(PARAFORMAT);
            Send(EM_GETPARAFORMAT, 0, LPARAM(&p));
            // Reading fills in the mask with whatever attributes were valid, so it is narrowed
            // afterwards; otherwise the write would spread the other paragraph settings over the
            // selection.
            p.dwMask = PFM_ALIGNMENT;
            // The library's alignments start at 1 for left, the VCL's at 0, in the same order:
            // taCenter is 2 and is sent as 3.
            p.wAlignment = WORD(FAlignment + 1);
            Send(EM_SETPARAFORMAT, 0, LPARAM(&p));
            return;
        }
        // After the replacement the new text is selected: with the start at 4 and "abc" inserted,
        // the selection is 4 to 7. Null text counts as length 0. WParam 1 makes the step undoable
        // when several undo levels are in use. While FLinesUpdating is set, neither the undo flag
        // nor the selection is touched.
        case EM_REPLACESEL: {
            CHARRANGE r = GetSelection();
            const auto* text = reinterpret_cast<const char16_t*>(Message.LParam);
            r.cpMax = r.cpMin + (text ? LONG(std::char_traits<char16_t>::length(text)) : 0);
            if (FUndoLimit > 1 && RichEditVersion >= 2 && !FLinesUpdating) Message.WParam = 1;
            DefaultHandler(Message);
            if (!FLinesUpdating) SetSelection(r.cpMin, r.cpMax, true);
            return;
        }
        case WM_PAINT:
            if (RichEditVersion >= 2) {
                TCustomMemo::Dispatch(Message);
                return;
            }
            // A version 1 paint inside another is put off: Invalidate asks for a new one and the
            // message ends here.
            if (RichEditPainting) {
                Invalidate();
                return;
            }
            RichEditPainting = true;
            {
                TOnExit painted([] { RichEditPainting = false; });
                TRect update;
                if (GetUpdateRect(GetHandle(), &update, FALSE)) {
                    TRect client = GetClientRect();
                    // If the update touches the last 3 pixels at the right edge, the strip is
                    // repainted over its full height. In a client area 200 wide it runs from 197
                    // to 200.
                    TRect strip{client.Right - 3, 0, client.Right, client.Bottom};
                    TRect meet;
                    if (IntersectRect(&meet, &strip, &update)) InvalidateRect(GetHandle(), &strip, FALSE);
                }
                TCustomMemo::Dispatch(Message);
            }
            return;
        // Objects and the interface depend on the window, so they are let go before the base class
        // handles its end.
        case WM_DESTROY:
            CloseObjects();
            FRichEditOle = nullptr;
            TCustomMemo::Dispatch(Message);
            return;
        case WM_GETDLGCODE:
            TCustomMemo::Dispatch(Message);
            if (FWantTabs) Message.Result |= DLGC_WANTTAB;
            else Message.Result &= ~DLGC_WANTTAB;
            if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
            return;
        case CN_NOTIFY: {
            const auto* h = reinterpret_cast<const NMHDR*>(Message.LParam);
            if (!h) return;
            switch (h->code) {
                case EN_REQUESTRESIZE: RequestSize(reinterpret_cast<const REQRESIZE*>(h)->rc); break;
                case EN_SELCHANGE: SelectionChange(); break;
                // A result of 1 refuses the edit. The original message is copied into a TMessage
                // so the handler can see which action ran into protected text.
                case EN_PROTECTED: {
                    const auto* p = reinterpret_cast<const ENPROTECTED*>(h);
                    TMessage m;
                    m.Msg = p->msg;
                    m.WParam = p->wParam;
                    m.LParam = p->lParam;
                    if (!ProtectChange(m, p->chrg.cpMin, p->chrg.cpMax)) Message.Result = 1;
                    break;
                }
                case EN_SAVECLIPBOARD: {
                    const auto* s = reinterpret_cast<const ENSAVECLIPBOARD*>(h);
                    if (!SaveClipboard(s->cObjectCount, s->cch)) Message.Result = 1;
                    break;
                }
                case EN_LINK: {
                    const auto* l = reinterpret_cast<const ENLINK*>(h);
                    // A click counts when the button goes down and up over the same link. Down and
                    // up on 10 to 25 reports the link; up on 40 to 52 reports nothing. The
                    // remembered range is reset to -1 either way, so one press gives at most one
                    // click.
                    auto up = [&](TMouseButton Button) {
                        if (FClickBtn == Button && FClickRange.cpMin == l->chrg.cpMin && FClickRange.cpMax == l->chrg.cpMax)
                            URLClick(GetTextRange(l->chrg.cpMin, l->chrg.cpMax), Button);
                        FClickRange = CHARRANGE{-1, -1};
                    };
                    switch (l->msg) {
                        case WM_LBUTTONDOWN: FClickRange = l->chrg, FClickBtn = mbLeft; break;
                        case WM_LBUTTONUP: up(mbLeft); break;
                        case WM_RBUTTONDOWN: FClickRange = l->chrg, FClickBtn = mbRight; break;
                        case WM_RBUTTONUP: up(mbRight); break;
                        default: break;
                    }
                    break;
                }
                default: break;
            }
            return;
        }
        case CM_UIDEACTIVATE:
            // Another object took the UI: the one in the text stops being active.
            if (FRichEditOle) FRichEditOle->InPlaceDeactivate();
            return;
        case CM_DOCWINDOWACTIVATE:
            return;
        default: break;
    }
    TCustomMemo::Dispatch(Message);
}

void TRyxCustomRichEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomMemo::MouseUp(Button, Shift, X, Y);
    if (Button != mbRight) return;
    const TPoint p = ClientToScreen(TPoint{X, Y});
    // The assigned menu, with a selected object's verbs and properties, or the object's own
    // menu; the built-in menu when there is neither.
    if (auto* menu = dynamic_cast<TPopupMenu*>(GetPopupMenuForContext())) {
        menu->Popup(p.X, p.Y);
        FPopupVerbMenu.reset();   // the object's items leave the assigned menu with it
    } else if (FPopupMenu) {
        FPopupMenu->Init();
        FPopupMenu->Popup(p.X, p.Y);
    }
}

// --- Events ----------------------------------------------------------------------------------------

void TRyxCustomRichEdit::SelectionChange() {
    if (OnSelectionChange) OnSelectionChange(this);
}

void TRyxCustomRichEdit::RequestSize(const TRect& Rect) {
    if (OnResizeRequest) {
        TRect r = Rect;
        OnResizeRequest(this, r);
    }
}

// Without a handler the answer is false, so protected text stays as it is. When OnProtectChangeEx
// is assigned, OnProtectChange is not called.
bool TRyxCustomRichEdit::ProtectChange(const TMessage& Message, int StartPos, int EndPos) {
    bool allow = false;
    if (OnProtectChangeEx) OnProtectChangeEx(this, Message, StartPos, EndPos, allow);
    else if (OnProtectChange) OnProtectChange(this, StartPos, EndPos, allow);
    return allow;
}

// Unlike ProtectChange, this defaults to true: without a handler the clipboard content is kept.
bool TRyxCustomRichEdit::SaveClipboard(int NumObj, int NumChars) {
    bool save = true;
    if (OnSaveClipboard) OnSaveClipboard(this, NumObj, NumChars, save);
    return save;
}

void TRyxCustomRichEdit::URLClick(const WideString& URLText, TMouseButton Button) {
    if (OnURLClick) OnURLClick(this, URLText, Button);
}

void TRyxCustomRichEdit::TextNotFound(TFindDialog* Dialog) {
    if (OnTextNotFound) OnTextNotFound(this, Dialog->GetFindText());
}

void TRyxCustomRichEdit::CloseFindDialog(TFindDialog* Dialog) {
    if (OnCloseFindDialog) OnCloseFindDialog(this, Dialog);
}

// --- Find and replace --------------------------------------------------------------------------------

// The search goes over the wide text, so what code page 936 cannot say is found too.
int TRyxCustomRichEdit::FindText(const WideString& SearchStr, int StartPos, int Length, TRichSearchTypes Options) {
    FINDTEXTEXW f{};
    f.chrg = CHARRANGE{StartPos, StartPos + std::abs(Length)};
    DWORD flags = 0;
    // The version 1 library searches downwards only, so the backward option is dropped and no
    // direction flag is sent. SetupFindDialog hides the direction choice to match.
    if (RichEditVersion < 2) Options.Exclude(stBackward);
    else if (!Options.Contains(stBackward)) flags = FR_DOWN;
    if (Options.Contains(stWholeWord)) flags |= FR_WHOLEWORD;
    if (Options.Contains(stMatchCase)) flags |= FR_MATCHCASE;
    f.lpstrText = SearchStr.c_str();
    int found = int(Send(EM_FINDTEXTEXW, flags, LPARAM(&f)));
    if (found >= 0 && Options.Contains(stSetSelection)) {
        // chrgText holds the range of the match. Selecting it is what lets the next search go on
        // from there, as FindEditText starts at the selection.
        Send(EM_EXSETSEL, 0, LPARAM(&f.chrgText));
        Send(EM_SCROLLCARET10);
    }
    return found;
}

// Runs each time a dialog is shown. An empty SearchStr or ReplaceStr leaves the user's earlier
// entry alone. The handlers capture this, which holds because the control owns both dialogs.
void TRyxCustomRichEdit::SetupFindDialog(TFindDialog* Dialog, const WideString& SearchStr, const WideString& ReplaceStr) {
    if (!SearchStr.empty()) Dialog->SetFindText(SearchStr);
    if (RichEditVersion == 1) {
        TFindOptions o = Dialog->GetOptions();
        o.Include(frDown);
        o.Include(frHideUpDown);
        Dialog->SetOptions(o);
    }
    Dialog->OnFind = [this](TObject* Sender) { FindDialogFind(Sender); };
    Dialog->OnClose = [this](TObject* Sender) { FindDialogClose(Sender); };
    if (auto* r = dynamic_cast<TReplaceDialog*>(Dialog)) {
        if (!ReplaceStr.empty()) r->SetReplaceText(ReplaceStr);
        r->OnReplace = [this](TObject* Sender) { ReplaceDialogReplace(Sender); };
    }
}

// The dialog is created once and kept by the control; the caller must not delete the returned
// pointer. On creation it takes over the replace dialog's search text, which a non-empty SearchStr
// then overrides.
TFindDialog* TRyxCustomRichEdit::FindDialog(const WideString& SearchStr) {
    if (!FFindDialog) {
        FFindDialog = std::make_unique<TFindDialog>(nullptr);
        if (FReplaceDialog) FFindDialog->SetFindText(FReplaceDialog->GetFindText());
    }
    SetupFindDialog(FFindDialog.get(), SearchStr, WideString());
    FFindDialog->Execute();
    return FFindDialog.get();
}

TReplaceDialog* TRyxCustomRichEdit::ReplaceDialog(const WideString& SearchStr, const WideString& ReplaceStr) {
    if (!FReplaceDialog) {
        FReplaceDialog = std::make_unique<TReplaceDialog>(nullptr);
        if (FFindDialog) FReplaceDialog->SetFindText(FFindDialog->GetFindText());
    }
    SetupFindDialog(FReplaceDialog.get(), SearchStr, ReplaceStr);
    FReplaceDialog->Execute();
    return FReplaceDialog.get();
}

// FLastFind is set by FindEditText once a search with non-empty text has run, whether or not it
// found anything.
bool TRyxCustomRichEdit::CanFindNext() { return HandleAllocated() && FLastFind && !FLastFind->GetFindText().empty(); }

bool TRyxCustomRichEdit::FindNext() { return CanFindNext() && FindEditText(FLastFind, false, true); }

void TRyxCustomRichEdit::FindDialogClose(TObject* Sender) {
    if (auto* d = dynamic_cast<TFindDialog*>(Sender)) CloseFindDialog(d);
}

void TRyxCustomRichEdit::FindDialogFind(TObject* Sender) {
    if (auto* d = dynamic_cast<TFindDialog*>(Sender)) FindEditText(d, true, true);
}

// Searches from the current selection in the dialog's direction and selects a match. AdjustPos
// moves the dialog off a match; Events reports a failure. Replace all switches both off so the
// loop runs quietly.
bool TRyxCustomRichEdit::FindEditText(TFindDialog* Dialog, bool AdjustPos, bool Events) {
    TRichSearchTypes options{stSetSelection};
    int selStart = GetSelStart(), selLength = GetSelLength();
    int start, length;
    if (Dialog->GetOptions().Contains(frDown)) {
        start = std::max(selStart, selStart + selLength);
        GETTEXTLENGTHEX g{GTL_DEFAULT, 1200};
        int len = int(RichEditVersion >= 2 ? Send(EM_GETTEXTLENGTHEX, WPARAM(&g)) : Send(WM_GETTEXTLENGTH));
        // Downwards the range starts behind the selection and reaches one past the end. With 5 to
        // 8 selected in 20 characters, start is 8 and length 13.
        length = len - start + 1;
    } else {
        options.Include(stBackward);
        start = std::min(selStart, selStart + selLength);
        length = start + 1;
    }
    if (Dialog->GetOptions().Contains(frMatchCase)) options.Include(stMatchCase);
    if (Dialog->GetOptions().Contains(frWholeWord)) options.Include(stWholeWord);
    bool found = FindText(Dialog->GetFindText(), start, length, options) >= 0;
    if (!Dialog->GetFindText().empty()) FLastFind = Dialog;
    if (found && AdjustPos) AdjustFindDialogPosition(Dialog);
    else if (!found && Events) TextNotFound(Dialog);
    return found;
}

// A dialog over the match moves above it when there is room, else below it.
void TRyxCustomRichEdit::AdjustFindDialogPosition(TFindDialog* Dialog) {
    if (!Dialog->GetHandle()) return;
    const int start = GetSelStart();
    const TPoint p1 = ClientToScreen(GetCharPos(start));
    TPoint p2 = ClientToScreen(GetCharPos(start + GetSelLength()));
    p2.Y += 20;
    TRect r;
    GetWindowRect(Dialog->GetHandle(), r);
    if (!r.Contains(p1) && !r.Contains(p2)) return;
    const int height = r.Height();
    int top = r.Top;
    // Match at Y 500, dialog 200 high from 450 to 650: top moves by -170 to 280, so the dialog
    // ends at 480, 20 above the match. Match at Y 100 with the top at 50: no room above, so top
    // becomes 140, 40 below it. If neither fits, the top stays.
    if (height + 20 < p1.Y) top += p1.Y - r.Bottom - 20;
    else if (p1.Y + height < Screen()->GetHeight()) top += p1.Y + 40 - r.Top;
    Dialog->SetPosition(TPoint{r.Left, top});
}

void TRyxCustomRichEdit::ReplaceDialogReplace(TObject* Sender) {
    auto* dialog = dynamic_cast<TReplaceDialog*>(Sender);
    if (!dialog) return;
    TFindOptions o = dialog->GetOptions();
    if (o.Contains(frReplaceAll)) {
        int count = 0;
        // The handler is taken away for the loop, so it is not called for every match. The exit
        // guard puts it back even after an exception, and one Change and one SelectionChange
        // follow if anything was replaced.
        TNotifyEvent saved = OnSelectionChange;
        OnSelectionChange = nullptr;
        FRichEditStrings->EnableChange(false);
        {
            TOnExit restore([this, &saved] {
                static_cast<TRichEditStrings*>(GetLines())->EnableChange(true);
                OnSelectionChange = saved;
            });
            // Each replacement is selected by EM_REPLACESEL, so a downward search goes on behind
            // it. Replacing "a" with "aa" at 0 selects 0 to 2 and searches from 2; the new text is
            // not matched again.
            while (FindEditText(dialog, false, false)) {
                SetSelText(dialog->GetReplaceText());
                ++count;
            }
            if (count == 0) TextNotFound(dialog);
            else AdjustFindDialogPosition(dialog);
        }
        if (count > 0) {
            Change();
            SelectionChange();
        }
    } else if (o.Contains(frReplace)) {
        if (FindEditText(dialog, true, true)) SetSelText(dialog->GetReplaceText());
    }
}

// --- Objects --------------------------------------------------------------------------------------------

// The object operations are in richtext/RichEditObjects.cpp.

// --- Printing ---------------------------------------------------------------------------------------------

void TRyxCustomRichEdit::Print(const WideString& Caption) {
    TPrinter* printer = Printer();
    printer->SetTitle(Caption);
    printer->BeginDoc();
    // A failure on the way leaves no half-written document.
    TOnExit abandon([printer] {
        if (printer->GetPrinting()) printer->Abort();
    });
    HDC dc = printer->GetHandle();
    FORMATRANGE range{};
    range.hdc = range.hdcTarget = dc;
    int logX = GetDeviceCaps(dc, LOGPIXELSX), logY = GetDeviceCaps(dc, LOGPIXELSY);
    TRect rc;
    // The library measures in twips, 1440 to the inch, and the printer in pixels. A page 4960
    // pixels wide at 600 dpi becomes 4960 * 1440 / 600 = 11904. An empty FPageRect means the whole
    // page.
    if (FPageRect.IsEmpty()) {
        rc = TRect{0, 0, printer->GetPageWidth() * 1440 / logX, printer->GetPageHeight() * 1440 / logY};
    } else {
        rc = TRect{FPageRect.Left * 1440 / logX, FPageRect.Top * 1440 / logY, FPageRect.Right * 1440 / logX,
                   FPageRect.Bottom * 1440 / logY};
    }
    range.rcPage = rc;
    GETTEXTLENGTHEX g{GTL_DEFAULT, 0};
    int length = int(RichEditVersion >= 2 ? Send(EM_GETTEXTLENGTHEX, WPARAM(&g)) : Send(WM_GETTEXTLENGTH));
    range.chrg.cpMax = -1;
    int oldMode = SetMapMode(dc, MM_TEXT);
    // A null range makes the library drop formatting it cached for an earlier device. The same
    // call after the loop frees what this job cached.
    Send(EM_FORMATRANGE, 0, 0);
    int last = 0;
    for (;;) {
        // The library writes the area it really used back into rc, so each page needs the full
        // rectangle again.
        range.rc = rc;
        range.chrg.cpMin = last;
        // The answer is the position where the next page starts. With a length of 5000, a first
        // answer of 2100 leads to a second page from 2100; an answer of 5000 ends the loop before
        // NewPage, so no blank page follows.
        int next = int(Send(EM_FORMATRANGE, 1, LPARAM(&range)));
        // Every page takes at least one line; a page that took nothing would repeat forever.
        bool more = next < length && next != -1 && next > last;
        last = next;
        if (!more) break;
        printer->NewPage();
        if (!printer->GetPrinting()) break;   // cancelled between the pages
    }
    Send(EM_FORMATRANGE, 0, 0);
    SetMapMode(dc, oldMode);
    // After a cancelled job nothing is printing any more and EndDoc is skipped. After a normal
    // EndDoc the exit guard finds no job to abort.
    if (printer->GetPrinting()) printer->EndDoc();
}

}  // namespace tarvex
