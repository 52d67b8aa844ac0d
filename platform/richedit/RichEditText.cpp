// The engine's content side: edits with their checks and undo, character and paragraph
// formats, streams in and out, search and word breaks.
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

#include "RichEditor.h"
#include "Rtf.h"
#include "../rtl/CodePages.h"
#include "../rtl/Strings.h"
#include "../user/Paint.h"

namespace tarvex {

namespace {

// Put into dwError when rich text cannot be read, or when a callback accepts no bytes without
// reporting an error of its own.
constexpr DWORD kStreamError = 0x80004005;
// With this flag the high word of the stream format holds the code page.
constexpr DWORD SF_USECODEPAGE = 0x0020;

}  // namespace

// --- Edits ----------------------------------------------------------------------------------

bool TRichEditor::Protected(int From, int To, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // True means the change must not happen. One protected run anywhere in the range is enough;
    // for an empty range both neighbours must be protected, so text can still be added at the edge
    // of a protected stretch.
    bool prot = false;
    if (From < To) {
        FDoc.ForEachRun(From, To, [&](int, int, int f) { prot = prot || FDoc.FormatByIndex(f).Protected(); });
    } else {
        // Typing between two protected characters changes protected text.
        prot = From > 0 && From < FDoc.Length() && FDoc.FormatAt(From - 1).Protected() && FDoc.FormatAt(From).Protected();
    }
    if (!prot) return false;
    // A parent that did not ask for the notification is not consulted, and protected text then
    // stays as it is. Otherwise a nonzero answer refuses the change.
    if (!(FEventMask & ENM_PROTECTED)) return true;
    ENPROTECTED ep{};
    ep.msg = Msg;
    ep.wParam = wParam;
    ep.lParam = lParam;
    ep.chrg = CHARRANGE{From, To};
    return Notify(EN_PROTECTED, &ep.nmhdr) != 0;
}

// Content edits of the window, whether typed, deleted, pasted or streamed into the selection, come
// through here. It checks, cuts to the limit, replaces, records undo and then updates the view.
// False means nothing was changed, and callers leave the selection alone in that case.
bool TRichEditor::Edit(int From, int To, const TRichFragment& Piece, int UndoName, bool User, UINT Msg,
                       WPARAM wParam, LPARAM lParam, bool CanUndo) {
    // Both ends are snapped to places where the text may be split, and To is kept from falling
    // before From.
    From = FDoc.Snap(From);
    To = std::max(From, FDoc.Snap(To));
    // Read-only holds back the user's own edits; the program's edits pass with User false.
    if (User && HasStyle(ES_READONLY)) {
        MessageBeep(0);
        return false;
    }
    if (Protected(From, To, Msg, wParam, lParam)) {
        MessageBeep(0);
        return false;
    }
    const TRichFragment* piece = &Piece;
    TRichFragment cut;
    // The room counts the characters about to go. With a limit of 10 and 8 characters in the text,
    // replacing 3 leaves room for 5, so a piece of 7 is cut to 5.
    int room = FLimit - (FDoc.Length() - (To - From));
    if (Piece.Length() > room) {
        // Inserting into a full text is refused outright. Replacing a range goes on even without
        // room, with the new piece cut down to nothing if need be.
        if (room <= 0 && From == To) {
            MessageBeep(0);
            return false;
        }
        int n = std::max(0, room);
        // Never half a paragraph end or half a surrogate pair.
        while (n > 0 && n < Piece.Length() &&
               ((Piece.Text[size_t(n)] == u'\n' && Piece.Text[size_t(n) - 1] == u'\r') ||
                (Piece.Text[size_t(n)] >= 0xDC00 && Piece.Text[size_t(n)] <= 0xDFFF)))
            --n;
        cut = Piece.Left(n);
        piece = &cut;
    }
    TRichFragment removed;
    TParaChange change = FDoc.Replace(From, To, *piece, &removed);
    int n = piece->Length();
    // Undo steps store absolute positions, so a change that is not recorded would make the older
    // ones point at the wrong text. They are dropped together with the redo steps.
    if (!CanUndo || FUndoLimit == 0) {
        ClearUndo();
    } else {
        TUndoStep* last = FUndo.empty() ? nullptr : &FUndo.back();
        bool grouped = false;
        if (last && last->Open && last->Kind == TUndoStep::ukText && last->Name == UndoName) {
            // Typing joins the last step when it goes in right behind it: a step at 4 with length
            // 1 takes a character typed at 5 and grows to length 2. One undo then removes the
            // whole stretch.
            if (UndoName == UID_TYPING && From == To && last->Start + last->Length == From) {
                last->Length += n;
                grouped = true;
            } else if (UndoName == UID_DELETE && n == 0 && last->Length == 0) {
                // Backspace takes text in front of what was deleted before, so the new piece goes
                // first. After deleting the "z" of "xyz" at 2 and then the "y" at 1, the step
                // starts at 1 and holds "yz".
                if (To == last->Start) {
                    removed.AppendFragment(last->Old);
                    last->Old = std::move(removed);
                    last->Start = From;
                    grouped = true;
                } else if (From == last->Start) {
                    // The Delete key keeps removing at the same position, so the new piece goes
                    // behind the older ones and the start stays.
                    last->Old.AppendFragment(removed);
                    grouped = true;
                }
            }
        }
        if (!grouped) {
            TUndoStep s;
            s.Kind = TUndoStep::ukText;
            s.Name = UndoName;
            s.Start = From;
            s.Length = n;
            s.Old = std::move(removed);
            // A step stays open for joining only if the user typed, or deleted without putting
            // anything in. Pastes and program edits stand alone.
            s.Open = User && (UndoName == UID_TYPING || UndoName == UID_DELETE) && (UndoName != UID_DELETE || From == To || n == 0);
            PushUndo(std::move(s));
        }
    }
    // The pending format belonged to the caret's old place and is used up by the edit. Callers
    // that need it copy it beforehand.
    FPendingFormat.reset();
    FModified = true;
    // The layout is brought in line with the text before the parent is told, because its EN_CHANGE
    // handler may ask the window about the new content.
    Changed(change);
    if (FEventMask & ENM_CHANGE) Command(EN_CHANGE);
    return true;
}

// Brings everything derived from the text up to date after a change of content or format. Print
// data is thrown away, while the layout is replaced just where paragraphs changed.
void TRichEditor::Changed(const TParaChange& Change) {
    ++FVersion;
    FPrint.reset();
    if (FLayout) {
        // Count is the number of old paragraphs replaced and NewCount the number now in their
        // place. A change of {3, 1, 2} lays out paragraphs 3 and 4 anew, and Relabel starts at 5.
        std::vector<TTextParagraphRef> refs;
        for (int i = 0; i < Change.NewCount; ++i) refs.push_back(BuildParagraph(Change.First + i));
        FLayout->Replace(Change.First, Change.Count, refs);
        Relabel(Change.First + Change.NewCount);
    }
    FScrollDirty = true;
    InvalidateView();
}

void TRichEditor::ContentReplaced() {
    FDoc.Compact();
    // No step may outlive the content it was recorded on, so undo and redo go before the view is
    // built anew from the start of the text.
    ClearUndo();
    FAnchor = FActive = 0;
    FScrollX = FScrollY = 0;
    FPendingFormat.reset();
    ++FVersion;
    FPrint.reset();
    RebuildAll();
    FScrollDirty = true;
    InvalidateView();
}

// Gives the format new text takes at the start of the selection, or null for the default. The
// pointer leads into the pending format or the document's format table, so a caller that goes on
// to edit must copy what it points to.
const TRichCharFormat* TRichEditor::InsertionFormat() const {
    if (FPendingFormat) return &*FPendingFormat;
    if (FTextMode & TM_PLAINTEXT) return nullptr;
    int a = std::min(FAnchor, FActive);
    int p = FDoc.ParagraphOf(a);
    // New text continues the character before it, except at the start of a paragraph, where that
    // character belongs to the previous one. In a paragraph starting at 10, a caret at 12 takes
    // the format at 11 and a caret at 10 the one at 10.
    int i = a > FDoc.ParagraphStart(p) ? FDoc.FormatIndexAt(a - 1) : FDoc.FormatIndexAt(a);
    return i == 0 ? nullptr : &FDoc.FormatByIndex(i);
}

TRichFragment TRichEditor::PlainPiece(std::u16string_view Text, const TRichCharFormat* Format) const {
    TRichFragment f;
    // In plain text mode the whole text keeps the default format, whatever the caller asked for.
    if (FTextMode & TM_PLAINTEXT) Format = nullptr;
    f.Append(Text, Format);
    return f;
}

void TRichEditor::TypeChars(std::u16string_view Chars) {
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    // Overtyping replaces the next character as if it were selected, but stops at a paragraph end,
    // so typing on does not join two paragraphs.
    if (FOvertype && a == b && a < FDoc.Length() && !FDoc.IsEol(a)) b = MoveChar(a, true);
    std::optional<TRichCharFormat> f;
    if (const TRichCharFormat* p = InsertionFormat()) f = *p;
    // Line ends are normalized first, because the caret moves on by the length of the piece as it
    // is stored.
    TRichFragment piece = PlainPiece(FDoc.NormalizeEols(Chars), f ? &*f : nullptr);
    // Replacing text starts a new undo step; what was typed earlier can then be undone apart from
    // it.
    if (a != b) CloseTyping();
    if (!Edit(a, b, piece, UID_TYPING, true, WM_CHAR, Chars.empty() ? 0 : Chars[0], 0)) return;
    int end = a + piece.Length();
    SetSelection(end, end, true);
}

void TRichEditor::DeleteChars(bool Forward, bool Word) {
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    if (a == b) {
        // Without a selection the range runs from the caret to the neighbouring character or word
        // break, and is empty at the edge of the text.
        if (Forward) b = Word ? int(FindWordBreak(WB_MOVEWORDRIGHT, a)) : MoveChar(a, true);
        else a = Word ? int(FindWordBreak(WB_MOVEWORDLEFT, a)) : MoveChar(a, false);
        if (a == b) return;
    } else {
        // A deleted selection is kept apart from earlier single deletes. Its own step remains
        // open, so deletes that follow at the same place can still join it.
        CloseTyping();
    }
    if (Edit(a, b, TRichFragment{}, UID_DELETE, true, WM_KEYDOWN, Forward ? VK_DELETE : VK_BACK, 0))
        SetSelection(a, a, true);
}

// --- Undo -------------------------------------------------------------------------------------

void TRichEditor::PushUndo(TUndoStep Step) {
    // A limit of zero or less switches undo off, and the step is simply lost.
    if (FUndoLimit <= 0) return;
    // A new change makes the redo steps meaningless, as they were recorded on a different text.
    // The flag exempts steps pushed while undoing.
    if (!FInUndo) FRedo.clear();
    FUndo.push_back(std::move(Step));
    int limit = (FTextMode & TM_SINGLELEVELUNDO) ? 1 : FUndoLimit;
    while (int(FUndo.size()) > limit) FUndo.erase(FUndo.begin());
}

void TRichEditor::ClearUndo() {
    FUndo.clear();
    FRedo.clear();
}

// Ends the joining of typed or deleted characters, so that the next edit begins a step of its own.
void TRichEditor::CloseTyping() {
    if (!FUndo.empty()) FUndo.back().Open = false;
}

// Undo and redo are one operation with the lists exchanged: each reverted step leaves its inverse
// on the other list.
bool TRichEditor::Undo() { return Revert(FUndo, FRedo); }
bool TRichEditor::Redo() { return Revert(FRedo, FUndo); }

bool TRichEditor::Revert(std::vector<TUndoStep>& From, std::vector<TUndoStep>& To) {
    if (From.empty()) return false;
    TUndoStep s = std::move(From.back());
    From.pop_back();
    TUndoStep inv;
    inv.Kind = s.Kind;
    inv.Name = s.Name;
    int selA = 0, selB = 0;
    TParaChange change;
    switch (s.Kind) {
        case TUndoStep::ukText: {
            // What stands in the range now is collected into the inverse while the old text goes
            // back. Undoing "ab" typed at 4 turns the step {4, length 2, nothing} into {4, length
            // 0, "ab"}, and redo runs the same code on that.
            change = FDoc.Replace(s.Start, s.Start + s.Length, s.Old, &inv.Old);
            inv.Start = s.Start;
            inv.Length = s.Old.Length();
            selA = s.Start;
            selB = s.Start + s.Old.Length();
            break;
        }
        case TUndoStep::ukFormat: {
            // The present formats are copied before the old ones are restored, as they would be
            // gone afterwards. The text keeps its length, so start and length carry over.
            inv.Old = FDoc.Copy(s.Start, s.Start + s.Length);
            change = FDoc.RestoreFormats(s.Start, s.Old);
            // For a format step FirstPara is just a flag: 0 or more means the format of the final
            // paragraph mark changed too. OldParas then holds one character format index, not
            // paragraph formats.
            if (s.FirstPara >= 0 && !s.OldParas.empty()) {
                inv.FirstPara = 0;
                inv.OldParas = {FDoc.FinalFormat()};
                FDoc.SetFinalFormat(s.OldParas.front());
            } else {
                inv.FirstPara = -1;
            }
            inv.Start = s.Start;
            inv.Length = s.Length;
            selA = s.Start;
            selB = s.Start + s.Length;
            break;
        }
        case TUndoStep::ukPara: {
            inv.FirstPara = s.FirstPara;
            int n = int(s.OldParas.size());
            // Old and present format indexes change places one paragraph at a time, never past the
            // last paragraph.
            for (int i = 0; i < n && s.FirstPara + i < FDoc.ParagraphCount(); ++i) {
                inv.OldParas.push_back(FDoc.ParaFormatIndex(s.FirstPara + i));
                FDoc.SetParaFormatIndex(s.FirstPara + i, s.OldParas[size_t(i)]);
            }
            change = TParaChange{s.FirstPara, int(inv.OldParas.size()), int(inv.OldParas.size())};
            selA = std::min(FAnchor, FActive);
            selB = std::max(FAnchor, FActive);
            break;
        }
    }
    // The inverse goes straight onto the list. PushUndo would clear the redo steps during an undo
    // and append to the wrong list.
    To.push_back(std::move(inv));
    FPendingFormat.reset();
    FModified = true;
    Changed(change);
    SetSelection(selA, selB, true);
    if (FEventMask & ENM_CHANGE) Command(EN_CHANGE);
    return true;
}

// --- Character and paragraph formats ----------------------------------------------------------------

LRESULT TRichEditor::GetCharFormat(WPARAM Which, void* Record) {
    TCharFormatKind kind;
    // The size field tells which form of the record the caller uses, and an unknown size is turned
    // away before anything else is read. The cast is for the leading fields.
    if (!Record || !CharFormatKind(static_cast<CHARFORMATA*>(Record)->cbSize, kind)) return 0;
    UINT cb = static_cast<CHARFORMATA*>(Record)->cbSize;
    DWORD mask = CharFormatMaskFor(cb, FLevel);
    TRichCharFormat f;
    DWORD diff = 0;
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    if (Which == SCF_DEFAULT || (FTextMode & TM_PLAINTEXT)) {
        f = FDoc.DefaultFormat();
    } else if (a == b) {
        const TRichCharFormat* p = InsertionFormat();
        f = p ? *p : FDoc.DefaultFormat();
    } else {
        // The first character supplies the values and the runs are compared with it. Attributes
        // that vary lose their mask bit below: with bold and plain text selected, the bold bit is
        // cleared, though the record still shows the first character's state.
        f = FDoc.FormatAt(a);
        FDoc.ForEachRun(a, b, [&](int, int, int i) { diff |= CharFormatDifferences(f, FDoc.FormatByIndex(i)); });
    }
    StoreCharFormat(f, Record);
    mask &= ~diff;
    static_cast<CHARFORMATA*>(Record)->dwMask = mask;
    return LRESULT(mask);
}

LRESULT TRichEditor::SetCharFormat(WPARAM Which, const void* Record) {
    TCharFormatKind kind;
    if (!Record || !CharFormatKind(static_cast<const CHARFORMATA*>(Record)->cbSize, kind)) return 0;
    DWORD mask = static_cast<const CHARFORMATA*>(Record)->dwMask;
    // Works on its own copy and changes just the attributes named in the mask, so it can be
    // applied to many runs without disturbing the rest of their formats.
    auto apply = [&](TRichCharFormat f) {
        ApplyCharFormat(f, Record, mask, FLevel);
        return f;
    };
    if (Which == SCF_DEFAULT || (FTextMode & TM_PLAINTEXT)) {
        // Text that follows the default format changes with it.
        FDoc.SetDefaultFormat(apply(FDoc.DefaultFormat()));
        // The default format can affect any paragraph, so the entire layout is built again.
        RebuildAll();
        // Setting the default format as such does not mark the text as modified. In plain text
        // mode a request for the selection ends up here too, and that does count as a change.
        if (Which != SCF_DEFAULT) {
            FModified = true;
            if (FEventMask & ENM_CHANGE) Command(EN_CHANGE);
        }
        return 1;
    }
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    if (Which & SCF_ALL) {
        a = 0;
        b = FDoc.Length();
    } else if (a == b && (Which & SCF_WORD)) {
        // A caret inside a word stands for that word. On white space the range stays empty and the
        // format waits for the next typing instead.
        if (a < FDoc.Length() && !IsDelimiter(a)) {
            a = WordStart(a);
            // Searching from the start just found still gives the end of the same word, because
            // the end is the first boundary after the position.
            b = WordEnd(a);
        }
    }
    // With nothing to format, the result is kept for the next inserted text. The text does not
    // change, so there is no undo step and no notification.
    if (a == b && !(Which & SCF_ALL)) {
        const TRichCharFormat* p = InsertionFormat();
        FPendingFormat = apply(p ? *p : FDoc.DefaultFormat());
        InvalidateView();
        return 1;
    }
    // A call that sets nothing but the protected attribute is let through, as otherwise protection
    // could not be taken off again by this route.
    if ((mask & ~CFM_PROTECTED) && Protected(a, b, EM_SETCHARFORMAT, Which, LPARAM(Record))) return 0;
    TUndoStep s;
    s.Kind = TUndoStep::ukFormat;
    s.Start = a;
    s.Length = b - a;
    // The copy must be made before the formats change; undo restores the runs from it.
    s.Old = FDoc.Copy(a, b);
    s.FirstPara = -1;
    TParaChange change = FDoc.ChangeFormats(a, b, apply);
    if (b == FDoc.Length()) {
        // The final paragraph mark goes with a selection that reaches the end.
        s.FirstPara = 0;
        s.OldParas = {FDoc.FinalFormat()};
        FDoc.SetFinalFormat(FDoc.InternChar(apply(FDoc.FormatByIndex(FDoc.FinalFormat()))));
        int last = FDoc.ParagraphCount() - 1;
        // The final mark belongs to the last paragraph, so the change is stretched to reach it.
        // With 5 paragraphs and a first changed one of 2, the count becomes 3.
        change.Count = change.NewCount = last - change.First + 1;
    }
    PushUndo(std::move(s));
    FPendingFormat.reset();
    FModified = true;
    Changed(change);
    if (FEventMask & ENM_CHANGE) Command(EN_CHANGE);
    return 1;
}

void TRichEditor::ParaRange(int& P0, int& P1) const {
    int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    P0 = FDoc.ParagraphOf(a);
    P1 = FDoc.ParagraphOf(b);
    // A selection ending right at the start of a paragraph holds nothing of it. If paragraphs
    // start at 0, 10 and 20, selecting 3 to 20 means the first two.
    if (b > a && P1 > P0 && b == FDoc.ParagraphStart(P1)) --P1;
    // Plain text has one paragraph format throughout, so the range is widened to all paragraphs.
    if (FTextMode & TM_PLAINTEXT) {
        P0 = 0;
        P1 = FDoc.ParagraphCount() - 1;
    }
}

LRESULT TRichEditor::GetParaFormat(PARAFORMAT2* Record) {
    if (!Record || !ParaFormatSizeKnown(Record->cbSize)) return 0;
    UINT cb = Record->cbSize;
    int p0, p1;
    ParaRange(p0, p1);
    TRichParaFormat f = FDoc.ParaFormat(p0);
    DWORD diff = 0;
    // As with characters, the first paragraph gives the values, and the mask keeps the attributes
    // on which the others agree.
    for (int p = p0 + 1; p <= p1; ++p) diff |= ParaFormatDifferences(f, FDoc.ParaFormat(p));
    StoreParaFormat(f, *Record, cb);
    DWORD mask = ParaFormatMaskFor(cb) & ~diff;
    Record->dwMask = mask;
    return LRESULT(mask);
}

LRESULT TRichEditor::SetParaFormat(const PARAFORMAT2* Record) {
    if (!Record || !ParaFormatSizeKnown(Record->cbSize)) return 0;
    int p0, p1;
    ParaRange(p0, p1);
    // Whole paragraphs are checked, even if the selection covers a small part of them, because the
    // format acts on all of their text.
    if (Protected(FDoc.ParagraphStart(p0), FDoc.ParagraphEnd(p1), EM_SETPARAFORMAT, 0, LPARAM(Record))) return 0;
    TUndoStep s;
    s.Kind = TUndoStep::ukPara;
    s.FirstPara = p0;
    for (int p = p0; p <= p1; ++p) {
        // The old index is saved before the new format is set; the step keeps one for each
        // paragraph, in order, and Revert depends on that.
        s.OldParas.push_back(FDoc.ParaFormatIndex(p));
        TRichParaFormat f = FDoc.ParaFormat(p);
        ApplyParaFormat(f, *Record, Record->dwMask, Record->cbSize);
        FDoc.SetParaFormat(p, f);
    }
    PushUndo(std::move(s));
    FModified = true;
    Changed(TParaChange{p0, p1 - p0 + 1, p1 - p0 + 1});
    if (FEventMask & ENM_CHANGE) Command(EN_CHANGE);
    return 1;
}

// --- Whole content and streams --------------------------------------------------------------------------

void TRichEditor::LoadContent(const TRichFragment& Piece, const TRichParaFormat& LastPara, const TRichCharFormat* LastChar) {
    // Replaces the whole content outside the editing path: no read-only or protection check and no
    // undo step. Text beyond the limit is cut off.
    FDoc.Clear(LastPara);
    FDoc.Replace(0, 0, Piece.Length() > FLimit ? Piece.Left(FLimit) : Piece);
    FDoc.SetParaFormat(FDoc.ParagraphCount() - 1, LastPara);
    // Index 0 is the default format, which the final mark takes in plain text mode or when the
    // source names none.
    FDoc.SetFinalFormat(LastChar && !(FTextMode & TM_PLAINTEXT) ? FDoc.InternChar(*LastChar) : 0);
    // Newly loaded content counts as unmodified, although the parent may still be sent EN_CHANGE.
    FModified = false;
    ContentReplaced();
    if (FEventMask & ENM_CHANGE) Command(EN_CHANGE);
}

void TRichEditor::SetText(std::u16string_view Text) {
    // Text that opens like rich text is read as such. If reading fails, it falls through and is
    // shown as ordinary text, markup included.
    if (Text.substr(0, 5) == u"{\\rtf") {
        std::string bytes = WideToAnsi(Text);
        TRtfContent c;
        if (ReadRtf(bytes, FDoc.EolLength(), true, size_t(FLimit), c)) {
            if (FTextMode & TM_PLAINTEXT) LoadContent(PlainPiece(c.Piece.Text, nullptr), TRichParaFormat{}, nullptr);
            else LoadContent(c.Piece, c.LastPara, &c.LastChar);
            return;
        }
    }
    std::u16string t = FDoc.NormalizeEols(Text);
    LoadContent(PlainPiece(t, nullptr), TRichParaFormat{}, nullptr);
}

std::u16string TRichEditor::RangeText(int From, int To, bool CrLf) const {
    std::u16string_view t = std::u16string_view(FDoc.Text()).substr(size_t(From), size_t(std::max(0, To - From)));
    // Paragraph ends may be stored as a lone carriage return. If the caller wants pairs, a line
    // feed is added after each one, so "a\rb" becomes "a\r\nb"; two-character ends are already
    // complete.
    if (!CrLf || FDoc.EolLength() == 2) return std::u16string(t);
    std::u16string out;
    out.reserve(t.size() + t.size() / 16);
    for (char16_t c : t) {
        out.push_back(c);
        if (c == u'\r') out.push_back(u'\n');
    }
    return out;
}

std::u16string TRichEditor::ShownRangeText(int From, int To, bool CrLf) const {
    std::u16string out;
    // Goes run by run because hiding is a character attribute: hidden runs are left out and the
    // rest keep their order.
    FDoc.ForEachRun(From, To, [&](int S, int E, int Fmt) {
        if (!FDoc.FormatByIndex(Fmt).Hidden()) out += RangeText(S, E, CrLf);
    });
    return out;
}

std::string TRichEditor::TextBytes(int From, int To, bool Unicode, int CodePage) const {
    // Bytes leave the window with paired line ends, however the document stores them.
    std::u16string t = RangeText(From, To, true);
    if (Unicode) return std::string(reinterpret_cast<const char*>(t.data()), t.size() * 2);
    return InCodePage(t, CodePage);
}

std::string TRichEditor::InCodePage(std::u16string_view Text, int CodePage, size_t MaxBytes, const char* DefaultChar,
                                    BOOL* UsedDefault) {
    // The system's ANSI code page (0) is the simplified-Chinese one here.
    if (CodePage == 0) CodePage = 936;
    const std::string_view fallback = DefaultChar && *DefaultChar ? std::string_view(DefaultChar, 1) : "?";
    if (UsedDefault) *UsedDefault = FALSE;
    std::string out;
    for (size_t i = 0; i < Text.size();) {
        const size_t before = out.size();
        // The encoder appends what it can and reports how many units it consumed. Stopping short
        // marks a character the code page lacks, which is handled below.
        const size_t done = EncodeInCodePage(CodePage, Text.substr(i), out);
        // The block went over the limit, so it is taken back and encoded again one character at a
        // time. With 3 bytes allowed, two Chinese characters of 2 bytes each in code page 936
        // leave the first one and never half of the second.
        if (out.size() > MaxBytes) {
            // Keep only whole characters that fit.
            out.resize(before);
            for (size_t k = i; k < i + done;) {
                const size_t len = (Text[k] >= 0xD800 && Text[k] <= 0xDBFF && k + 1 < i + done) ? 2 : 1;
                std::string one;
                EncodeInCodePage(CodePage, Text.substr(k, len), one);
                if (out.size() + one.size() > MaxBytes) break;
                out += one;
                k += len;
            }
            return out;
        }
        i += done;
        if (i < Text.size()) {
            // The substitute needs room as well; if there is none the result ends here.
            if (out.size() + 1 > MaxBytes) break;
            out += fallback;
            if (UsedDefault) *UsedDefault = TRUE;
            // A surrogate pair is one character and gets a single substitute.
            i += (Text[i] >= 0xD800 && Text[i] <= 0xDBFF && i + 1 < Text.size()) ? 2 : 1;
        }
    }
    return out;
}

LRESULT TRichEditor::StreamIn(WPARAM Format, EDITSTREAM* Stream) {
    if (!Stream || !Stream->pfnCallback) return 0;
    int chunk = RichEditStreamChunk();
    std::vector<BYTE> buf(size_t(chunk) + 1);
    std::string data;
    Stream->dwError = 0;
    // Everything is collected before any of it is interpreted, because characters and rich text
    // groups may straddle two chunks. An error from the callback leaves the document untouched.
    for (;;) {
        LONG got = 0;
        DWORD err = Stream->pfnCallback(Stream->dwCookie, buf.data(), chunk, &got);
        if (err) {
            Stream->dwError = err;
            return 0;
        }
        if (got <= 0) break;
        // The count is capped at the chunk size, so a callback that reports too much cannot cause
        // a read past the buffer.
        data.append(reinterpret_cast<const char*>(buf.data()), size_t(std::min<LONG>(got, chunk)));
        // Past 1 GiB reading stops, and what has arrived by then is used.
        if (data.size() > (size_t(1) << 30)) break;
    }
    bool selection = Format & SFF_SELECTION;
    DWORD kind = Format & 0x0F;
    TRichFragment piece;
    TRtfContent content;
    bool rtf = kind == SF_RTF || kind == SF_RTFNOOBJS;
    if (rtf) {
        // Rich text is parsed in full before the document is touched, so unreadable input changes
        // nothing.
        if (!ReadRtf(data, FDoc.EolLength(), !selection, size_t(FLimit), content)) {
            Stream->dwError = kStreamError;
            return 0;
        }
        if (FTextMode & TM_PLAINTEXT) {
            std::u16string t = content.Piece.Text;
            content.Piece = PlainPiece(t, nullptr);
            content.LastPara = TRichParaFormat{};
        }
    } else {
        std::u16string t;
        if (Format & SF_UNICODE) {
            t.resize(data.size() / 2);
            std::memcpy(t.data(), data.data(), t.size() * 2);
        } else if (Format & SF_USECODEPAGE) {
            t = CodePageToWide(HIWORD(Format), data);
        } else {
            t = AnsiToWide(data);
        }
        // Plain text ends at its first null character, if it has one.
        size_t nul = t.find(char16_t(0));
        if (nul != std::u16string::npos) t.resize(nul);
        content.Piece = PlainPiece(FDoc.NormalizeEols(t), nullptr);
    }
    if (selection) {
        int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
        // Plain text put into the selection takes on the format of its surroundings. Rich text
        // brings its own.
        if (!rtf) {
            std::u16string t = content.Piece.Text;
            std::optional<TRichCharFormat> f;
            if (const TRichCharFormat* p = InsertionFormat()) f = *p;
            content.Piece = PlainPiece(t, f ? &*f : nullptr);
        }
        if (!Edit(a, b, content.Piece, UID_UNKNOWN, false, EM_STREAMIN, Format, LPARAM(Stream))) return 0;
        int end = a + content.Piece.Length();
        SetSelection(end, end, false);
        return content.Piece.Length();
    }
    LoadContent(content.Piece, content.LastPara, rtf ? &content.LastChar : nullptr);
    return FDoc.Length();
}

LRESULT TRichEditor::StreamOut(WPARAM Format, EDITSTREAM* Stream) {
    if (!Stream || !Stream->pfnCallback) return 0;
    bool selection = Format & SFF_SELECTION;
    DWORD kind = Format & 0x0F;
    int a = selection ? std::min(FAnchor, FActive) : 0;
    int b = selection ? std::max(FAnchor, FActive) : FDoc.Length();
    std::string data;
    // The writer is told whether it is given the whole document or a part of it.
    if (kind == SF_RTF || kind == SF_RTFNOOBJS) data = WriteRtf(FDoc, a, b, !selection, kind == SF_RTFNOOBJS);
    else data = TextBytes(a, b, Format & SF_UNICODE, (Format & SF_USECODEPAGE) ? HIWORD(Format) : 936);
    Stream->dwError = 0;
    int chunk = RichEditStreamChunk();
    size_t off = 0;
    while (off < data.size()) {
        LONG n = LONG(std::min<size_t>(size_t(chunk), data.size() - off));
        LONG done = 0;
        DWORD err = Stream->pfnCallback(Stream->dwCookie, reinterpret_cast<BYTE*>(data.data() + off), n, &done);
        if (err) {
            Stream->dwError = err;
            break;
        }
        // A callback that takes nothing and reports no error would keep the loop going forever, so
        // this is treated as a failure.
        if (done <= 0) {
            Stream->dwError = kStreamError;
            break;
        }
        // The callback may take less than offered. If it accepts 100 of 400 bytes, the next call
        // starts at byte 100. The result is the number of bytes taken, also after an error.
        off += size_t(std::min(done, n));
    }
    return LRESULT(off);
}

// --- Search ------------------------------------------------------------------------------------

LRESULT TRichEditor::FindText(WPARAM Flags, CHARRANGE Range, std::u16string_view What, CHARRANGE* Found) {
    if (What.empty()) return -1;
    int len = FDoc.Length(), n = int(What.size());
    std::u16string hay, needle;
    const std::u16string* h = &FDoc.Text();
    std::u16string_view nd = What;
    // Without case both sides are compared in upper case. Positions found in the copy are used as
    // document positions, so UpperCopy has to keep the length of the text.
    if (!(Flags & FR_MATCHCASE)) {
        hay = UpperCopy(FDoc.Text());
        needle = UpperCopy(What);
        h = &hay;
        nd = needle;
    }
    bool whole = Flags & FR_WHOLEWORD;
    auto ok = [&](size_t pos) { return !whole || (WordBoundary(int(pos)) && WordBoundary(int(pos) + n)); };
    long long hit = -1;
    // Level 1 controls search forward whatever the flags say.
    if ((Flags & FR_DOWN) || FLevel < 2) {
        int from = std::clamp(Range.cpMin, 0, len);
        int to = Range.cpMax < 0 ? len : std::clamp(Range.cpMax, 0, len);
        // A hit has to end within the range, not just begin there. After a rejected hit the search
        // moves on by one character, so overlapping matches are not missed.
        for (size_t pos = h->find(nd, size_t(from)); pos != std::u16string::npos && int(pos) + n <= to;
             pos = h->find(nd, pos + 1))
            if (ok(pos)) {
                hit = (long long)pos;
                break;
            }
    } else {
        // Backward from cpMin to the start of the text.
        int from = std::clamp(Range.cpMin, 0, len);
        // A backward hit must end at or before cpMin: from 10 with 3 characters the last possible
        // start is 7. cpMax plays no part. The test for position 0 in the loop keeps the unsigned
        // position from wrapping round.
        if (from >= n)
            for (size_t pos = h->rfind(nd, size_t(from - n)); pos != std::u16string::npos;
                 pos = pos == 0 ? std::u16string::npos : h->rfind(nd, pos - 1))
                if (ok(pos)) {
                    hit = (long long)pos;
                    break;
                }
    }
    if (hit < 0) return -1;
    if (Found) *Found = CHARRANGE{LONG(hit), LONG(hit + n)};
    return LRESULT(hit);
}

// --- Word breaks ----------------------------------------------------------------------------------

namespace {

// One word iterator for the process: dictionary-based, so Chinese text splits into words.
icu::BreakIterator* WordIterator() {
    // Created on first use and kept. Each use gives it a new text, so callers must not interleave.
    // Null means it could not be created, and Boundaries then treats each paragraph as one piece.
    static icu::BreakIterator* it = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::BreakIterator* b = icu::BreakIterator::createWordInstance(icu::Locale("zh", "CN"), status);
        return U_FAILURE(status) ? nullptr : b;
    }();
    return it;
}

}  // namespace

std::vector<int> TRichEditor::Boundaries(int Para) const {
    int s = FDoc.ParagraphStart(Para), e = FDoc.ParagraphEnd(Para);
    // The list is sorted and free of duplicates, from the paragraph's start to its end, as the
    // binary searches in the callers need. An empty paragraph gives a single entry.
    std::vector<int> out{s};
    icu::BreakIterator* it = WordIterator();
    if (it && e > s) {
        // The string borrows the document's characters without copying them, so the text must not
        // change while the iterator runs over it.
        icu::UnicodeString u(false, FDoc.Text().data() + s, e - s);
        it->setText(u);
        for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) out.push_back(s + b);
    }
    if (out.back() != e) out.push_back(e);
    return out;
}

bool TRichEditor::IsDelimiter(int Pos) const {
    // Both edges of the text count as delimiters, which lets callers look one character beyond it
    // without a check of their own.
    if (Pos < 0 || Pos >= FDoc.Length()) return true;
    char16_t c = FDoc.Text()[size_t(Pos)];
    return c == u'\r' || c == u'\n' || c == u'\t' || c == 0x0B || u_isUWhiteSpace(c);
}

int TRichEditor::WordStart(int Pos) const {
    int p = FDoc.ParagraphOf(Pos);
    std::vector<int> b = Boundaries(p);
    // The last boundary at or before Pos is the start. In "Hello world" the boundaries are 0, 5, 6
    // and 11, so 7 gives 6, and 6 gives itself.
    auto it = std::upper_bound(b.begin(), b.end(), Pos);
    return it == b.begin() ? b.front() : *std::prev(it);
}

int TRichEditor::WordEnd(int Pos) const {
    int p = FDoc.ParagraphOf(Pos);
    std::vector<int> b = Boundaries(p);
    // The first boundary after Pos is the end. In the same text 7 gives 11, while 5, the space,
    // gives 6.
    auto it = std::upper_bound(b.begin(), b.end(), Pos);
    return it == b.end() ? FDoc.ParagraphEnd(p) : *it;
}

bool TRichEditor::WordBoundary(int Pos) const {
    if (Pos <= 0 || Pos >= FDoc.Length()) return true;
    // White space on either side settles it without running the iterator. It is needed where words
    // meet directly, as in Chinese.
    if (IsDelimiter(Pos) || IsDelimiter(Pos - 1)) return true;
    std::vector<int> b = Boundaries(FDoc.ParagraphOf(Pos));
    return std::binary_search(b.begin(), b.end(), Pos);
}

LRESULT TRichEditor::FindWordBreak(int Code, int Pos) {
    int len = FDoc.Length();
    Pos = std::clamp(Pos, 0, len);
    switch (Code) {
        case WB_ISDELIMITER: return IsDelimiter(Pos) ? TRUE : FALSE;
        case WB_CLASSIFY: {
            if (Pos >= len) return 0;
            char16_t c = FDoc.Text()[size_t(Pos)];
            if (c == u'\r' || c == u'\n') return 0x20;   // breaks a line
            return IsDelimiter(Pos) ? 0x10 : 0;          // white space
        }
        case WB_LEFT:
            // Inside a word this goes to its start, which may be Pos itself. On white space or at
            // the end of the text it acts like a move to the previous word.
            if (Pos < len && !IsDelimiter(Pos)) return WordStart(Pos);
            [[fallthrough]];
        case WB_MOVEWORDLEFT: {
            int q = Pos;
            while (q > 0 && IsDelimiter(q - 1) && !FDoc.IsEol(q - FDoc.EolLength())) --q;
            // A caret right behind a paragraph end steps back over that end and no further, so
            // moving by words stops at each paragraph.
            if (q == Pos && q > 0 && FDoc.IsEol(q - FDoc.EolLength())) return q - FDoc.EolLength();
            return q > 0 ? WordStart(q - 1) : 0;
        }
        case WB_RIGHT:
        case WB_MOVEWORDRIGHT: {
            int q = Pos;
            // The paragraph end is a stop of its own here too, crossed in one step whether it is
            // stored as one character or two.
            if (q < len && FDoc.IsEol(q)) return q + FDoc.EolLength();
            // Skips the rest of the word and then the white space after it, up to the paragraph
            // end. From 0 in "ab  cd" this goes to 2 and then to 4.
            if (q < len && !IsDelimiter(q)) q = WordEnd(q);
            while (q < len && IsDelimiter(q) && !FDoc.IsEol(q)) ++q;
            return q;
        }
        case WB_LEFTBREAK: {
            int q = Pos;
            // Finds where the previous word ends, going over paragraph ends as well. From 5 in "ab
            // cd" it goes to the word's start at 4 and back over the spaces to 2.
            if (q > 0 && !IsDelimiter(q - 1)) q = WordStart(q - 1);
            while (q > 0 && IsDelimiter(q - 1)) --q;
            return q;
        }
        case WB_RIGHTBREAK: {
            int q = Pos;
            // Gives the end of the word at Pos; on white space the position stays where it is.
            if (q < len && !IsDelimiter(q)) q = WordEnd(q);
            return q;
        }
        default: return 0;
    }
}

}  // namespace tarvex
