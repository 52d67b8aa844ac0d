// The scroll bar control.
#include "ScrollBars.h"

#include <algorithm>

#include "../user/ScrollBar.h"
#include "../user/WindowStyles.h"

namespace tarvex {

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    FWidth = 121;
    FHeight = 16;
    FTabStop = false;
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    // Width and height change places, so the default bar of 121 by 16 becomes 16 wide and 121
    // high. The window is then recreated because CreateParams() picks the bar's direction from
    // FKind.
    SetBounds(FLeft, FTop, FHeight, FWidth);
    RecreateWnd();
}

void TScrollBar::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL;
}

void TScrollBar::CreateWnd() {
    TWinControl::CreateWnd();
    // Values set before the window existed are only in the fields; this hands them to the new
    // window.
    UpdateBar();
}

void TScrollBar::UpdateBar() {
    if (!HandleAllocated()) return;
    const int bar = FKind == sbVertical ? SB_VERT : SB_HORZ;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // SIF_DISABLENOSCROLL keeps the bar visible but disabled when there is nothing to scroll;
    // otherwise it would vanish from the window.
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL;
    si.nMin = FMin;
    si.nMax = FMax;
    si.nPage = UINT(FPageSize);
    si.nPos = FPosition;
    SetScrollInfo(FHandle, bar, si, TRUE);
    EnableScrollBar(FHandle, UINT(bar), FEnabled && FMax > FMin ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // A maximum below the minimum is raised to it, which std::clamp needs: SetMax(-5) with a
    // minimum of 0 gives the range 0 to 0.
    if (AMax < AMin) AMax = AMin;
    const int pos = std::clamp(APosition, AMin, AMax);
    const bool changed = pos != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = pos;
    UpdateBar();
    // Called last, when fields and window agree. A new range can trigger it too: at position 80,
    // SetMax(50) moves the position to 50 and reports a change.
    if (changed && OnChange) OnChange(this);
}

void TScrollBar::SetPosition(int Value) { SetParams(Value, FMin, FMax); }

void TScrollBar::SetPageSize(int Value) {
    FPageSize = std::max(Value, 0);
    UpdateBar();
}

void TScrollBar::CMEnabledChanged(TMessage& Message) {
    TWinControl::CMEnabledChanged(Message);
    UpdateBar();
}

void TScrollBar::WMHScroll(TWMScroll& Message) {
    if (FKind == sbHorizontal) Scroll(Message.ScrollCode());
}

void TScrollBar::WMVScroll(TWMScroll& Message) {
    if (FKind == sbVertical) Scroll(Message.ScrollCode());
}

void TScrollBar::Scroll(int Code) {
    if (!FEnabled) return;
    int pos = FPosition;
    switch (Code) {
        case SB_LINEUP: pos -= FSmallChange; break;
        case SB_LINEDOWN: pos += FSmallChange; break;
        case SB_PAGEUP: pos -= FLargeChange; break;
        case SB_PAGEDOWN: pos += FLargeChange; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The 32-bit track position; the message's word cannot hold every one.
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(FHandle, FKind == sbVertical ? SB_VERT : SB_HORZ, si);
            pos = si.nTrackPos;
            break;
        }
        case SB_TOP: pos = FMin; break;
        case SB_BOTTOM: pos = FMax; break;
        // Other codes, such as the end of a scroll, leave the position alone.
        default: return;
    }
    // Steps past an end need no check above, as SetParams() clamps them: line up at 0 asks for -1,
    // gets 0 and calls no OnChange.
    SetPosition(pos);
}

}  // namespace tarvex
