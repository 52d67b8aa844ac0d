/*
 * Gives the memo its list of lines and its window styles. Reading a line or the count asks the
 * edit window by message while there is one, and otherwise splits the control's text; inserting
 * and deleting split the text, change the pieces and set the joined text again, so the text is the
 * only store. Changing word wrap, scroll bars or alignment rebuilds the window, because
 * CreateParams turns those fields into styles. Dispatch adjusts which keys the memo asks for and
 * announces text changes.
 */
#include "Memo.h"

#include "../user/EditWindow.h"
#include "../user/User.h"

namespace tarvex {
namespace {

// The lines of a memo, read from and written to its window (its text while it has none).
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
    WideString Get(Integer Index) const override {
        // Without a window an Index outside the list makes at() throw; with one, a line the window
        // does not have gives an empty string.
        if (!FMemo->HandleAllocated()) return SplitLines().at(size_t(Index));
        HWND h = FMemo->GetHandle();
        const LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
        if (start < 0) return WideString();
        // EM_LINELENGTH takes a character position, not a line number, so it is given the start of
        // the line.
        const LRESULT len = SendMessage(h, EM_LINELENGTH, WPARAM(start), 0);
        return FMemo->GetText().substr(size_t(start), size_t(len));
    }
    Integer GetCount() const override {
        if (!FMemo->HandleAllocated()) return Integer(SplitLines().size());
        HWND h = FMemo->GetHandle();
        // An edit window reports one line even when it is empty, so an empty memo gives 1 here and
        // 0 after the check below.
        Integer n = Integer(SendMessage(h, EM_GETLINECOUNT, 0, 0));
        // The empty line after a final line break is not a line of the list.
        if (n > 0 && SendMessage(h, EM_LINELENGTH, WPARAM(SendMessage(h, EM_LINEINDEX, WPARAM(n - 1), 0)), 0) == 0) --n;
        return n;
    }
    void Clear() override { FMemo->SetText(WideString()); }
    void Delete(Integer Index) override {
        std::vector<WideString> l = SplitLines();
        if (Index < 0 || Index >= Integer(l.size())) return;
        l.erase(l.begin() + Index);
        Join(l);
    }
    void Insert(Integer Index, const WideString& S) override {
        std::vector<WideString> l = SplitLines();
        if (Index < 0 || Index > Integer(l.size())) return;
        l.insert(l.begin() + Index, S);
        Join(l);
    }

protected:
    WideString GetTextStr() const override { return FMemo->GetText(); }
    void SetTextStr(const WideString& Value) override {
        WideString v = Value;
        // One final line break is taken off, no more: "a\r\nb\r\n" is set as "a\r\nb".
        if (v.size() >= 2 && v.compare(v.size() - 2, 2, u"\r\n") == 0) v.resize(v.size() - 2);
        FMemo->SetText(v);
    }

private:
    // CR LF, a lone CR and a lone LF each end a line. Text after the last break counts only when
    // it is not empty: "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives just "a".
    std::vector<WideString> SplitLines() const {
        std::vector<WideString> out;
        const WideString t = FMemo->GetText();
        WideString cur;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == u'\r' || t[i] == u'\n') {
                if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
                out.push_back(cur);
                cur.clear();
            } else {
                cur.push_back(t[i]);
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    }
    void Join(const std::vector<WideString>& L) {
        WideString t;
        for (size_t i = 0; i < L.size(); ++i) {
            if (i) t += u"\r\n";
            t += L[i];
        }
        FMemo->SetText(t);
    }
    TCustomMemo* FMemo;
};

}  // namespace

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
    FWidth = 185;
    FHeight = 89;
    FAutoSelect = false;
    FControlStyle.Exclude(csFixedHeight);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    // A multi-line edit window wraps its lines only without ES_AUTOHSCROLL, so the bit is cleared
    // first and comes back when word wrap is off.
    Params.Style = (Params.Style & ~DWORD(ES_AUTOHSCROLL)) | ES_MULTILINE | ES_AUTOVSCROLL;
    if (!FWordWrap) Params.Style |= ES_AUTOHSCROLL;
    if (FWantReturns) Params.Style |= ES_WANTRETURN;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
    if (FAlignment == taCenter) Params.Style |= ES_CENTER;
    else if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
}

void TCustomMemo::SetWordWrap(bool Value) {
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
    if (FScrollBars == Value) return;
    FScrollBars = Value;
    RecreateWnd();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    RecreateWnd();
}

void TCustomMemo::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_GETDLGCODE) {
        // The inherited handler fills in Result, so it has to run before bits are taken out of it.
        TCustomEdit::Dispatch(Message);
        if (!FWantTabs) Message.Result &= ~DLGC_WANTTAB;
        if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
        return;
    }
    TCustomEdit::Dispatch(Message);
    // A multi-line edit window announces typing only, and without a window nothing is
    // announced: text set by code (the lines loaded, assigned or added) is announced here.
    if (Message.Msg == CM_TEXTCHANGED) Change();
}

}  // namespace tarvex
