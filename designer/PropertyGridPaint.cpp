// How the inspector paints its rows and scrolls: fixed-height rows, only those in sight
// drawn, the vertical position in pixels kept by the window's own scroll bar.
#include <algorithm>

#include "PropertyGrid.h"
#include "PopupListBox.h"
#include "../grid/TextOutput.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Paint.h"
#include "../platform/user/ScrollBar.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"

namespace tarvex {

namespace {
// Paints the rows and keeps them in step with the window's scroll bar. A scroll message goes to
// WMVScroll, where ScrollMessage moves the bar; FTopOff then becomes the negative of its position
// and CalViewRegion works out the rows in sight, which Paint draws. UpdateScrollRange takes the
// same path when the number of rows or the window size changes. Moving the bar alone moves no
// rows, so each change of position must be followed by an update of FTopOff.
constexpr TColor kValueColor = 0x800000;
}

bool TInspector::ValueDiffers(const TProp* P) const {
    // Sets and items with only an editor have no value to compare, so they are never shown in
    // bold.
    if (P->DataType.Contains(dtSets) || P->DataType == TDataTypes{dtHasEditor}) return false;
    try {
        return !(P->GetValue() == P->DefaultVal);
    } catch (const Exception&) {
        return true;   // a text that no longer reads as its kind is no default either
    }
}

void TInspector::Paint() {
    if (BusyFlag) return;
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(GetClientRect());
    if (HideProperties) return;
    // One row more than is in sight is drawn at each end, because a selected row's frame reaches
    // into the row above it.
    const int last = std::min(GetCount() - 1, FBottomIndex + 1);
    for (int i = std::max(0, FTopIndex - 1); i <= last; ++i) DrawOneLine(c, i, i == FItemIndex);
    if (FItemIndex != -1) Edit1->Invalidate();
}

void TInspector::DrawOneLine(TCanvas* Canvas, int Index, bool Selected) {
    if (GetCount() == 0) return;
    const int y = FTopOff + Index * FRowHeight;
    const int rh = FRowHeight;
    const int s = w1;
    const int cw = GetClientWidth();
    TPen* pen = Canvas->GetPen();
    auto line = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
        pen->SetColor(Color);
        Canvas->MoveTo(X1, Y1);
        Canvas->LineTo(X2, Y2);
    };
    Canvas->GetBrush()->SetColor(clBtnFace);
    pen->SetColor(clBtnShadow);
    pen->SetStyle(psSolid);
    TFont* font = Canvas->GetFont();
    font->Assign(GetFont());
    font->SetStyle({});
    font->SetColor(clBlack);
    // The caption starts at 15 to leave room for the box of a set. If the splitter is at 10, left
    // and right both become 8, so the rectangle is empty and not inverted.
    const TRect r{std::min(15, s - 2), y + 1, s - 2, y + rh - 1};
    const WideString& caption = FItems[size_t(Index)].Caption;
    TProp* p = FItems[size_t(Index)].Prop.get();

    // The current row gets a sunken frame and its caption but no value, since Edit1 lies there and
    // shows it.
    if (Selected) {
        line(clBtnShadow, 0, y - 2, cw, y - 2);
        line(clBtnShadow, s - 1, y, s - 1, y + rh);
        line(clBlack, 0, y - 1, cw, y - 1);
        line(clBlack, 0, y - 1, 0, y + rh);
        line(clBtnHighlight, 1, y + rh - 1, cw, y + rh - 1);
        line(clBtnHighlight, Edit1->GetLeft(), y, Edit1->GetLeft() + Edit1->GetWidth(), y);
        line(clBtnHighlight, s, y, s, y + rh);
        line(clBtnHighlight, s + 1, y, s + 1, y + rh);
        CanvasTextRect(Canvas, r, r.Left, y + (rh - CanvasTextHeight(Canvas, caption)) / 2, caption);
    } else {
        // FLineBmp is filled only when bmpLine was loaded, so the pattern is what gets tested.
        if (!bmpLine->GetEmpty()) Canvas->Draw(0, y + rh - 1, FLineBmp.get());
        line(clBtnShadow, s - 1, y, s - 1, y + rh);
        line(clBtnHighlight, s, y, s, y + rh);
        CanvasTextRect(Canvas, r, r.Left, y + 1, caption);
        if (p) {
            font->SetColor(kValueColor);
            // Bold marks a value that is not the default.
            if (ValueDiffers(p)) font->SetStyle({fsBold});
            int drawWidth = 0;
            if (p->DataType.Contains(dtColor)) {
                // A text that cannot be read as a colour gives a black box.
                TColor color = clBlack;
                try {
                    color = TColor(p->GetValue().AsInteger());
                } catch (const Exception&) {
                }
                pen->SetColor(clBlack);
                Canvas->GetBrush()->SetColor(color);
                // With rows of 18 and the splitter at 80, the box runs from 82 to 96 and the text
                // starts at 80 + 2 + 19 = 101.
                Canvas->Rectangle(s + 2, y + 1, s + rh - 2, y + rh - 2);
                drawWidth = rh + 1;
            } else if (OnDrawValue) {
                TRect vr = r;
                vr.Left = s + 2;
                OnDrawValue(this, Canvas, Trim(caption), p, vr, drawWidth);
            }
            // A clear brush keeps the text from painting a background over what was drawn beside
            // it; the solid style is restored for later drawing.
            Canvas->GetBrush()->SetStyle(bsClear);
            CanvasTextOut(Canvas, s + 2 + drawWidth, y + (rh - CanvasTextHeight(Canvas, p->Text)) / 2, p->Text);
            Canvas->GetBrush()->SetStyle(bsSolid);
        }
    }
    if (p && p->DataType.Contains(dtSets)) {
        TBitmap* box = p->State == ssOpen ? bmpExpand.get() : bmpClose.get();
        // InExpandBox uses the same offsets, so a change here must be made there too.
        if (!box->GetEmpty()) Canvas->Draw(3, y + 1 + (rh - 11) / 2, box);
    }
}

void TInspector::BuildLineBmp() {
    const int cw = std::max(1, GetClientWidth());
    FLineBmp->SetSize(cw, 1);
    if (bmpLine->GetEmpty()) return;
    // Tiles the pattern across the client width: 200 pixels and a pattern of 8 take 25 draws. An
    // empty pattern returned earlier, as a width of 0 would keep this loop from ending.
    for (int x = 0; x < cw; x += bmpLine->GetWidth()) FLineBmp->GetCanvas()->Draw(x, 0, bmpLine.get());
}

void TInspector::CalViewRegion() {
    const int n = GetCount();
    const int ch = GetClientHeight();
    if (n == 0) {
        FTopIndex = 0;
        // With -1 as the last row, Paint's loop does not run.
        FBottomIndex = -1;
        return;
    }
    // The first row whose bottom lies below the top edge.
    int lo = 0, hi = n - 1;
    // A binary search, which works because row bottoms grow with the index. With FTopOff at -40
    // and rows of 18, rows 0 and 1 end at -22 and -4 and row 2 ends at 14, so row 2 is first.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (FTopOff + (mid + 1) * FRowHeight > 0) hi = mid;
        else lo = mid + 1;
    }
    FTopIndex = lo;
    // Goes on while the next row starts above the bottom edge. In the same case, with a client
    // height of 100, row 7 starts at 86 and row 8 at 104, so row 7 is last.
    int i = lo;
    while (i + 1 < n && FTopOff + (i + 1) * FRowHeight < ch) ++i;
    FBottomIndex = i;
}

void TInspector::UpdateScrollRange() {
    if (FCreating || FShowCelling || !HandleAllocated()) return;
    FUpdateScroll = true;
    // The part of the rows that does not fit: 20 rows of 18 in a height of 300 give 60. If
    // everything fits the range is 0 and Windows hides the bar.
    const int range = std::max(0, GetCount() * FRowHeight - GetClientHeight());
    SetScrollRange(GetHandle(), SB_VERT, 0, range, TRUE);
    FShowCelling = true;
    // Runs only when the bar was needed before and no longer is, to bring the rows back to the
    // top.
    if (range == 0 && FShowH) {
        SetPosition(0);
        CalViewRegion();
        Invalidate();
    }
    FShowCelling = false;
    FShowH = range > 0;
    // The rows follow the position the bar keeps within its new range.
    FTopOff = -Position();
    CalViewRegion();
    FUpdateScroll = false;
}

// The bar itself stores the position; without a window it counts as 0.
int TInspector::Position() const {
    return HandleAllocated() ? GetScrollPos(FHandle, SB_VERT) : 0;
}

int TInspector::GetRang() const {
    int lo = 0, hi = 0;
    if (HandleAllocated()) GetScrollRange(FHandle, SB_VERT, &lo, &hi);
    return hi;
}

// Clamps to the range and moves only the bar. The rows follow when WMVScroll compares the position
// with FTopOff.
void TInspector::SetPosition(int Value) {
    if (!HandleAllocated()) return;
    SetScrollPos(FHandle, SB_VERT, std::max(0, std::min(Value, GetRang())), TRUE);
}

bool TInspector::ScrollMessage(TWMScroll& Msg) {
    const int line = FRowHeight > 0 ? FRowHeight : 18;
    // A page is 18 rows whatever the window height: 324 pixels with rows of 18.
    const int page = FRowHeight > 0 ? 18 * FRowHeight : 18;
    // The scroll message carries only 16 bits of the position, while GetScrollInfo gives all 32.
    // 4000 rows of 18 make 72000 pixels, more than 65535.
    auto track = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        return GetScrollInfo(FHandle, SB_VERT, info) ? info.nTrackPos : int(Msg.Pos());
    };
    const int pos = Position();
    switch (Msg.ScrollCode()) {
        case SB_LINEUP: SetPosition(pos - line); break;
        case SB_LINEDOWN: SetPosition(pos + line); break;
        case SB_PAGEUP: SetPosition(pos - page); break;
        case SB_PAGEDOWN: SetPosition(std::min(pos + page, GetRang())); break;
        case SB_THUMBPOSITION: SetPosition(track()); break;
        case SB_THUMBTRACK:
            // Long lists follow the thumb only when it is let go.
            if (GetCount() >= 5000) return false;
            SetPosition(track());
            break;
        case SB_TOP: SetPosition(0); break;
        case SB_BOTTOM: SetPosition(GetRang()); break;
        // The code SetItemIndex sends after it has moved the bar itself.
        case 255: SetPosition(pos); break;
        default: break;
    }
    return true;
}

void TInspector::WMVScroll(TWMScroll& Message) {
    if (Message.ScrollCode() == SB_ENDSCROLL || !HandleAllocated()) return;
    // False means the thumb is still being dragged over a long list, so the rows stay put.
    if (!ScrollMessage(Message)) return;
    const int off = -Position();
    if (off == FTopOff) return;
    FTopOff = off;
    CalViewRegion();
    HideDropDown();
    Update();
    if (FItemIndex >= 0) {
        // Placing a control also shows it, so only the buttons visible now are asked for.
        const bool editor = EditPanel->HandleAllocated() && IsWindowVisible(EditPanel->GetHandle());
        const bool dropDown = ComboPanel->HandleAllocated() && IsWindowVisible(ComboPanel->GetHandle());
        PlaceInPlaceControls(editor, dropDown);
        Edit1->Invalidate();
    }
    Invalidate();
}

void TInspector::WMSize(TWMSize& Message) {
    TCustomControl::WMSize(Message);
    // The line strip is as wide as the client area, so a new width needs a new strip.
    BuildLineBmp();
    CalViewRegion();
    if (!GetComponentState().Contains(csLoading)) UpdateScrollRange();
    Invalidate();
}

void TInspector::CMShowingChanged(TMessage& Message) {
    TCustomControl::CMShowingChanged(Message);
    BuildLineBmp();
    // UpdateScrollRange does nothing while FCreating is set, so it must be cleared before the call
    // below.
    FCreating = false;
    if (GetShowing()) UpdateScrollRange();
}

bool TInspector::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // Takes the same path as the bar's own arrow, so one wheel step moves one row and the in-place
    // controls follow.
    Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    return TCustomControl::DoMouseWheelDown(Shift, MousePos);
}

bool TInspector::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    Perform(WM_VSCROLL, SB_LINEUP, 0);
    return TCustomControl::DoMouseWheelUp(Shift, MousePos);
}

}  // namespace tarvex
