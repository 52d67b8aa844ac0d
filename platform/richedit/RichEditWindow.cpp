// The rich edit window classes: registration, the window procedure and the dispatch of
// every message to the engine, with the notifications that follow a message.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "RichEditor.h"
#include "../rtl/Restore.h"
#include "../rtl/Strings.h"
#include "../user/Caret.h"
#include "../user/Clipboard.h"
#include "../user/Cursors.h"
#include "../user/Paint.h"
#include "../user/SysColors.h"

namespace tarvex {

namespace {

// The level given to windows of the RICHEDIT_CLASS class. RichProc uses it only at WM_NCCREATE, so
// changing it affects windows created afterwards and leaves existing engines as they are.
int gLevel = 3;
int gChunk = 4096;

// Maps each live window to its engine. The map is allocated once and never deleted, so it stays
// usable for windows that are still being torn down while static objects are destroyed at exit.
std::unordered_map<HWND, std::shared_ptr<TRichEditor>>& Editors() {
    static auto* m = new std::unordered_map<HWND, std::shared_ptr<TRichEditor>>();
    return *m;
}

// Ties an engine's life to its window: WM_NCCREATE makes it, WM_NCDESTROY drops it, and messages
// between go to TRichEditor::Message. Level matters only for WM_NCCREATE and is ignored for every
// other message.
LRESULT RichProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam, int Level) {
    auto& all = Editors();
    if (Msg == WM_NCCREATE) {
        all[Wnd] = std::make_shared<TRichEditor>(Wnd, Level);
        return DefWindowProc(Wnd, Msg, wParam, lParam);
    }
    auto it = all.find(Wnd);
    // A window can receive messages before WM_NCCREATE, WM_GETMINMAXINFO for one, and has no
    // engine then, so the default procedure answers.
    if (it == all.end()) return DefWindowProc(Wnd, Msg, wParam, lParam);
    // A notification may destroy the window: the engine lives until this call returns.
    std::shared_ptr<TRichEditor> e = it->second;
    if (Msg == WM_NCDESTROY) {
        // The iterator is used before any further call could change the map. The local pointer e
        // still holds the engine, and so does that of an outer call if the window is destroyed
        // from inside a notification.
        all.erase(it);
        return DefWindowProc(Wnd, Msg, wParam, lParam);
    }
    return e->Message(Msg, wParam, lParam);
}

LRESULT Proc20(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return RichProc(Wnd, Msg, wParam, lParam, gLevel); }
// Windows of this class are fixed at level 1, whatever SetRichEditLevel was given.
LRESULT Proc10(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) { return RichProc(Wnd, Msg, wParam, lParam, 1); }

}  // namespace

int RichEditStreamChunk() { return gChunk; }

void RegisterRichEditClasses() {
    WNDCLASS wc;
    // Makes repeated calls harmless. Finding the first class is taken to mean that both exist, so
    // the two registrations below must stay together.
    if (GetClassInfo(nullptr, RICHEDIT_CLASS, wc)) return;
    wc = WNDCLASS{};
    // Without CS_DBLCLKS the window would never receive WM_LBUTTONDBLCLK, which Dispatch handles
    // along with the single click.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpfnWndProc = Proc20;
    wc.lpszClassName = RICHEDIT_CLASS;
    RegisterClass(wc);
    // The second class reuses the filled structure and differs only in its procedure and name.
    wc.lpfnWndProc = Proc10;
    wc.lpszClassName = RICHEDIT_CLASS10;
    RegisterClass(wc);
}

// Values outside 1 to 3 are pulled to the nearest end, so 0 becomes 1 and 7 becomes 3.
void SetRichEditLevel(int Level) { gLevel = std::clamp(Level, 1, 3); }
int GetRichEditLevel() { return gLevel; }
// Keeps the chunk between 1 byte and 1048576 bytes, so RichEditStreamChunk never returns zero or a
// negative size.
void SetRichEditStreamChunk(int Bytes) { gChunk = std::clamp(Bytes, 1, 1 << 20); }

// --- The engine ---------------------------------------------------------------------------

TRichEditor::TRichEditor(HWND Wnd, int Level) : FWnd(Wnd), FLevel(Level), FDoc(Level < 2 ? 2 : 1) {
    // Level 1 starts with single-level undo and a limit of one entry. The single-level flag also
    // changes what EM_UNDO does once the undo list is empty: it redoes.
    FTextMode = TM_RICHTEXT | (Level < 2 ? TM_SINGLELEVELUNDO : TM_MULTILEVELUNDO) | TM_MULTICODEPAGE;
    if (Level < 2) FUndoLimit = 1;
}

TRichEditor::~TRichEditor() = default;

DWORD TRichEditor::Style() const { return DWORD(GetWindowLongPtr(FWnd, GWL_STYLE)); }

// Writes the style only when the bit really changes. Each write brings a WM_STYLECHANGED, which
// marks the scroll bars stale and repaints the view.
void TRichEditor::SetStyleBit(DWORD Bit, bool On) {
    DWORD s = Style();
    DWORD n = On ? (s | Bit) : (s & ~Bit);
    if (n != s) SetWindowLongPtr(FWnd, GWL_STYLE, LONG_PTR(n));
}

// GetParent returns the owner for a popup window, so the WS_CHILD test keeps notifications from
// going to a window that is not a parent. Callers must expect null.
HWND TRichEditor::Parent() const { return (Style() & WS_CHILD) ? GetParent(FWnd) : nullptr; }
UINT_PTR TRichEditor::Id() const { return UINT_PTR(GetWindowLongPtr(FWnd, GWLP_ID)); }

// Fills the header and sends it synchronously, returning the parent's answer or 0 without a
// parent. Header must be the first member of the structure passed, because the parent casts the
// pointer back to the larger type. The parent may destroy this window before the call returns, so
// callers that go on must test IsWindow again.
LRESULT TRichEditor::Notify(UINT Code, NMHDR* Header) {
    HWND parent = Parent();
    if (!parent) return 0;
    Header->hwndFrom = FWnd;
    Header->idFrom = Id();
    Header->code = Code;
    return SendMessage(parent, WM_NOTIFY, Header->idFrom, reinterpret_cast<LPARAM>(Header));
}

void TRichEditor::Command(WORD Code) {
    HWND parent = Parent();
    // WM_COMMAND packs the id in the low word and the code in the high word, so the id is cut to
    // 16 bits here, while Notify passes it whole.
    if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(Id()), Code), reinterpret_cast<LPARAM>(FWnd));
}

// Builds the option set from three places: FWordSelection, the window style, and FExtraOptions for
// bits with no other home. Reading the style each time means that a direct style change shows up
// here too.
DWORD TRichEditor::Options() const {
    DWORD s = Style(), o = FExtraOptions;
    if (FWordSelection) o |= ECO_AUTOWORDSELECTION;
    if (s & ES_AUTOVSCROLL) o |= ECO_AUTOVSCROLL;
    if (s & ES_AUTOHSCROLL) o |= ECO_AUTOHSCROLL;
    if (s & ES_NOHIDESEL) o |= ECO_NOHIDESEL;
    if (s & ES_READONLY) o |= ECO_READONLY;
    if (s & ES_WANTRETURN) o |= ECO_WANTRETURN;
    if (s & ES_SAVESEL) o |= ECO_SAVESEL;
    if (s & ES_SELECTIONBAR) o |= ECO_SELECTIONBAR;
    return o;
}

// Combines Value with the current options, spreads the result over the places Options reads, and
// returns the new set. With read-only and want-return on, ECOOP_AND with ECO_READONLY leaves
// read-only alone. An unknown Op changes nothing and returns the current set.
LRESULT TRichEditor::SetOptions(WPARAM Op, LPARAM Value) {
    DWORD cur = Options(), v = DWORD(Value), n = cur;
    switch (Op) {
        case ECOOP_SET: n = v; break;
        case ECOOP_OR: n = cur | v; break;
        case ECOOP_AND: n = cur & v; break;
        case ECOOP_XOR: n = cur ^ v; break;
        default: return cur;
    }
    FWordSelection = n & ECO_AUTOWORDSELECTION;
    SetStyleBit(ES_AUTOVSCROLL, n & ECO_AUTOVSCROLL);
    SetStyleBit(ES_AUTOHSCROLL, n & ECO_AUTOHSCROLL);
    SetStyleBit(ES_NOHIDESEL, n & ECO_NOHIDESEL);
    SetStyleBit(ES_READONLY, n & ECO_READONLY);
    SetStyleBit(ES_WANTRETURN, n & ECO_WANTRETURN);
    SetStyleBit(ES_SAVESEL, n & ECO_SAVESEL);
    SetStyleBit(ES_SELECTIONBAR, n & ECO_SELECTIONBAR);
    // The bits stored elsewhere must be masked out. If ECO_READONLY stayed here, Options would
    // keep reporting it after EM_SETREADONLY had cleared the style.
    FExtraOptions = n & ~(ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY |
                          ECO_WANTRETURN | ECO_SAVESEL | ECO_SELECTIONBAR);
    InvalidateView();
    return Options();
}

// Counts nesting, so that a message sent to this window while another is being handled does not
// run the follow-up. Only the outermost call brings FDepth back to 0 and runs AfterMessage, once
// its own dispatch is complete.
LRESULT TRichEditor::Message(UINT Msg, WPARAM wParam, LPARAM lParam) {
    ++FDepth;
    TOnExit after([this] {
        if (--FDepth == 0) AfterMessage();
    });
    return Dispatch(Msg, wParam, lParam);
}

// Notifications owed after a message: the selection moved, the content's height changed,
// the scroll bars need the new sizes, an object active in place follows its text.
void TRichEditor::AfterMessage() {
    // The message just handled may have destroyed the window. The same test is repeated below
    // because each notification gives the parent another chance to do so.
    if (!IsWindow(FWnd)) return;
    ++FDepth;   // messages sent from here do not come back here
    // Compares ordered ends, so a selection that only changes direction is not reported: anchor 5
    // with active 2 and anchor 2 with active 5 both give 2 to 5.
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    if (a != FNotifiedSel.cpMin || b != FNotifiedSel.cpMax) {
        // Recorded even when the mask is off, so that turning on ENM_SELCHANGE later does not
        // report an old move. It is also stored before the notification: if the parent moves the
        // selection in its handler, the difference remains and is reported after the next
        // outermost message.
        FNotifiedSel = CHARRANGE{a, b};
        if (FEventMask & ENM_SELCHANGE) {
            SELCHANGE sc{};
            sc.chrg = FNotifiedSel;
            // Calls Dispatch directly to get the type from the same code that answers
            // EM_SELECTIONTYPE, without sending a message.
            sc.seltyp = WORD(Dispatch(EM_SELECTIONTYPE, 0, 0));
            Notify(EN_SELCHANGE, &sc.nmhdr);
        }
    }
    if (IsWindow(FWnd) && (FEventMask & ENM_REQUESTRESIZE)) {
        TRect r = FormatRect();
        int h = Layout().GetHeight();
        // The parent hears only of a changed height, which stops a repeated request after every
        // message. The requested rectangle keeps the format rectangle's left, top and width: with
        // top 2 and content height 80, the bottom is 82.
        if (h != FNotifiedHeight) {
            FNotifiedHeight = h;
            REQRESIZE rr{};
            rr.rc = TRect{r.Left, r.Top, r.Right, r.Top + h};
            Notify(EN_REQUESTRESIZE, &rr.nmhdr);
        }
    }
    // Done after the resize request, because a parent that resizes the window in response causes a
    // WM_SIZE that sets FScrollDirty, and this same pass then picks it up.
    if (IsWindow(FWnd) && FScrollDirty && HasStyle(WS_VSCROLL | WS_HSCROLL)) UpdateScrollBars();
    // Scrolling and edits above an object active in place move its character.
    if (IsWindow(FWnd)) PlaceActiveObject();
    if (IsWindow(FWnd)) UpdateCaret();
    --FDepth;
}

// Answers one message without the follow-up work, which belongs to Message. A message with no case
// here goes to DefWindowProc.
LRESULT TRichEditor::Dispatch(UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        // --- Window life ------------------------------------------------------------------------
        case WM_CREATE: {
            const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The window name given at creation becomes the initial text; a null or empty name
            // leaves the document as constructed.
            if (cs && cs->lpszName && *cs->lpszName) SetText(cs->lpszName);
            FScrollDirty = true;
            return 0;
        }
        case WM_DESTROY: {
            // Asks the parent about the clipboard while the window handle is still valid, and only
            // when this window owns the clipboard.
            if (GetClipboardOwner() == FWnd && Parent()) {
                ENSAVECLIPBOARD sc{};
                sc.cObjectCount = 0;
                sc.cch = 0;
                Notify(EN_SAVECLIPBOARD, &sc.nmhdr);
            }
            return DefWindowProc(FWnd, Msg, wParam, lParam);
        }
        case WM_SIZE:
            FScrollDirty = true;
            InvalidateView();
            return 0;
        case WM_STYLECHANGED:
            // A style change can add or remove scroll bars, so their state is stale as well as the
            // picture.
            FScrollDirty = true;
            InvalidateView();
            return 0;
        case WM_SETFOCUS: {
            int h = 0;
            PosOf(FActive, &h);
            // A height of 0 would make CreateCaret use the system's default thickness, so at least
            // 1 is passed.
            FCaretHeight = std::max(1, h);
            CreateCaret(FWnd, nullptr, 1, FCaretHeight);
            // A new caret starts hidden. The flag has to say so before UpdateCaret decides whether
            // to show it.
            FCaretHidden = true;
            UpdateCaret();
            InvalidateView();
            Command(EN_SETFOCUS);
            return 0;
        }
        case WM_KILLFOCUS:
            // Ends the current typing group, as EM_STOPGROUPTYPING does, so that typing after the
            // focus returns is not joined to it.
            CloseTyping();
            FMouseSelecting = false;
            // The caret is shared between windows, and another one may already have created its
            // own; destroying it unchecked would remove that one.
            if (GetCaretWindow() == FWnd) DestroyCaret();
            FCaretHidden = true;
            InvalidateView();
            Command(EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            InvalidateView();
            return 0;
        case WM_PAINT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, so no separate erase happens before WM_PAINT;
            // filling it is left to Paint.
            return 1;
        case WM_GETDLGCODE: {
            // Inside a dialog this makes Tab, Enter and Escape reach the control instead of being
            // taken for dialog navigation.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        }
        case WM_SETFONT: {
            // The handle is kept even if its description cannot be read, so WM_GETFONT returns
            // what was set. A null font leaves the default format unchanged.
            FFont = reinterpret_cast<HFONT>(wParam);
            LOGFONTW lf{};
            if (FFont && tarvex::GetObject(FFont, sizeof(lf), &lf) == sizeof(lf)) {
                int dpi = 96;
                GetScreenMetrics(nullptr, nullptr, &dpi);
                TRichCharFormat f = FDoc.DefaultFormat();
                f.Face.clear();
                // Stops at the terminator or at LF_FACESIZE, so a name that fills the whole array
                // is not read past its end.
                for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) f.Face.push_back(lf.lfFaceName[i]);
                // Converts pixels to twips, 1440 to the inch: a height of -16 at 96 dpi gives 16 *
                // 1440 / 96 = 240 twips, or 12 points. The sign is dropped, and a height of 0 ends
                // up at the minimum of 20 twips.
                f.Height = std::clamp(int(std::lround(std::abs(lf.lfHeight) * 1440.0 / std::max(1, dpi))), 20, 32760);
                f.Effects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
                // Weights are reduced to two values: anything from FW_SEMIBOLD up counts as bold
                // and is stored as FW_BOLD below, the rest as FW_NORMAL.
                if (lf.lfWeight >= FW_SEMIBOLD) f.Effects |= CFE_BOLD;
                if (lf.lfItalic) f.Effects |= CFE_ITALIC;
                if (lf.lfUnderline) f.Effects |= CFE_UNDERLINE, f.UnderlineType = CFU_UNDERLINE;
                else f.UnderlineType = CFU_UNDERLINENONE;
                if (lf.lfStrikeOut) f.Effects |= CFE_STRIKEOUT;
                f.Weight = (f.Effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
                f.CharSet = lf.lfCharSet;
                BYTE family = lf.lfPitchAndFamily >> 4;
                // The family sits in the high four bits and the pitch in the low two. Families
                // above 5 are cleared: 0x22 stays 0x22, while 0x72 becomes 0x02.
                f.PitchAndFamily = BYTE((family <= 5 ? family << 4 : 0) | (lf.lfPitchAndFamily & 3));
                FDoc.SetDefaultFormat(f);
                // The default format has changed under existing text, so everything derived from
                // it is rebuilt.
                RebuildAll();
            }
            return 0;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(FFont);

        // --- Text as a whole ------------------------------------------------------------------
        case WM_SETTEXT:
            // A null pointer counts as empty text and so clears the document.
            SetText(lParam ? std::u16string_view(reinterpret_cast<const char16_t*>(lParam)) : std::u16string_view());
            return TRUE;
        case WM_GETTEXT: {
            if (!lParam || wParam == 0) return 0;
            std::u16string t = RangeText(0, FDoc.Length(), true);
            // wParam counts the terminator, so a buffer of 10 takes at most 9 characters. The zero
            // case has already returned, so the subtraction cannot wrap around.
            size_t n = std::min(t.size(), size_t(wParam) - 1);
            auto* out = reinterpret_cast<char16_t*>(lParam);
            std::memcpy(out, t.data(), n * 2);
            out[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            // Uses the same conversion as WM_GETTEXT, so a buffer of this length plus one holds
            // the whole text.
            return LRESULT(RangeText(0, FDoc.Length(), true).size());
        case EM_GETTEXTEX: {
            const auto* g = reinterpret_cast<const GETTEXTEX*>(wParam);
            // cb is in bytes and must leave room for a terminator: two bytes for code page 1200,
            // one for the others. Smaller values are refused because the subtractions below would
            // wrap.
            if (!g || !lParam || g->cb < (g->codepage == 1200 ? 2u : 1u) || FLevel < 2) return 0;
            int a = 0, b = FDoc.Length();
            if (g->flags & GT_SELECTION) a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            const bool crlf = g->flags & GT_USECRLF;
            // Hidden text (a link's instruction, say) is left out where asked for.
            const std::u16string t = (g->flags & GT_NOHIDDENTEXT) ? ShownRangeText(a, b, crlf) : RangeText(a, b, crlf);
            if (g->codepage == 1200) {
                // Half the bytes, less the terminator: a cb of 10 allows 10 / 2 - 1 = 4
                // characters.
                const size_t n = std::min(t.size(), size_t(g->cb) / 2 - 1);
                auto* out = reinterpret_cast<char16_t*>(lParam);
                std::memcpy(out, t.data(), n * 2);
                out[n] = 0;
                return LRESULT(n);
            }
            // The limit passed is cb less the terminator, and the copy below relies on the result
            // staying within it.
            const std::string bytes =
                TRichEditor::InCodePage(t, int(g->codepage), size_t(g->cb) - 1, g->lpDefaultChar, g->lpUsedDefChar);
            auto* out = reinterpret_cast<char*>(lParam);
            std::memcpy(out, bytes.data(), bytes.size());
            out[bytes.size()] = 0;
            return LRESULT(bytes.size());
        }
        case EM_GETTEXTLENGTHEX: {
            const auto* g = reinterpret_cast<const GETTEXTLENGTHEX*>(wParam);
            if (FLevel < 2) return E_INVALIDARG_RESULT;
            // Without a structure the answer is a UTF-16 character count. With GTL_NUMBYTES, five
            // characters count as 10 in code page 1200, while other code pages need a real
            // conversion to be measured. The terminator is not included.
            DWORD flags = g ? g->flags : 0;
            UINT cp = g ? g->codepage : 1200;
            std::u16string t = RangeText(0, FDoc.Length(), flags & GTL_USECRLF);
            if ((flags & GTL_NUMBYTES) && cp != 1200) return LRESULT(TRichEditor::InCodePage(t, int(cp)).size());
            if (flags & GTL_NUMBYTES) return LRESULT(t.size() * 2);
            return LRESULT(t.size());
        }
        case EM_GETTEXTRANGE: {
            auto* tr = reinterpret_cast<TEXTRANGEW*>(lParam);
            if (!tr || !tr->lpstrText) return 0;
            // Both ends are brought into the document, a negative cpMax means its end, and a
            // reversed range becomes empty. The text is copied as stored, without line end
            // conversion, so the count matches character positions. The caller's buffer must hold
            // one character more than the range.
            int a = std::clamp(tr->chrg.cpMin, 0, FDoc.Length());
            int b = tr->chrg.cpMax < 0 ? FDoc.Length() : std::min(tr->chrg.cpMax, FDoc.Length());
            if (b < a) b = a;
            std::memcpy(tr->lpstrText, FDoc.Text().data() + a, size_t(b - a) * 2);
            tr->lpstrText[b - a] = 0;
            return b - a;
        }
        case EM_GETSELTEXT: {
            auto* out = reinterpret_cast<char16_t*>(lParam);
            // The message carries no buffer size, so the caller must have room for the selection
            // plus a terminator.
            if (!out) return 0;
            int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            std::memcpy(out, FDoc.Text().data() + a, size_t(b - a) * 2);
            out[b - a] = 0;
            return b - a;
        }
        case EM_REPLACESEL: {
            std::u16string_view t = lParam ? std::u16string_view(reinterpret_cast<const char16_t*>(lParam)) : u"";
            int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            std::optional<TRichCharFormat> f;
            // The format is copied rather than kept as a pointer, so the piece does not depend on
            // InsertionFormat's result staying valid.
            if (const TRichCharFormat* p = InsertionFormat()) f = *p;
            TRichFragment piece = PlainPiece(FDoc.NormalizeEols(t), f ? &*f : nullptr);
            if (Edit(a, b, piece, UID_UNKNOWN, false, Msg, wParam, lParam, wParam != 0)) {
                // Uses the length of the piece, not of the text passed in, because normalizing
                // line ends may change it. Replacing from position 3 with a piece of 4 puts the
                // caret at 7. If Edit refuses, the selection stays where it was.
                int end = a + piece.Length();
                SetSelection(end, end, false);
            }
            return 0;
        }
        case EM_STREAMIN: return StreamIn(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
        case EM_STREAMOUT: return StreamOut(wParam, reinterpret_cast<EDITSTREAM*>(lParam));

        // --- Selection --------------------------------------------------------------------------
        case EM_EXGETSEL: {
            auto* r = reinterpret_cast<CHARRANGE*>(lParam);
            if (r) *r = CHARRANGE{std::min(FAnchor, FActive), std::max(FAnchor, FActive)};
            return 0;
        }
        case EM_EXSETSEL: {
            const auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
            if (!r) return 0;
            int len = FDoc.Length();
            int a = r->cpMin, b = r->cpMax;
            // Any negative start collapses the selection to its current end. Otherwise a negative
            // or too large end means the end of the text, so 0 and -1 select everything.
            if (a < 0) {
                a = b = std::max(FAnchor, FActive);
            } else {
                if (b < 0 || b > len) b = len;
                a = std::min(a, len);
            }
            SetSelection(a, b, false);
            return std::max(FAnchor, FActive);
        }
        case EM_GETSEL: {
            int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(a);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(b);
            // The pointers receive full values, but the packed result has only 16 bits for each
            // end, so larger positions give -1.
            if (a > 0xFFFF || b > 0xFFFF) return -1;
            return LRESULT(MAKELONG(WORD(a), WORD(b)));
        }
        case EM_SETSEL: {
            int len = FDoc.Length();
            // Going through LONG turns a 32-bit -1 that arrives zero-extended in a wider parameter
            // back into -1.
            int a = int(LONG(wParam)), b = int(LONG(lParam));
            // Only -1 collapses to the selection's end here; other negative starts become 0,
            // unlike in EM_EXSETSEL.
            if (a == -1) {
                a = b = std::max(FAnchor, FActive);
            } else {
                if (b < 0 || b > len) b = len;
                a = std::clamp(a, 0, len);
            }
            SetSelection(a, b, false);
            return 0;
        }
        case EM_SELECTIONTYPE: {
            int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            if (a == b) return SEL_EMPTY;
            int objects = 0, chars = 0;
            // Splits the selection into embedded objects and ordinary characters. Two letters and
            // one object give SEL_TEXT, SEL_MULTICHAR and SEL_OBJECT together.
            for (int i = a; i < b; ++i) (FDoc.Text()[size_t(i)] == kObjectChar ? objects : chars)++;
            LRESULT t = 0;
            if (chars) t |= SEL_TEXT;
            if (chars > 1) t |= SEL_MULTICHAR;
            if (objects) t |= SEL_OBJECT;
            if (objects > 1) t |= SEL_MULTIOBJECT;
            return t;
        }
        case EM_HIDESELECTION:
            // With lParam set the choice goes into the window style, inverted because the style
            // bit means "do not hide". Otherwise it is a separate flag that leaves the style
            // alone.
            if (lParam) SetStyleBit(ES_NOHIDESEL, !wParam);
            else FForceHidden = wParam != 0;
            InvalidateView();
            return 0;

        // --- Lines and positions ------------------------------------------------------------
        case EM_GETLINECOUNT: return LineCount();
        case EM_LINEINDEX: {
            int line = int(LONG(wParam));
            // A negative line means the line of FActive, the moving end of the selection. A line
            // past the last one gives -1.
            if (line < 0) line = LineOf(FActive);
            if (line >= LineCount()) return -1;
            return LineStart(line);
        }
        case EM_LINELENGTH: {
            int pos = int(LONG(wParam));
            // The parameter is a character position, not a line number. A negative one asks for
            // the unselected characters on the lines the selection touches: on a line from 0 to 10
            // with 3 to 6 selected, that is 3 + 4 = 7.
            if (pos < 0) {
                int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
                int l0 = LineOf(a), l1 = LineOf(b);
                return (a - LineStart(l0)) + (LineStart(l1) + LineLength(l1) - b);
            }
            if (pos > FDoc.Length()) return 0;
            return LineLength(LineOf(pos));
        }
        case EM_GETLINE: {
            int line = int(wParam);
            auto* buf = reinterpret_cast<char16_t*>(lParam);
            if (!buf || line < 0 || line >= LineCount()) return 0;
            WORD capacity;
            // The caller passes the capacity in the first word of the buffer itself, so it must be
            // read before the text overwrites it. No terminator is written.
            std::memcpy(&capacity, buf, sizeof(capacity));
            int s = LineStart(line), n = LineLength(line);
            int p = FDoc.ParagraphOf(s);
            // The line end is added only where the line closes a paragraph that has another after
            // it. A wrapped line and the last line of the text have none to add.
            if (s + n == FDoc.ParagraphEnd(p) && p + 1 < FDoc.ParagraphCount()) n += FDoc.EolLength();
            n = std::min(n, int(capacity));
            std::memcpy(buf, FDoc.Text().data() + s, size_t(n) * 2);
            return n;
        }
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR: {
            // The two messages carry the position in different parameters. A negative one means
            // the start of the selection, not FActive as in EM_LINEINDEX.
            int pos = int(LONG(Msg == EM_EXLINEFROMCHAR ? lParam : LPARAM(wParam)));
            if (pos < 0) pos = std::min(FAnchor, FActive);
            return LineOf(std::min(pos, FDoc.Length()));
        }
        case EM_POSFROMCHAR: {
            // Level 2 takes the position in wParam and returns packed 16-bit coordinates, or -1
            // when out of range. The other levels fill a point given in wParam, take the position
            // from lParam and clamp it.
            if (FLevel == 2) {
                int pos = int(wParam);
                if (pos < 0 || pos > FDoc.Length()) return -1;
                TPoint p = PosOf(pos);
                return LRESULT(MAKELONG(WORD(SHORT(p.X)), WORD(SHORT(p.Y))));
            }
            auto* pt = reinterpret_cast<TPoint*>(wParam);
            int pos = int(lParam);
            if (!pt) return 0;
            *pt = PosOf(std::clamp(pos, 0, FDoc.Length()));
            return 0;
        }
        case EM_CHARFROMPOS: {
            const auto* pt = reinterpret_cast<const TPoint*>(lParam);
            if (!pt) return 0;
            return PosAt(*pt);
        }
        case EM_GETFIRSTVISIBLELINE: {
            Layout();
            TRect r = FormatRect();
            return LineOf(PosAt(TPoint{r.Left, r.Top}));
        }
        case EM_GETRECT: {
            auto* r = reinterpret_cast<TRect*>(lParam);
            if (r) *r = FormatRect();
            return 0;
        }
        case EM_SETRECT:
        case EM_SETRECTNP: {
            const auto* r = reinterpret_cast<const TRect*>(lParam);
            // A null rectangle drops the one set earlier instead of storing an empty one.
            if (r) FRect = *r;
            else FRect.reset();
            FScrollDirty = true;
            InvalidateView();
            return 0;
        }
        case EM_SCROLLCARET:
        case EM_SCROLLCARET10:
            ScrollCaret();
            return 0;
        case EM_LINESCROLL: {
            int lines = int(LONG(lParam));
            int first = LineOf(PosAt(TPoint{FormatRect().Left, FormatRect().Top}));
            int target = std::clamp(first + lines, 0, std::max(0, LineCount() - 1));
            int p = FDoc.ParagraphOf(LineStart(target));
            TParagraphLayout& l = Layout();
            int y = l.ParagraphTop(p) + l.GetLine(p, target - l.FirstLineOf(p)).Top;
            // Horizontal units are steps of 8 pixels from the current offset.
            ScrollTo(FScrollX + int(LONG(wParam)) * 8, y);
            return TRUE;
        }
        case EM_SCROLL:
            VScroll(WORD(wParam));
            return TRUE;
        case EM_GETSCROLLPOS: {
            auto* p = reinterpret_cast<TPoint*>(lParam);
            if (p) *p = TPoint{FScrollX, FScrollY};
            return 1;
        }
        case EM_SETSCROLLPOS: {
            const auto* p = reinterpret_cast<const TPoint*>(lParam);
            if (p) ScrollTo(p->X, p->Y);
            return 1;
        }
        case WM_VSCROLL: VScroll(LOWORD(wParam)); return 0;
        case WM_HSCROLL: HScroll(LOWORD(wParam)); return 0;
        case WM_MOUSEWHEEL: {
            // The SHORT cast keeps the sign, so turning the wheel towards the user gives a
            // negative delta and scrolls down.
            int delta = SHORT(HIWORD(wParam));
            int step = 3 * 16;
            // One notch of 120 moves 48 pixels. Multiplying before dividing keeps finer steps
            // alive: a delta of 30 moves 12 pixels, where dividing first would give 0.
            ScrollTo(FScrollX, FScrollY - delta * step / WHEEL_DELTA);
            return 0;
        }
        case EM_REQUESTRESIZE:
            // No real height equals -1, so AfterMessage sends the request again if the event mask
            // allows it, even when the height is unchanged.
            FNotifiedHeight = -1;
            return 0;

        // --- Formats ------------------------------------------------------------------------
        case EM_GETCHARFORMAT: return GetCharFormat(wParam, reinterpret_cast<void*>(lParam));
        case EM_SETCHARFORMAT: return SetCharFormat(wParam, reinterpret_cast<const void*>(lParam));
        case EM_GETPARAFORMAT: return GetParaFormat(reinterpret_cast<PARAFORMAT2*>(lParam));
        case EM_SETPARAFORMAT: return SetParaFormat(reinterpret_cast<const PARAFORMAT2*>(lParam));

        // --- Settings -----------------------------------------------------------------------
        case EM_GETEVENTMASK: return LRESULT(FEventMask);
        case EM_SETEVENTMASK: {
            DWORD old = FEventMask;
            FEventMask = DWORD(lParam);
            return LRESULT(old);
        }
        case EM_SETBKGNDCOLOR: {
            // The old colour is worked out before the fields change, and a system background is
            // reported as its actual colour. Switching to the system colour leaves FBackColor as
            // it was.
            COLORREF old = FSysBackColor ? GetSysColor(COLOR_WINDOW) : FBackColor;
            FSysBackColor = wParam != 0;
            if (!FSysBackColor) FBackColor = COLORREF(lParam) & 0xFFFFFF;
            InvalidateView();
            return LRESULT(old);
        }
        case EM_GETMODIFY: return FModified ? TRUE : FALSE;
        case EM_SETMODIFY: FModified = wParam != 0; return 0;
        case EM_SETREADONLY: SetStyleBit(ES_READONLY, wParam != 0); InvalidateView(); return TRUE;
        case EM_EXLIMITTEXT:
        case EM_LIMITTEXT: {
            LPARAM v = Msg == EM_EXLIMITTEXT ? lParam : LPARAM(wParam);
            // Zero or a negative value selects 65536. Larger requests are capped so that the limit
            // always fits in an int.
            FLimit = v <= 0 ? 65536 : int(std::min<LPARAM>(v, 0x7FFFFFF0));
            return 0;
        }
        case EM_GETLIMITTEXT: return FLimit;
        case EM_GETOPTIONS: return LRESULT(Options());
        case EM_SETOPTIONS: return SetOptions(wParam, lParam);
        case EM_SETUNDOLIMIT:
            if (FLevel < 2) return 0;
            FUndoLimit = int(std::min<WPARAM>(wParam, 10000));
            while (int(FUndo.size()) > FUndoLimit) FUndo.erase(FUndo.begin());
            // The loop above drops entries from the front, which are the oldest, since undo takes
            // from the back: five entries under a limit of 3 lose the first two. A limit of 0
            // turns history off, so redo goes too.
            if (FUndoLimit == 0) FRedo.clear();
            return FUndoLimit;
        case EM_SETTEXTMODE: {
            if (FLevel < 2) return E_INVALIDARG_RESULT;
            // The mode can change only while there is no text and nothing to undo, so existing
            // content never has to be converted.
            if (FDoc.Length() > 0 || !FUndo.empty()) return E_INVALIDARG_RESULT;
            DWORD m = DWORD(wParam);
            // The flags form three pairs in which setting one clears the other. A pair not
            // mentioned stays as it is; if both of a pair are given, the second test wins, so
            // TM_RICHTEXT beats TM_PLAINTEXT.
            if (m & TM_PLAINTEXT) FTextMode = (FTextMode & ~TM_RICHTEXT) | TM_PLAINTEXT;
            if (m & TM_RICHTEXT) FTextMode = (FTextMode & ~TM_PLAINTEXT) | TM_RICHTEXT;
            if (m & TM_SINGLELEVELUNDO) FTextMode = (FTextMode & ~TM_MULTILEVELUNDO) | TM_SINGLELEVELUNDO;
            if (m & TM_MULTILEVELUNDO) FTextMode = (FTextMode & ~TM_SINGLELEVELUNDO) | TM_MULTILEVELUNDO;
            if (m & TM_SINGLECODEPAGE) FTextMode = (FTextMode & ~TM_MULTICODEPAGE) | TM_SINGLECODEPAGE;
            if (m & TM_MULTICODEPAGE) FTextMode = (FTextMode & ~TM_SINGLECODEPAGE) | TM_MULTICODEPAGE;
            return 0;
        }
        case EM_GETTEXTMODE: return LRESULT(FTextMode);
        case EM_SETLANGOPTIONS:
            if (FLevel < 2) return 0;
            FLangOptions = DWORD(lParam);
            return 1;
        case EM_GETLANGOPTIONS: return LRESULT(FLangOptions);
        case EM_AUTOURLDETECT:
            if (FLevel < 2) return E_INVALIDARG_RESULT;
            // Rebuilding the whole document is costly, so it happens only when the setting really
            // changes.
            if (FAutoUrl != (wParam != 0)) {
                FAutoUrl = wParam != 0;
                RebuildAll();
            }
            return 0;
        case EM_GETAUTOURLDETECT: return FAutoUrl ? TRUE : FALSE;
        case EM_SETTARGETDEVICE:
            FTargetWidth = int(LONG(lParam));
            FScrollDirty = true;
            InvalidateView();
            return TRUE;
        case EM_SETOLECALLBACK:
            FCallback = reinterpret_cast<IRichEditOleCallback*>(lParam);
            return 1;
        case EM_GETOLEINTERFACE:
            if (!lParam) return 0;
            *reinterpret_cast<IRichEditOle**>(lParam) = this;
            return 1;

        // --- Undo -------------------------------------------------------------------------------
        case EM_CANUNDO:
            // With single-level undo a second undo reverses the first, so a pending redo also
            // counts as something to undo.
            return !FUndo.empty() || ((FTextMode & TM_SINGLELEVELUNDO) && !FRedo.empty());
        case EM_UNDO:
        case WM_UNDO:
            if (HasStyle(ES_READONLY)) return FALSE;
            // In single-level mode undo is a toggle: the first EM_UNDO takes back the edit, and
            // the next finds the undo list empty and redoes it.
            if (FUndo.empty() && (FTextMode & TM_SINGLELEVELUNDO)) return Redo();
            return Undo();
        case EM_REDO:
            if (FLevel < 2 || HasStyle(ES_READONLY)) return FALSE;
            return Redo();
        case EM_CANREDO: return FLevel >= 2 && !FRedo.empty();
        case EM_GETUNDONAME: return FLevel >= 2 && !FUndo.empty() ? FUndo.back().Name : UID_UNKNOWN;
        case EM_GETREDONAME: return FLevel >= 2 && !FRedo.empty() ? FRedo.back().Name : UID_UNKNOWN;
        case EM_STOPGROUPTYPING: CloseTyping(); return 0;
        case EM_EMPTYUNDOBUFFER: ClearUndo(); return 0;

        // --- Search and words ---------------------------------------------------------------------
        case EM_FINDTEXT:
        case EM_FINDTEXTEX: {
            const auto* f = reinterpret_cast<const FINDTEXTA*>(lParam);
            if (!f || !f->lpstrText) return -1;
            std::u16string what = AnsiToWide(f->lpstrText);
            // Only the Ex form has a place for the range found. Its structure begins with the same
            // members as the plain one, so both can be read through f.
            CHARRANGE* found = Msg == EM_FINDTEXTEX ? &reinterpret_cast<FINDTEXTEXA*>(lParam)->chrgText : nullptr;
            return FindText(wParam, f->chrg, what, found);
        }
        case EM_FINDTEXTW:
        case EM_FINDTEXTEXW: {
            const auto* f = reinterpret_cast<const FINDTEXTW*>(lParam);
            if (!f || !f->lpstrText) return -1;
            CHARRANGE* found = Msg == EM_FINDTEXTEXW ? &reinterpret_cast<FINDTEXTEXW*>(lParam)->chrgText : nullptr;
            return FindText(wParam, f->chrg, f->lpstrText, found);
        }
        case EM_FINDWORDBREAK: return FindWordBreak(int(wParam), int(lParam));

        // --- Clipboard ------------------------------------------------------------------------------
        case WM_COPY: Copy(); return 0;
        case WM_CUT: {
            if (HasStyle(ES_READONLY)) return 0;
            int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            if (a == b) return 0;
            // Checked before copying, so that a refused cut leaves the clipboard unchanged.
            if (Protected(a, b, Msg, wParam, lParam)) return 0;
            Copy();
            if (Edit(a, b, TRichFragment{}, UID_CUT, true, Msg, wParam, lParam)) SetSelection(a, a, true);
            return 0;
        }
        case WM_PASTE:
            // Passes 0 where EM_PASTESPECIAL hands on the clipboard format it was asked for.
            if (!HasStyle(ES_READONLY)) Paste(0, UID_PASTE);
            return 0;
        case WM_CLEAR: {
            if (HasStyle(ES_READONLY)) return 0;
            int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
            if (a != b && Edit(a, b, TRichFragment{}, UID_DELETE, true, Msg, wParam, lParam)) SetSelection(a, a, true);
            return 0;
        }
        case EM_CANPASTE: return CanPaste(UINT(wParam)) ? TRUE : FALSE;
        case EM_PASTESPECIAL:
            if (!HasStyle(ES_READONLY)) Paste(UINT(wParam), UID_PASTE);
            return 0;

        // --- Printing -----------------------------------------------------------------------------
        case EM_FORMATRANGE: return FormatRange(wParam, reinterpret_cast<FORMATRANGE*>(lParam));
        case EM_DISPLAYBAND: return FALSE;

        // --- Input ------------------------------------------------------------------------------------
        case WM_KEYDOWN:
            // The menu key is the window's to answer with its context menu.
            if (wParam == VK_APPS) return DefWindowProc(FWnd, Msg, wParam, lParam);
            KeyDown(wParam, lParam);
            return 0;
        case WM_CHAR:
        case WM_IME_CHAR:
            Char(wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            // Links get the button first, and a press they take does not start a selection.
            // Otherwise only the left button goes on to MouseDown, so a right click leaves the
            // selection alone.
            if (MouseLink(Msg, wParam, lParam)) return 0;
            if (Msg != WM_RBUTTONDOWN) MouseDown(Msg, wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (MouseLink(Msg, wParam, lParam)) return 0;
            if (Msg == WM_LBUTTONUP && FMouseSelecting) {
                // Cleared before the capture is released, because ReleaseCapture sends
                // WM_CAPTURECHANGED back to this window at once.
                FMouseSelecting = false;
                if (GetCapture() == FWnd) ReleaseCapture();
                AnnounceSelection();
            }
            // The default procedure turns a right button release into WM_CONTEXTMENU, so returning
            // 0 here would lose the context menu.
            return Msg == WM_RBUTTONUP ? DefWindowProc(FWnd, Msg, wParam, lParam) : 0;
        case WM_MBUTTONUP: PasteSelectionAt(lParam); return 0;
        case WM_MOUSEMOVE:
            // While a selection is being dragged, links under the pointer are not consulted.
            if (FMouseSelecting) MouseMove(wParam, lParam);
            else MouseLink(Msg, wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window can take the capture in the middle of a drag, and the button release
            // then never arrives here. Without this, later moves would keep extending the
            // selection.
            FMouseSelecting = false;
            return 0;
        case WM_SETCURSOR: {
            // Borders and scroll bars are left to the default procedure, which gives them their
            // own cursors.
            if (HWND(wParam) == FWnd && LOWORD(lParam) == HTCLIENT) {
                TPoint p;
                // WM_SETCURSOR carries no coordinates, so the pointer is read from the screen and
                // converted.
                GetCursorPos(p);
                ScreenToClient(FWnd, p);
                // This comes before the window's own choice of cursor; if it reports the message
                // as handled, the cursor is left untouched.
                if (MouseLink(WM_SETCURSOR, wParam, lParam)) return TRUE;
                bool inside = false;
                int c = CharAt(p, inside);
                CHARRANGE r;
                if (inside && FLevel >= 2 && LinkRange(c, r)) {
                    SetCursor(LoadCursor(nullptr, IDC_HAND));
                    return TRUE;
                }
                TRect f = FormatRect();
                // With a selection bar, the strip left of the text shows an arrow; everywhere else
                // in the client area gets the text cursor.
                SetCursor(LoadCursor(nullptr, p.X < f.Left && HasStyle(ES_SELECTIONBAR) ? IDC_ARROW : IDC_IBEAM));
                return TRUE;
            }
            return DefWindowProc(FWnd, Msg, wParam, lParam);
        }
        default: return DefWindowProc(FWnd, Msg, wParam, lParam);
    }
}

}  // namespace tarvex
