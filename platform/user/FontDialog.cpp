// The font dialog.
#include "FontDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "../rtl/NumberText.h"
#include "../rtl/RtlMath.h"
#include "../rtl/Strings.h"
#include "ButtonWindow.h"
#include "ComboBoxWindow.h"
#include "Cursors.h"
#include "Dialogs.h"
#include "EditWindow.h"
#include "ListBoxWindow.h"
#include "MessageBox.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {

namespace {

// Shows a modal font dialog over a CHOOSEFONTA record and writes the choice back when OK passes
// its checks. ChooseFontA creates the window, attaches a TFontState as a window property, fills
// the controls and runs the modal loop on the state's Result. The controls themselves hold the
// current choice: CurrentLogFont reads them anew for the sample, for WM_CHOOSEFONT_GETLOGFONT and
// for Confirm. Each edit field and its list follow one another, with the Updating flag breaking
// the circle. The state lives on the stack of ChooseFontA, so the property has to go before that
// function returns.
constexpr const char16_t* kStateProp = u"TarvexFontDialogState";
constexpr const char16_t* kSampleClass = u"TarvexFontSample";
constexpr const char16_t* kCaption = u"字体";
constexpr int kClientW = 430, kClientH = 300;
constexpr int kMinSize = FontDialogMinSize, kMaxSize = FontDialogMaxSize;
constexpr int chx1 = 0x0410, chx2 = 0x0411, grp1 = 0x0430, grp2 = 0x0431, pshHelp = 0x040E;

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The styles in the order of their bits: italic 1, bold 2.
constexpr const char16_t* kStyles[] = {u"常规", u"倾斜", u"加粗", u"加粗 倾斜"};

struct TNamedColour {
    const char16_t* Name;
    COLORREF Value;
};
constexpr TNamedColour kColours[] = {
    {u"黑色", RGB(0, 0, 0)},       {u"褐红色", RGB(128, 0, 0)},   {u"绿色", RGB(0, 128, 0)},
    {u"橄榄色", RGB(128, 128, 0)}, {u"深蓝色", RGB(0, 0, 128)},   {u"紫色", RGB(128, 0, 128)},
    {u"深青色", RGB(0, 128, 128)}, {u"灰色", RGB(128, 128, 128)}, {u"银色", RGB(192, 192, 192)},
    {u"红色", RGB(255, 0, 0)},     {u"酸橙色", RGB(0, 255, 0)},   {u"黄色", RGB(255, 255, 0)},
    {u"蓝色", RGB(0, 0, 255)},     {u"紫红色", RGB(255, 0, 255)}, {u"水绿色", RGB(0, 255, 255)},
    {u"白色", RGB(255, 255, 255)},
};

struct TFontState {
    CHOOSEFONTA* Record = nullptr;
    // Zero while the dialog is open; IDOK or IDCANCEL once the user has decided.
    int Result = 0;
    bool Updating = false;   // a field written from its list: no search back
};

// Null until ChooseFontA has set the property and again after it is removed, so handlers that can
// run at those times test the result.
TFontState* StateOf(HWND Dlg) { return static_cast<TFontState*>(GetProp(Dlg, kStateProp)); }

WideString ListText(HWND List, int Index) {
    const LRESULT n = SendMessage(List, LB_GETTEXTLEN, WPARAM(Index), 0);
    // A bad index gives a negative length and so an empty text. Otherwise the string holds n
    // characters, and the NUL written by LB_GETTEXT lands on the string's own terminator.
    if (n < 0) return {};
    WideString s(size_t(n), u'\0');
    SendMessage(List, LB_GETTEXT, WPARAM(Index), reinterpret_cast<LPARAM>(s.data()));
    return s;
}

int ExactItem(HWND List, const WideString& Text) {
    // The search starts at -1, before the first item, so the whole list is covered; a negative
    // result means no match.
    return int(SendMessage(List, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(Text.c_str())));
}

// Handed to the enumeration as its LParam and filled by AddFamily. The names may repeat until
// Build has sorted them and dropped the duplicates.
struct TFamilyScan {
    std::vector<WideString> Names;
    bool FixedOnly;
};

int AddFamily(const LOGFONTW* LogFont, const TEXTMETRICW* Metrics, DWORD, intptr_t LParam) {
    auto* scan = reinterpret_cast<TFamilyScan*>(LParam);
    // TMPF_FIXED_PITCH set means a variable pitch.
    if (scan->FixedOnly && (Metrics->tmPitchAndFamily & TMPF_FIXED_PITCH)) return 1;
    // The return value 1 keeps the enumeration going; the skipped families above return it too,
    // since 0 would end the scan early.
    scan->Names.emplace_back(LogFont->lfFaceName);
    return 1;
}

struct TScriptScan {
    HWND Combo;
    WideString Family;
};

int AddScript(const LOGFONTW* LogFont, const TEXTMETRICW*, DWORD, intptr_t LParam) {
    auto* scan = reinterpret_cast<TScriptScan*>(LParam);
    if (!SameText(WideString(LogFont->lfFaceName), scan->Family)) return 1;
    // EnumFontFamiliesExW passes an ENUMLOGFONTEXW whose first member is the LOGFONTW, which is
    // what makes this cast valid. The callback must therefore not be used with a plain LOGFONTW.
    const auto* e = reinterpret_cast<const ENUMLOGFONTEXW*>(LogFont);
    const LRESULT i = SendMessage(scan->Combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e->elfScript));
    // The character set travels as item data, so ComboData can read it back without knowing the
    // script's name.
    SendMessage(scan->Combo, CB_SETITEMDATA, WPARAM(i), LogFont->lfCharSet);
    return 1;
}

// The scripts of the family in the field; the one of Charset stays chosen when it is there.
void FillScripts(HWND Dlg, int Charset) {
    HWND combo = GetDlgItem(Dlg, cmb5);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    TScriptScan scan{combo, GetDlgItemText(Dlg, cmb1)};
    LOGFONTW filter{};
    // DEFAULT_CHARSET asks for the face in all its character sets; a specific one would leave a
    // single script in the list.
    filter.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, two bytes each, and the zeroed structure
    // supplies the closing NUL.
    std::memcpy(filter.lfFaceName, scan.Family.c_str(), std::min<size_t>(scan.Family.size(), LF_FACESIZE - 1) * 2);
    EnumFontFamiliesExW(nullptr, &filter, AddScript, reinterpret_cast<intptr_t>(&scan), 0);
    const int n = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
    // The first script is the fallback when Charset is not offered, and -1 leaves an empty combo
    // without a selection.
    int pick = n > 0 ? 0 : -1;
    for (int i = 0; i < n; ++i)
        if (int(SendMessage(combo, CB_GETITEMDATA, WPARAM(i), 0)) == Charset) pick = i;
    SendMessage(combo, CB_SETCURSEL, WPARAM(pick), 0);
}

int ComboData(HWND Dlg, int Id, int Default) {
    HWND c = GetDlgItem(Dlg, Id);
    const LRESULT i = SendMessage(c, CB_GETCURSEL, 0, 0);
    // Default stands in when nothing is selected, so callers pass the value the record already
    // holds.
    return i < 0 ? Default : int(SendMessage(c, CB_GETITEMDATA, WPARAM(i), 0));
}

// The style the field names: bit 0 italic, bit 1 bold; -1 when it names none.
int StyleIndex(HWND Dlg) {
    // The trimmed text must equal a style name in full. The index found is the bit value itself:
    // the last name, bold and italic, gives 3.
    const WideString t = Trim(GetDlgItemText(Dlg, cmb2));
    for (int i = 0; i < 4; ++i)
        if (t == kStyles[i]) return i;
    return -1;
}

// What the dialog shows as a LOGFONTA, starting from Base; a size that is no number keeps
// Base's height.
LOGFONTA CurrentLogFont(HWND Dlg, const LOGFONTA& Base) {
    LOGFONTA lf = Base;
    const WideString face = Trim(GetDlgItemText(Dlg, cmb1));
    // The whole array is cleared first, so a name shorter than the one in Base leaves none of its
    // old characters behind.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    CopyAnsiToBuffer(WideToAnsi(face), lf.lfFaceName, sizeof lf.lfFaceName);
    Integer size = 0;
    // A negative height means character height rather than cell height. At 96 pixels per inch, 12
    // points become -MulDiv(12, 96, 72), that is -16.
    if (TryStrToInt(Trim(GetDlgItemText(Dlg, cmb3)), size) && size >= kMinSize && size <= kMaxSize)
        lf.lfHeight = -MulDiv(size, 96, 72);
    const int style = StyleIndex(Dlg);
    // A text that names no style leaves the weight and italic of Base alone. Style 2 gives bold
    // upright, style 1 normal italic.
    if (style >= 0) {
        lf.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = (style & 1) ? 1 : 0;
    }
    lf.lfStrikeOut = IsDlgButtonChecked(Dlg, chx1) == BST_CHECKED;
    lf.lfUnderline = IsDlgButtonChecked(Dlg, chx2) == BST_CHECKED;
    // With no script selected, the character set of Base is kept.
    lf.lfCharSet = uint8_t(ComboData(Dlg, cmb5, lf.lfCharSet));
    return lf;
}

LOGFONTW Wide(const LOGFONTA& A) {
    // Fields not copied below, such as width and escapement, stay zero in the result.
    LOGFONTW w{};
    w.lfHeight = A.lfHeight;
    w.lfWeight = A.lfWeight;
    w.lfItalic = A.lfItalic;
    w.lfUnderline = A.lfUnderline;
    w.lfStrikeOut = A.lfStrikeOut;
    w.lfCharSet = A.lfCharSet;
    // The name may fill the array without a NUL, so its length is bounded by LF_FACESIZE before it
    // is converted.
    const WideString face = AnsiToWide(std::string_view(A.lfFaceName, ::strnlen(A.lfFaceName, LF_FACESIZE)));
    std::memcpy(w.lfFaceName, face.c_str(), std::min<size_t>(face.size(), LF_FACESIZE - 1) * 2);
    return w;
}

// An item of the colour list: its swatch and its name.
void DrawColourItem(const DRAWITEMSTRUCT& D) {
    // An item number of -1 means that there is no item to draw, as with an empty selection.
    if (int(D.itemID) < 0) return;
    const bool selected = (D.itemState & ODS_SELECTED) != 0;
    TRect r = D.rcItem;
    FillRect(D.hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    TRect swatch{r.Left + 2, r.Top + 2, r.Left + 26, r.Bottom - 2};
    // The swatch colour comes from the item data, and its brush is made for this one draw and
    // deleted after use. The system colour brushes are shared and must not be deleted.
    HBRUSH b = CreateSolidBrush(COLORREF(D.itemData));
    FillRect(D.hDC, &swatch, b);
    DeleteObject(b);
    FrameRect(D.hDC, &swatch, GetSysColorBrush(COLOR_WINDOWTEXT));
    const LRESULT n = SendMessage(D.hwndItem, CB_GETLBTEXTLEN, D.itemID, 0);
    // A failed length query is negative and is raised to 0 before it becomes a size.
    WideString name(size_t(std::max<LRESULT>(n, 0)), u'\0');
    SendMessage(D.hwndItem, CB_GETLBTEXT, D.itemID, reinterpret_cast<LPARAM>(name.data()));
    SelectObject(D.hDC, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(D.hDC, TRANSPARENT);
    SetTextColor(D.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TRect t{swatch.Right + 4, r.Top, r.Right, r.Bottom};
    DrawTextW(D.hDC, name.c_str(), int(name.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The sample: a line in the chosen font and colour.
LRESULT SampleProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg != WM_PAINT) return DefWindowProc(Wnd, Msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, ps);
    HWND dlg = GetParent(Wnd);
    // The state can be missing while the dialog is being built or torn down. Nothing is drawn
    // then, but EndPaint still runs to close the paint cycle.
    TFontState* s = StateOf(dlg);
    if (dc && s) {
        TRect r;
        GetClientRect(Wnd, r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        // The font is rebuilt from the controls at every paint, so the sample needs no stored copy
        // of the choice.
        const LOGFONTW lf = Wide(CurrentLogFont(dlg, *s->Record->lpLogFont));
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, COLORREF(ComboData(dlg, cmb4, int(s->Record->rgbColors))));
        DrawTextW(dc, u"AaBbYyZz 中文字体", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        // The old font goes back into the context first, because a font still selected there must
        // not be deleted.
        SelectObject(dc, old);
        DeleteObject(f);
    }
    EndPaint(Wnd, ps);
    return 0;
}

// Invalidating is enough, since SampleProc reads the fields again when it paints.
void RefreshSample(HWND Dlg) { InvalidateRect(GetDlgItem(Dlg, stc5), nullptr, TRUE); }

// A field follows its list; the list follows its field (the first item the text begins).
void ListToField(HWND Dlg, int ListId, int FieldId) {
    TFontState* s = StateOf(Dlg);
    HWND list = GetDlgItem(Dlg, ListId);
    const LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (i < 0) return;
    // Setting the text raises EN_CHANGE. Without the flag, the dialog would search the list again
    // for the text that was just taken from it.
    s->Updating = true;
    SetDlgItemText(Dlg, FieldId, ListText(list, int(i)));
    s->Updating = false;
}

void FieldToList(HWND Dlg, int FieldId, int ListId) {
    HWND list = GetDlgItem(Dlg, ListId);
    const WideString t = GetDlgItemText(Dlg, FieldId);
    // The exact match comes first so that a longer item standing earlier cannot win over the full
    // name. Typing 1 as a size has no exact match and selects 10, the first item beginning with
    // it; no match at all passes -1 and clears the selection.
    int i = ExactItem(list, t);
    if (i < 0 && !t.empty()) i = int(SendMessage(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(t.c_str())));
    SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
}

void Warn(HWND Dlg, const WideString& Text, int FocusId) {
    MessageBox(Dlg, Text, kCaption, MB_OK | MB_ICONEXCLAMATION);
    // The focus returns to the faulty field with all its text selected, so the next key typed
    // replaces it.
    if (HWND f = GetDlgItem(Dlg, FocusId)) {
        SetFocus(f);
        SendMessage(f, EM_SETSEL, 0, -1);
    }
}

// OK: every field checked before the record is written; a wrong one is reported and the
// dialog stays.
void Confirm(HWND Dlg) {
    TFontState* s = StateOf(Dlg);
    CHOOSEFONTA* cf = s->Record;
    const WideString face = Trim(GetDlgItemText(Dlg, cmb1));
    // A name outside the list is refused only under CF_FORCEFONTEXIST; otherwise it goes into the
    // record as typed.
    if ((cf->Flags & CF_FORCEFONTEXIST) && ExactItem(GetDlgItem(Dlg, lst1), face) < 0) {
        Warn(Dlg, u"没有该名称的字体。\n请从字体列表中选择一种字体。", cmb1);
        return;
    }
    const WideString sizeText = Trim(GetDlgItemText(Dlg, cmb3));
    Integer size = 0;
    // A blank size is let through only under CF_NOSIZESEL, and then both the height and iPointSize
    // keep their old values. In other cases the blank text goes on to the number check.
    const bool sizeGiven = !sizeText.empty() || !(cf->Flags & CF_NOSIZESEL);
    int lo = kMinSize, hi = kMaxSize;
    // The record's limits can only narrow the dialog's own range, and a pair with the minimum
    // above the maximum is ignored.
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMin <= cf->nSizeMax) {
        lo = std::max(lo, int(cf->nSizeMin));
        hi = std::min(hi, int(cf->nSizeMax));
    }
    if (sizeGiven && !TryStrToInt(sizeText, size)) {
        Warn(Dlg, u"字号必须是一个数字。", cmb3);
        return;
    }
    if (sizeGiven && (size < lo || size > hi)) {
        Warn(Dlg, u"字号必须介于 " + IntToStr(lo) + u" 和 " + IntToStr(hi) + u" 磅之间。", cmb3);
        return;
    }
    *cf->lpLogFont = CurrentLogFont(Dlg, *cf->lpLogFont);
    // iPointSize counts tenths of a point, so a size of 12 is stored as 120.
    if (sizeGiven) cf->iPointSize = size * 10;
    cf->rgbColors = COLORREF(ComboData(Dlg, cmb4, int(cf->rgbColors)));
    const LOGFONTA& lf = *cf->lpLogFont;
    // Derived from the LOGFONTA just written: bold italic gives 0x0100, 0x0200 and 0x2000,
    // together 0x2300, while normal upright gives 0x2400.
    cf->nFontType = WORD((lf.lfWeight > FW_NORMAL ? 0x0100 : 0x0400) | (lf.lfItalic ? 0x0200 : 0) | 0x2000);
    // Set last, so the dialog can report OK only after the record is complete.
    s->Result = IDOK;
}

LRESULT FontDialogProc(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TFontState* s = StateOf(Dlg);
    // The hook sees a message before the dialog does, and a nonzero answer ends its handling.
    // WM_NCDESTROY is held back from it, so that the hook cannot stop the property from being
    // removed.
    if (s && (s->Record->Flags & CF_ENABLEHOOK) && s->Record->lpfnHook && Msg != WM_NCDESTROY &&
        s->Record->lpfnHook(Dlg, Msg, wParam, lParam))
        return 0;
    switch (Msg) {
        case WM_COMMAND: {
            if (!s) return 0;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case IDOK: Confirm(Dlg); return 0;
                case IDCANCEL: s->Result = IDCANCEL; return 0;
                case pshHelp: SendDialogHelp(s->Record->hwndOwner, s->Record); return 0;
                case lst1:
                    if (code == LBN_SELCHANGE) {
                        ListToField(Dlg, lst1, cmb1);
                        // The selected character set is read before FillScripts empties the combo,
                        // so a script that the new family also has stays selected.
                        FillScripts(Dlg, ComboData(Dlg, cmb5, s->Record->lpLogFont->lfCharSet));
                        RefreshSample(Dlg);
                    }
                    return 0;
                case lst2:
                case lst3:
                    if (code == LBN_SELCHANGE) {
                        ListToField(Dlg, id, id == lst2 ? cmb2 : cmb3);
                        RefreshSample(Dlg);
                    }
                    return 0;
                case cmb1:
                case cmb2:
                case cmb3:
                    if (code == EN_CHANGE && !s->Updating) {
                        // The list is found by offset, which relies on lst1 to lst3 being numbered
                        // in the same order as cmb1 to cmb3; cmb3 leads to lst3.
                        FieldToList(Dlg, id, lst1 + (id - cmb1));
                        if (id == cmb1) FillScripts(Dlg, ComboData(Dlg, cmb5, s->Record->lpLogFont->lfCharSet));
                        RefreshSample(Dlg);
                    }
                    return 0;
                case cmb4:
                case cmb5:
                case chx1:
                case chx2: RefreshSample(Dlg); return 0;
            }
            return 0;
        }
        case WM_DRAWITEM:
            if (wParam == WPARAM(cmb4)) {
                DrawColourItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            break;
        case WM_CHOOSEFONT_GETLOGFONT:
            // Answers with what the controls show at this moment and leaves the record untouched,
            // so asking does not commit the choice.
            if (s && lParam) *reinterpret_cast<LOGFONTA*>(lParam) = CurrentLogFont(Dlg, *s->Record->lpLogFont);
            return 0;
        case WM_CLOSE:
            if (s) s->Result = IDCANCEL;
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_NCDESTROY: RemoveProp(Dlg, kStateProp); break;
    }
    return DefWindowProc(Dlg, Msg, wParam, lParam);
}

void RegisterFontDialogClasses() {
    RegisterDialogClass(FONTDLG_CLASS, FontDialogProc);
    RegisterDialogClass(kSampleClass, SampleProc);
}

constexpr const char16_t* kFieldProcProp = u"TarvexFontFieldProc";

// A field passes the keys that move in a list to the list under it, which tells the dialog.
LRESULT FieldProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Fetched before the message is handled, since the property is removed in the same call that
    // forwards WM_NCDESTROY.
    auto old = reinterpret_cast<WNDPROC>(GetProp(Wnd, kFieldProcProp));
    if (Msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        HWND dlg = GetParent(Wnd);
        if (HWND list = GetDlgItem(dlg, lst1 + (GetDlgCtrlID(Wnd) - cmb1))) {
            // The list moves its selection and notifies the dialog, which writes the new text into
            // this field. Selecting the text has to come after that, and returning here keeps the
            // edit control from moving its caret as well.
            SendMessage(list, WM_KEYDOWN, wParam, lParam);
            SendMessage(Wnd, EM_SETSEL, 0, -1);
            return 0;
        }
    }
    const LRESULT r = old ? CallWindowProc(old, Wnd, Msg, wParam, lParam) : DefWindowProc(Wnd, Msg, wParam, lParam);
    // The original procedure has already had its last message, so the property is no longer
    // needed.
    if (Msg == WM_NCDESTROY) RemoveProp(Wnd, kFieldProcProp);
    return r;
}

// A label, its field and the list under it.
void AddFieldAndList(HWND Dlg, const char16_t* Label, int FieldId, int ListId, int Left, int Width) {
    CreateDialogControl(Dlg, WC_STATIC, Label, SS_LEFT, -1, Bounds(Left, 8, Width, 14));
    HWND field = CreateDialogControl(Dlg, WC_EDIT, u"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, FieldId,
                                     Bounds(Left, 24, Width, 20), WS_EX_CLIENTEDGE);
    // The original procedure is stored before FieldProc takes over; a message arriving without it
    // would fall to DefWindowProc and the field would not act as an edit control.
    SetProp(field, kFieldProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtr(field, GWLP_WNDPROC)));
    SetWindowLongPtr(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc));
    // LBS_SORT is left out, so items stay in the order they are added. Sizes would otherwise sort
    // as text, with 10 before 8.
    CreateDialogControl(Dlg, WC_LISTBOX, u"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, ListId,
                        Bounds(Left, 46, Width, 110), WS_EX_CLIENTEDGE);
}

void AddItems(HWND Dlg, int ListId, const std::vector<WideString>& Items) {
    HWND list = GetDlgItem(Dlg, ListId);
    for (const WideString& t : Items) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void Build(HWND Dlg, const CHOOSEFONTA& Cf) {
    const DWORD f = Cf.Flags;
    AddFieldAndList(Dlg, u"字体(&F):", cmb1, lst1, 8, 150);
    AddFieldAndList(Dlg, u"字形(&Y):", cmb2, lst2, 166, 110);
    AddFieldAndList(Dlg, u"大小(&S):", cmb3, lst3, 284, 56);
    CreateDialogControl(Dlg, WC_BUTTON, u"确定", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, Bounds(350, 24, 72, 24));
    CreateDialogControl(Dlg, WC_BUTTON, u"取消", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, Bounds(350, 54, 72, 24));
    // The next free row under Cancel: Help stands at 84, or at 114 when the Apply button takes
    // that row.
    int y = 84;
    if (f & CF_APPLY) {
        CreateDialogControl(Dlg, WC_BUTTON, u"应用(&A)", BS_PUSHBUTTON | WS_TABSTOP, psh3, Bounds(350, y, 72, 24));
        y += 30;
    }
    if (f & CF_SHOWHELP) CreateDialogControl(Dlg, WC_BUTTON, u"帮助(&H)", BS_PUSHBUTTON | WS_TABSTOP, pshHelp, Bounds(350, y, 72, 24));

    // Without CF_EFFECTS the controls still exist but are disabled and hidden, so code that looks
    // them up by identifier, such as ComboData, keeps working.
    const DWORD effects = (f & CF_EFFECTS) ? 0 : WS_DISABLED;
    HWND group = CreateDialogControl(Dlg, WC_BUTTON, u"效果", BS_GROUPBOX | WS_GROUP, grp1, Bounds(8, 164, 150, 122));
    HWND strike = CreateDialogControl(Dlg, WC_BUTTON, u"删除线(&K)", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | effects, chx1,
                                      Bounds(18, 182, 130, 18));
    HWND under = CreateDialogControl(Dlg, WC_BUTTON, u"下划线(&U)", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | effects, chx2,
                                     Bounds(18, 204, 130, 18));
    HWND label = CreateDialogControl(Dlg, WC_STATIC, u"颜色(&C):", SS_LEFT, -1, Bounds(18, 230, 130, 14));
    HWND colour = CreateDialogControl(Dlg, WC_COMBOBOX, u"",
                                      CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP | WS_GROUP | effects,
                                      cmb4, Bounds(18, 248, 130, 22));
    if (!(f & CF_EFFECTS))
        for (HWND h : {group, strike, under, label, colour}) ShowWindow(h, SW_HIDE);
    CreateDialogControl(Dlg, WC_BUTTON, u"示例", BS_GROUPBOX | WS_GROUP, grp2, Bounds(166, 164, 256, 76));
    CreateDialogControl(Dlg, kSampleClass, u"", 0, stc5, Bounds(176, 182, 236, 50));
    CreateDialogControl(Dlg, WC_STATIC, u"字符集(&R):", SS_LEFT, -1, Bounds(166, 248, 90, 14));
    CreateDialogControl(Dlg, WC_COMBOBOX, u"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, cmb5,
                        Bounds(166, 264, 256, 22));

    TFamilyScan families{{}, (f & CF_FIXEDPITCHONLY) != 0};
    EnumFontFamiliesW(nullptr, nullptr, AddFamily, reinterpret_cast<intptr_t>(&families));
    std::sort(families.Names.begin(), families.Names.end(),
              [](const WideString& A, const WideString& B) { return AnsiCompareText(A, B) < 0; });
    // unique drops only neighbouring equals, so it depends on the sort before it.
    families.Names.erase(std::unique(families.Names.begin(), families.Names.end()), families.Names.end());
    AddItems(Dlg, lst1, families.Names);
    AddItems(Dlg, lst2, std::vector<WideString>(std::begin(kStyles), std::end(kStyles)));
    std::vector<WideString> sizes;
    // Reversed limits are ignored here as in Confirm. Limits of 10 and 14 leave 10, 11, 12 and 14
    // in the list.
    for (int s : kSizes)
        if (!(f & CF_LIMITSIZE) || Cf.nSizeMin > Cf.nSizeMax || (s >= Cf.nSizeMin && s <= Cf.nSizeMax))
            sizes.push_back(IntToStr(s));
    AddItems(Dlg, lst3, sizes);
    int pick = -1;
    for (const TNamedColour& c : kColours) {
        const LRESULT i = SendMessage(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.Name));
        SendMessage(colour, CB_SETITEMDATA, WPARAM(i), LPARAM(c.Value));
        // Only the low 24 bits are compared, because the table's values carry no more than red,
        // green and blue.
        if (c.Value == (Cf.rgbColors & 0xFFFFFF)) pick = int(i);
    }
    if (pick < 0) {
        // A colour of the program's own stays choosable as it came.
        pick = int(SendMessage(colour, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"自定义")));
        SendMessage(colour, CB_SETITEMDATA, WPARAM(pick), LPARAM(Cf.rgbColors & 0xFFFFFF));
    }
    SendMessage(colour, CB_SETCURSEL, WPARAM(pick), 0);

    // The fields start from the record's font.
    const LOGFONTA& lf = *Cf.lpLogFont;
    // Without CF_INITTOLOGFONTSTRUCT the three fields start blank and the check boxes clear. The
    // CF_NO flags blank a single field even when it is set.
    const bool init = (f & CF_INITTOLOGFONTSTRUCT) != 0;
    if (init && !(f & CF_NOFACESEL))
        SetDlgItemText(Dlg, cmb1, AnsiToWide(std::string_view(lf.lfFaceName, ::strnlen(lf.lfFaceName, LF_FACESIZE))));
    if (init && !(f & CF_NOSTYLESEL)) SetDlgItemText(Dlg, cmb2, kStyles[(lf.lfWeight > FW_NORMAL ? 2 : 0) | (lf.lfItalic ? 1 : 0)]);
    if (init && !(f & CF_NOSIZESEL) && lf.lfHeight != 0) {
        // Either sign of height is accepted, and the conversion reverses the one in
        // CurrentLogFont: 16 pixels become 12 points. A zero height leaves the size blank.
        const int px = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        SetDlgItemText(Dlg, cmb3, IntToStr(MulDiv(px, 72, 96)));
    }
    if (init && (f & CF_EFFECTS)) {
        CheckDlgButton(Dlg, chx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(Dlg, chx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
    // Updating is set while Build runs, so the changes above did not move the lists; they are
    // matched to the fields here.
    for (auto [field, list] : {std::pair{cmb1, lst1}, std::pair{cmb2, lst2}, std::pair{cmb3, lst3}})
        FieldToList(Dlg, field, list);
    // Comes after the face is set, since the scripts listed are those of the family named in cmb1.
    FillScripts(Dlg, lf.lfCharSet);
}

}  // namespace

BOOL ChooseFontA(CHOOSEFONTA* Record) {
    // A record of another size or without a LOGFONTA is refused before any window is made.
    if (!Record || Record->lStructSize != sizeof(CHOOSEFONTA) || !Record->lpLogFont) return FALSE;
    RegisterFontDialogClasses();
    // The size given here is provisional; PlaceDialog sets the real one from the client measures
    // once the controls exist.
    HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, FONTDLG_CLASS, kCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                              100, 100, Record->hwndOwner, nullptr, nullptr, nullptr);
    if (!dlg) return FALSE;
    TFontState state;
    state.Record = Record;
    SetProp(dlg, kStateProp, &state);
    // Held for the whole build, so the text changes it causes do not start searches in lists that
    // are still being filled.
    state.Updating = true;
    Build(dlg, *Record);
    state.Updating = false;
    PlaceDialog(dlg, kClientW, kClientH);
    // The hook is called directly once all controls exist and are placed, so it can find and
    // change them before the dialog runs.
    if ((Record->Flags & CF_ENABLEHOOK) && Record->lpfnHook)
        Record->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(Record));
    HWND first = GetDlgItem(dlg, cmb1);
    RunModalDialog(dlg, Record->hwndOwner, first, state.Result);
    // The window may already be gone when the loop ends. If not, the property is removed before
    // DestroyWindow, so the messages of destruction find no state and do not reach the hook.
    if (IsWindow(dlg)) {
        RemoveProp(dlg, kStateProp);
        DestroyWindow(dlg);
    }
    // If the loop ends without a decision, Result is still 0 and counts as a cancel.
    return state.Result == IDOK;
}

}  // namespace tarvex
