/*
 * Lays the visible bands out in rows, sizes their controls and paints the frames and grips. Band
 * setters pass changes on to the bar's ArrangeBands, which also runs on WM_SIZE, when a band is
 * added and when a component is removed. It stores a rectangle in each visible band, and Paint
 * draws from those, so what is drawn follows the last layout.
 */
#include "CoolBar.h"

#include <algorithm>

#include "../user/Paint.h"
#include "../user/User.h"

namespace tarvex {

namespace {

constexpr int kGrip = 11;     // the grip at a band's left, before its control
constexpr int kBorder = 2;    // the etched edge round a band

}  // namespace

void TCoolBand::SetControl(TControl* Value) {
    if (FControl == Value) return;
    if (FControl) FBar->RemoveFreeNotification(FControl);
    FControl = Value;
    if (Value) {
        // The bar, not the band, asks to be told when the control is freed; Notification then
        // clears the band's pointer.
        FBar->FreeNotification(Value);
        if (Value->GetParent() != FBar) Value->SetParent(FBar);
        Value->SetAlign(alNone);
    }
    FBar->ArrangeBands();
}

void TCoolBand::SetBreak(bool Value) {
    FBreak = Value;
    FBar->ArrangeBands();
}

void TCoolBand::SetWidth(int Value) {
    // At least 15 pixels: 11 for the grip and 4 for the two borders.
    FWidth = std::max(Value, kGrip + 2 * kBorder);
    FBar->ArrangeBands();
}

void TCoolBand::SetMinHeight(int Value) {
    FMinHeight = std::max(Value, 0);
    FBar->ArrangeBands();
}

void TCoolBand::SetVisible(bool Value) {
    FVisible = Value;
    if (FControl) FControl->SetVisible(Value);
    FBar->ArrangeBands();
}

TCoolBar::TCoolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    FWidth = 150;
    FHeight = 29;
    SetAlign(alTop);
}

TCoolBar::~TCoolBar() = default;

TCoolBand* TCoolBar::GetBand(int Index) const {
    return Index >= 0 && Index < GetBandCount() ? FBands[size_t(Index)].get() : nullptr;
}

TCoolBand* TCoolBar::AddBand(TControl* Control, bool Break) {
    FBands.push_back(std::make_unique<TCoolBand>(this));
    TCoolBand* b = FBands.back().get();
    // A control 80 wide gives a band of 95, so it keeps its width. This comes before SetControl,
    // which lays the bar out at once.
    b->Setup(Break, Control ? Control->GetWidth() + kGrip + 2 * kBorder : b->GetWidth());
    b->SetControl(Control);
    // Needed for an empty band, as SetControl returns early when nil replaces nil.
    ArrangeBands();
    return b;
}

void TCoolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    for (auto& b : FBands)
        if (b->GetControl() == AComponent) b->ControlGone();
    if (!GetComponentState().Contains(csDestroying)) ArrangeBands();
}

void TCoolBar::ArrangeBands() {
    if (FArranging) return;
    FArranging = true;
    const int width = std::max(FWidth, 1);
    int y = 0;
    size_t i = 0;
    std::vector<TCoolBand*> shown;
    for (auto& b : FBands)
        if (b->GetVisible()) shown.push_back(b.get());
    while (i < shown.size()) {
        // One row: this band and those after it that do not break, while they fit.
        size_t end = i + 1;
        int x = shown[i]->GetWidth();
        // On a bar 150 wide, bands of 100 and 50 share a row; 100 and 51 do not. The first band is
        // taken unchecked, so one wider than the bar still gets a row.
        while (end < shown.size() && !shown[end]->GetBreak() && x + shown[end]->GetWidth() <= width)
            x += shown[end++]->GetWidth();
        int h = 0;
        for (size_t k = i; k < end; ++k) {
            const int ch = shown[k]->GetControl() ? shown[k]->GetControl()->GetHeight() : 0;
            h = std::max({h, shown[k]->GetMinHeight(), ch + 2 * kBorder});
        }
        int left = 0;
        for (size_t k = i; k < end; ++k) {
            TCoolBand* b = shown[k];
            const int right = k + 1 == end ? width : left + b->GetWidth();
            b->Place(TRect{left, y, right, y + h});
            if (TControl* c = b->GetControl()) {
                const int cw = right - left - kGrip - 2 * kBorder;
                c->SetBounds(left + kBorder + kGrip, y + (h - c->GetHeight()) / 2, std::max(cw, 0), c->GetHeight());
            }
            left = right;
        }
        y += h;
        i = end;
    }
    FArranging = false;
    // The guard is already off, so a WM_SIZE raised here lays out again; at an unchanged width the
    // rows give the same height. With no band shown, y is 0 and the old height stays.
    if (y > 0 && y != FHeight) SetHeight(y);
    Invalidate();
}

void TCoolBar::WMSize(TWMSize& Message) {
    TCustomControl::WMSize(Message);
    ArrangeBands();
}

void TCoolBar::Paint() {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(FColor);
    c->FillRect(GetClientRect());
    HDC dc = c->GetHandle();
    for (auto& b : FBands) {
        if (!b->GetVisible()) continue;
        TRect r = b->GetBounds();
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        // The grip: two raised lines.
        for (int k = 0; k < 2; ++k) {
            // The lines span 4 to 7 and 7 to 10 pixels from the band's left, short of the control
            // at 13.
            TRect g{r.Left + kBorder + 2 + 3 * k, r.Top + kBorder + 2, r.Left + kBorder + 5 + 3 * k, r.Bottom - kBorder - 2};
            DrawEdge(dc, &g, BDR_RAISEDINNER, BF_RECT);
        }
    }
}

}  // namespace tarvex
