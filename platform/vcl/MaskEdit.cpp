/*
 * Keeps the text of an edit in step with a mask. The window shows literals and blanks, while
 * GetText and SetText convert between that and the plain value through FMask. Typing, Delete and
 * the clipboard operations follow one path: take the shown text, blank the selected data
 * positions, place characters with TypeChar, and write the result back with Show. With an empty
 * mask the calls fall through to the plain edit.
 */
#include "MaskEdit.h"

#include <algorithm>

#include "../user/Clipboard.h"
#include "../user/EditWindow.h"
#include "../user/User.h"

namespace tarvex {

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const WideString& Value) {
    if (Value == FEditMask) return;
    // Read before FMask changes, because GetText has to strip the shown text with the old mask.
    const WideString value = GetText();
    FEditMask = Value;
    FMask = TMaskFormat(Value);
    TCustomEdit::SetText(IsMasked() ? FMask.Format(value) : value);
}

WideString TCustomMaskEdit::GetText() {
    WideString shown = TCustomEdit::GetText();
    return IsMasked() ? FMask.Strip(shown) : shown;
}

void TCustomMaskEdit::SetText(const WideString& Value) {
    TCustomEdit::SetText(IsMasked() ? FMask.Format(Value) : Value);
}

void TCustomMaskEdit::Reset() {
    if (!GetModified()) return;
    SetText(FOldValue);
    // Comes after SetText, so the control ends up unmodified whatever setting the text did to the
    // flag.
    SetModified(false);
}

void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked() || !GetModified()) return;
    const int p = FMask.FirstMissing(GetEditText());
    if (p < 0) return;
    // The caret goes to the gap before the throw, so the user lands on it once the caller has
    // handled the exception.
    if (HandleAllocated()) SendMessage(FHandle, EM_SETSEL, WPARAM(p), p);
    throw EDBEditError(u"Invalid input value.  Use escape key to abandon changes");
}

// Blanks From up to but not including To, clamped to the text. Literals stay: with blank "_", 1 to
// 4 of "12-34" gives "1_-_4".
void TCustomMaskEdit::BlankRange(WideString& Text, int From, int To) const {
    for (int i = std::max(0, From); i < std::min(To, int(Text.size())); ++i)
        if (!FMask.IsLiteral(i)) Text[size_t(i)] = FMask.Blank();
}

void TCustomMaskEdit::Show(const WideString& Text, int Caret) {
    HWND h = GetHandle();
    if (GetWindowText(h) != Text) SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
    SendMessage(h, EM_SETSEL, WPARAM(Caret), Caret);
    // WM_SETTEXT clears the modified flag, which Reset and ValidateEdit depend on, so it is set
    // again last.
    SendMessage(h, EM_SETMODIFY, TRUE, 0);
}

// Text and Caret change only on success. With mask "00-00" and the caret at 2, "-" moves the caret
// to 3, while "5" goes into position 3 and moves it to 4.
bool TCustomMaskEdit::TypeChar(WideString& Text, int& Caret, WideChar Ch) {
    int p = FMask.NextData(Caret);
    // A literal typed where it stands is stepped over.
    if (Caret < FMask.Length() && FMask.IsLiteral(Caret) && size_t(Caret) < Text.size() && Text[size_t(Caret)] == Ch) {
        ++Caret;
        return true;
    }
    if (p >= FMask.Length() || size_t(p) >= Text.size()) return false;
    if (!FMask.Accepts(p, Ch)) return false;
    Text[size_t(p)] = Ch;
    Caret = FMask.NextData(p + 1);
    return true;
}

void TCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomEdit::KeyDown(Key, Shift);
    if (!IsMasked() || Key != VK_DELETE || !Shift.Empty()) return;
    // Swallows the key so that the window does not delete characters and shift the rest off their
    // positions.
    Key = 0;
    if (!EditCanModify()) return;
    WideString t = GetEditText();
    const int s = GetSelStart(), l = GetSelLength();
    BlankRange(t, s, l > 0 ? s + l : s + 1);
    Show(t, s);
}

void TCustomMaskEdit::KeyPress(WideChar& Key) {
    TCustomEdit::KeyPress(Key);
    if (!IsMasked() || Key == 0 || Key == 3 || Key == 22 || Key == 24) return;
    const WideChar ch = Key;
    Key = 0;
    if (ch != 8 && ch < 32) return;
    if (!EditCanModify()) {
        MessageBeep(0);
        return;
    }
    WideString t = GetEditText();
    // Text that does not fit the mask's length is laid out again, so that positions and characters
    // match.
    if (int(t.size()) != FMask.Length()) t = FMask.Format(GetText());
    int s = GetSelStart();
    const int l = GetSelLength();
    if (l > 0) BlankRange(t, s, s + l);
    if (ch == 8) {
        if (l == 0) {
            const int p = FMask.PriorData(s);
            if (p < 0) return;
            BlankRange(t, p, p + 1);
            s = p;
        }
        Show(t, s);
        return;
    }
    if (!TypeChar(t, s, ch)) {
        MessageBeep(0);
        // The character was refused, but the selection has been blanked already, and that still
        // has to be shown.
        if (l > 0) Show(t, GetSelStart());
        return;
    }
    Show(t, s);
}

void TCustomMaskEdit::MaskPaste() {
    if (!EditCanModify()) return;
    HWND h = GetHandle();
    WideString clip;
    GetClipboardUnicodeText(h, clip);
    WideString t = GetEditText();
    int s = GetSelStart();
    const int l = GetSelLength();
    if (l > 0) BlankRange(t, s, s + l);
    for (WideChar c : clip)
        if (!TypeChar(t, s, c)) break;
    Show(t, s);
}

void TCustomMaskEdit::MaskCut() {
    if (GetSelLength() == 0) return;
    // Copies first, since MaskClear removes the selection; a read-only edit still copies.
    SendMessage(GetHandle(), WM_COPY, 0, 0);
    MaskClear();
}

void TCustomMaskEdit::MaskClear() {
    if (!EditCanModify()) return;
    WideString t = GetEditText();
    const int s = GetSelStart(), l = GetSelLength();
    if (l == 0) return;
    BlankRange(t, s, s + l);
    Show(t, s);
}

void TCustomMaskEdit::Dispatch(TMessage& Message) {
    if (IsMasked()) switch (Message.Msg) {
            case WM_PASTE: MaskPaste(); return;
            case WM_CUT: MaskCut(); return;
            case WM_CLEAR: MaskClear(); return;
        }
    // Remembers the value on entry for Reset to restore.
    if (Message.Msg == CM_ENTER) FOldValue = GetText();
    TCustomEdit::Dispatch(Message);
}

}  // namespace tarvex
