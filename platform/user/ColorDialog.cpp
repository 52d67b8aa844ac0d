// The colour dialog.
#include "platform/user/ColorDialog.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/Cursors.h"
#include "platform/user/Dialogs.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"

namespace tarvex {

const COLORREF BasicColors[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

namespace {

constexpr const char16_t* kStateProp = u"TarvexColorDialogState";
constexpr int kCellW = 26, kCellH = 22, kLeft = 8, kBasicTop = 24, kCustomTop = 194;
constexpr int kClientW = kLeft * 2 + 8 * kCellW, kClientH = 286;

struct TColorState {
    CHOOSECOLORA* Record = nullptr;
    int Selected = -1;
    int Result = 0;   // IDOK or IDCANCEL once closed
};

TColorState* StateOf(HWND Dlg) { return static_cast<TColorState*>(GetProp(Dlg, kStateProp)); }

COLORREF SwatchColor(const TColorState& S, int I) {
    return I < 48 ? BasicColors[I] : S.Record->lpCustColors[I - 48];
}

TRect SwatchRect(int I) {
    const int top = I < 48 ? kBasicTop : kCustomTop;
    const int k = I < 48 ? I : I - 48;
    return Bounds(kLeft + (k % 8) * kCellW, top + (k / 8) * kCellH, kCellW, kCellH);
}

int SwatchAt(TPoint P) {
    for (int i = 0; i < 64; ++i)
        if (SwatchRect(i).Contains(P)) return i;
    return -1;
}

void Paint(HWND Dlg) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Dlg, ps);
    TColorState* s = StateOf(Dlg);
    if (dc && s) {
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        TRect t1 = Bounds(kLeft, 6, kClientW - 2 * kLeft, 16), t2 = Bounds(kLeft, kCustomTop - 18, kClientW - 2 * kLeft, 16);
        DrawTextW(dc, u"基本颜色(&B):", -1, &t1, DT_SINGLELINE);
        DrawTextW(dc, u"自定义颜色(&C):", -1, &t2, DT_SINGLELINE);
        for (int i = 0; i < 64; ++i) {
            TRect r = SwatchRect(i);
            InflateRect(&r, -3, -3);
            TRect e = r;
            DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            HBRUSH b = CreateSolidBrush(SwatchColor(*s, i));
            FillRect(dc, &e, b);
            DeleteObject(b);
            if (i == s->Selected) {
                TRect f = SwatchRect(i);
                InflateRect(&f, -1, -1);
                FrameRect(dc, &f, GetSysColorBrush(COLOR_WINDOWFRAME));
            }
        }
    }
    EndPaint(Dlg, ps);
}

void Select(HWND Dlg, int I) {
    TColorState* s = StateOf(Dlg);
    if (!s || I < 0 || I >= 64) return;
    s->Selected = I;
    InvalidateRect(Dlg, nullptr, TRUE);
}

LRESULT ColorDialogProc(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TColorState* s = StateOf(Dlg);
    if (s && (s->Record->Flags & CC_ENABLEHOOK) && s->Record->lpfnHook && Msg != WM_NCDESTROY &&
        s->Record->lpfnHook(Dlg, Msg, wParam, lParam))
        return 0;
    switch (Msg) {
        case WM_PAINT: Paint(Dlg); return 0;
        case WM_LBUTTONDOWN: Select(Dlg, SwatchAt(LParamToPoint(lParam))); return 0;
        case WM_LBUTTONDBLCLK:
            if (SwatchAt(LParamToPoint(lParam)) >= 0) {
                Select(Dlg, SwatchAt(LParamToPoint(lParam)));
                PostMessage(Dlg, WM_COMMAND, IDOK, 0);
            }
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (s) {
                const int i = std::max(0, s->Selected);
                switch (wParam) {
                    case VK_LEFT: Select(Dlg, std::max(0, i - 1)); break;
                    case VK_RIGHT: Select(Dlg, std::min(63, i + 1)); break;
                    case VK_UP: Select(Dlg, std::max(0, i - 8)); break;
                    case VK_DOWN: Select(Dlg, std::min(63, i + 8)); break;
                    case VK_RETURN: PostMessage(Dlg, WM_COMMAND, IDOK, 0); break;
                    case VK_ESCAPE: PostMessage(Dlg, WM_COMMAND, IDCANCEL, 0); break;
                }
            }
            return 0;
        case WM_COMMAND:
            if (s && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) s->Result = LOWORD(wParam);
            else if (LOWORD(wParam) == pshHelp && s && IsWindow(s->Record->hwndOwner))
                SendMessage(s->Record->hwndOwner, RegisterWindowMessage(u"commdlg_help"), 0, LPARAM(s->Record));
            return 0;
        case WM_CLOSE:
            if (s) s->Result = IDCANCEL;
            return 0;
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_NCDESTROY: RemoveProp(Dlg, kStateProp); break;
    }
    return DefWindowProc(Dlg, Msg, wParam, lParam);
}

void RegisterColorDialogClass() { RegisterDialogClass(COLORDLG_CLASS, ColorDialogProc, CS_DBLCLKS); }

HWND Child(HWND Dlg, std::u16string_view Text, DWORD Style, int Id, TRect R) {
    return CreateDialogControl(Dlg, WC_BUTTON, Text, WS_TABSTOP | Style, Id, R);
}

}  // namespace

int ColorDialogSelection(HWND Dlg) {
    TColorState* s = StateOf(Dlg);
    return s ? s->Selected : -1;
}

TPoint ColorDialogSwatchPoint(HWND, int Index) {
    const TRect r = SwatchRect(std::clamp(Index, 0, 63));
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

BOOL ChooseColorA(CHOOSECOLORA* Record) {
    if (!Record || Record->lStructSize != sizeof(CHOOSECOLORA) || !Record->lpCustColors) return FALSE;
    RegisterColorDialogClass();
    HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, COLORDLG_CLASS, u"颜色", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                              100, 100, Record->hwndOwner, nullptr, nullptr, nullptr);
    if (!dlg) return FALSE;
    TColorState state;
    state.Record = Record;
    // The colour given starts picked when one of the swatches has it.
    if (Record->Flags & CC_RGBINIT)
        for (int i = 0; i < 64 && state.Selected < 0; ++i)
            if (SwatchColor(state, i) == (Record->rgbResult & 0xFFFFFF)) state.Selected = i;
    SetProp(dlg, kStateProp, &state);
    const int by = kClientH - 32;
    Child(dlg, u"确定", BS_DEFPUSHBUTTON | WS_GROUP, IDOK, Bounds(kLeft, by, 66, 24));
    Child(dlg, u"取消", BS_PUSHBUTTON, IDCANCEL, Bounds(kLeft + 72, by, 66, 24));
    if (Record->Flags & CC_SHOWHELP) Child(dlg, u"帮助", BS_PUSHBUTTON, pshHelp, Bounds(kLeft + 144, by, 58, 24));
    PlaceDialog(dlg, kClientW, kClientH);
    if ((Record->Flags & CC_ENABLEHOOK) && Record->lpfnHook)
        Record->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(Record));
    RunModalDialog(dlg, Record->hwndOwner, dlg, state.Result);
    if (IsWindow(dlg)) {
        RemoveProp(dlg, kStateProp);
        DestroyWindow(dlg);
    }
    if (state.Result != IDOK || state.Selected < 0) return state.Result == IDOK && state.Selected < 0 && (Record->Flags & CC_RGBINIT);
    Record->rgbResult = SwatchColor(state, state.Selected);
    return TRUE;
}

}  // namespace tarvex
