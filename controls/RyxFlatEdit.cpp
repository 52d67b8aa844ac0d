/*
 * Reserves a three-pixel frame around the edit in WM_NCCALCSIZE and paints it in DrawNCArea, which
 * chooses its look from focus, MouseInControl and FFlat. Mouse, focus and property changes call
 * DrawNCArea straight away, while WM_NCPAINT passes it the update region. WM_PRINT goes through
 * HandleWMPrint, which has the window paint its client and then comes back to DrawNCArea through
 * PrintNCPaint.
 */
#include "RyxFlatEdit.h"

#include "../platform/user/Paint.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"

namespace tarvex {

namespace {

void PrintNCPaint(HWND, HDC DC, intptr_t AppData) { reinterpret_cast<TRyxFlatEdit*>(AppData)->DrawNCArea(true, DC, nullptr); }

// Where the client area starts within the window.
TPoint ClientOrigin(HWND Wnd) {
    // Both corners are taken in screen coordinates, so their difference is the frame's thickness:
    // (3, 3) for this edit.
    TRect w;
    GetWindowRect(Wnd, w);
    TPoint p{0, 0};
    ClientToScreen(Wnd, p);
    return TPoint{p.X - w.Left, p.Y - w.Top};
}

}  // namespace

void HandleWMPrint(HWND Wnd, TMessage& Message, THandleWMPrintNCPaintProc NCPaintProc, intptr_t AppData) {
    // Set before the visibility test, so a window skipped as invisible also answers 1.
    Message.Result = 1;
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const LPARAM flags = Message.LParam;
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd)) return;
    const int saved = SaveDC(dc);
    const TPoint origin = ClientOrigin(Wnd);
    if (flags & PRF_CLIENT) {
        auto send = [&](UINT Msg) {
            const int inner = SaveDC(dc);
            // With the frame included, the DC's origin is the window's corner, so the client is
            // shifted in; a client-only print starts at the origin itself.
            if (flags & PRF_NONCLIENT) OffsetViewportOrgEx(dc, origin.X, origin.Y, nullptr);
            SendMessage(Wnd, Msg, Message.WParam, Msg == WM_PRINTCLIENT ? flags : 0);
            RestoreDC(dc, inner);
        };
        if (flags & PRF_ERASEBKGND) send(WM_ERASEBKGND);
        send(WM_PRINTCLIENT);
    }
    // The border last: whatever the client drew stays inside it.
    if ((flags & PRF_NONCLIENT) && NCPaintProc) NCPaintProc(Wnd, dc, AppData);
    RestoreDC(dc, saved);
}

TRyxFlatEdit::TRyxFlatEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    SetCtl3D(false);
    SetBorderStyle(bsNone);
    FControlStyle.Exclude(csFramed);
    SetHeight(19);
}

void TRyxFlatEdit::SetFlat(bool Value) {
    if (FFlat == Value) return;
    FFlat = Value;
    if (HandleAllocated()) DrawNCArea(false, nullptr, nullptr);
}

// Three border pixels above and three below: a 13-pixel text gives 19, the constructor's height.
void TRyxFlatEdit::NewAdjustHeight() { SetHeight(FontTextHeight(GetFont()) + 6); }

void TRyxFlatEdit::Loaded() {
    TCustomEdit::Loaded();
    NewAdjustHeight();
}

void TRyxFlatEdit::CMFontChanged(TMessage& Message) {
    TCustomEdit::CMFontChanged(Message);
    NewAdjustHeight();
}

void TRyxFlatEdit::CMEnabledChanged(TMessage& Message) {
    TCustomEdit::CMEnabledChanged(Message);
    SetColor(FEnabled ? clWindow : clBtnFace);
    if (HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_FRAME);
}

void TRyxFlatEdit::CMMouseEnter(TMessage& Message) {
    TCustomEdit::CMMouseEnter(Message);
    MouseInControl = true;
    DrawNCArea(false, nullptr, nullptr);
}

void TRyxFlatEdit::CMMouseLeave(TMessage& Message) {
    TCustomEdit::CMMouseLeave(Message);
    if (!FFlat) return;
    MouseInControl = false;
    DrawNCArea(false, nullptr, nullptr);
}

void TRyxFlatEdit::DrawNCArea(bool DrawToDC, HDC DC, HRGN Clip) {
    if (!HandleAllocated()) return;
    HDC dc = DrawToDC ? DC : GetWindowDC(FHandle);
    if (!dc) return;
    const int saved = SaveDC(dc);
    TRect win;
    GetWindowRect(FHandle, win);
    if (!DrawToDC && reinterpret_cast<uintptr_t>(Clip) > 1) {
        if (SelectClipRgn(dc, Clip) == ERROR) {
            // The substitute region is in screen coordinates as well, so the offset below suits
            // both. SelectClipRgn copies it, so it can be deleted at once.
            HRGN r = CreateRectRgnIndirect(&win);
            SelectClipRgn(dc, r);
            DeleteObject(r);
        }
        OffsetClipRgn(dc, -win.Left, -win.Top);
    }
    TRect r{0, 0, win.Width(), win.Height()};
    const bool sunken = GetFocus() == FHandle || MouseInControl || !FFlat;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE), window = GetSysColorBrush(COLOR_WINDOW);
    if (sunken) {
        // BF_ADJUST moves r in by one pixel, so the face strips and the inner edge make the second
        // ring. For a 100 by 19 window r is then (1, 1, 99, 18), and the window-coloured ring ends
        // up at (2, 2, 98, 17).
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        TRect column{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, row{r.Left, r.Top, r.Right - 1, r.Top + 1};
        FillRect(dc, &column, face);
        FillRect(dc, &row, face);
        DrawEdge(dc, &r, BDR_SUNKENINNER, BF_BOTTOMRIGHT);
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, window);
    } else {
        FrameRect(dc, &r, face);
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, face);
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, window);
    }
    RestoreDC(dc, saved);
    // A DC passed in stays the caller's.
    if (!DrawToDC) ReleaseDC(FHandle, dc);
}

void TRyxFlatEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_NCCALCSIZE:
            // rgrc[0] comes in as the window rectangle and goes out as the client's: 100 by 19
            // becomes 94 by 13. The 3 must match the three rings DrawNCArea paints.
            if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)) InflateRect(&p->rgrc[0], -3, -3);
            Message.Result = 0;
            return;
        case WM_NCPAINT: DrawNCArea(false, nullptr, reinterpret_cast<HRGN>(Message.WParam)); return;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TCustomEdit::Dispatch(Message);
            DrawNCArea(false, nullptr, nullptr);
            return;
        case WM_PRINT: HandleWMPrint(FHandle, Message, PrintNCPaint, reinterpret_cast<intptr_t>(this)); return;
        case WM_PRINTCLIENT: {
            // The window paints its client into the given DC.
            const int saved = SaveDC(reinterpret_cast<HDC>(Message.WParam));
            // The native edit paints into a DC given in WM_PAINT's WParam, so the message is
            // turned into that.
            TMessage paint;
            paint.Msg = WM_PAINT;
            paint.WParam = Message.WParam;
            DefaultHandler(paint);
            RestoreDC(reinterpret_cast<HDC>(Message.WParam), saved);
            return;
        }
    }
    TCustomEdit::Dispatch(Message);
}

}  // namespace tarvex
