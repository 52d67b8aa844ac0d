/*
 * Turns the list editor into a number editor with an up and a down button. A press steps the value
 * once, then a timer repeats the step while the button is held. FSpinTracking and FSpinPressed
 * follow the press apart from the base's own pair, and either MouseUp or the timer ends it. Up and
 * Down keys take the same Step.
 */
#include "InplaceSpinEditor.h"

#include <exception>

#include "../cells/CellInfo.h"
#include "CellButtons.h"
#include "GridUtils.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Cursors.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Timer.h"

namespace tarvex {

namespace {
// Milliseconds: the longer first wait lets a short click count as one step before the faster
// repeat sets in.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 100;
}  // namespace

TInplaceSpinEditor::TInplaceSpinEditor(TComponent* AOwner) : TInplaceEditorList(AOwner) {
    // While the style is esSimple, the base's mouse, cursor and paint code leaves its own button
    // out.
    FEditStyle = esSimple;
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](TObject* S) { Timer(S); };
}

bool TInplaceSpinEditor::IntegerType() {
    TCellInfo* cell = EditedCell();
    return cell && IntegerValueType(cell->GetValueType());
}

long double TInplaceSpinEditor::GetValue() { return SpinValue(IntegerType(), GetEditText()); }

void TInplaceSpinEditor::SetValue(long double Value) {
    WideString text;
    // If SpinText cannot give a text for the value, the editor keeps the one it has.
    if (SpinText(IntegerType(), Value, text)) SetEditText(text);
}

void TInplaceSpinEditor::Step(bool Up) {
    const WideString before = GetEditText();
    {
        // Holds Change back while the text is being replaced, so that one step reports one change,
        // and none when the text came out the same.
        TRestore<bool> changing(FChanging, true);
        SetValue(GetValue() + (Up ? FIncrement : -FIncrement));
    }
    if (GetEditText() != before) {
        SetModified(true);
        Change();
    }
}

void TInplaceSpinEditor::Change() {
    if (!FChanging) TInplaceEditorList::Change();
}

TRect TInplaceSpinEditor::ButtonRect() {
    if (FGrid && FGrid->UseRightToLeftAlignment()) return {0, 0, FButtonWidth, GetHeight()};
    return {GetWidth() - FButtonWidth, 0, GetWidth(), GetHeight()};
}

// Room for the buttons is kept whatever the edit style is, unlike in the base.
void TInplaceSpinEditor::BoundsChanged() { SetTextRect(true); }

void TInplaceSpinEditor::KeyDown(WORD& Key, TShiftState Shift) {
    TCellInfo* cell = EditedCell();
    if ((Key == VK_UP || Key == VK_DOWN) && cell && !FGrid->CellReadOnly(cell)) {
        Step(Key == VK_UP);
        Key = 0;
        return;
    }
    TInplaceEditorList::KeyDown(Key, Shift);
}

// The upper half, its dividing line included, is the up button.
void TInplaceSpinEditor::TrackSpin(int X, int Y) {
    const TRect r = ButtonRect();
    const bool pressed = PtInCellRect(r, {X, Y});
    // The direction is settled when the pointer enters the buttons and holds while it stays there,
    // so sliding from one half to the other does not reverse the steps. With a height of 20, a Y
    // of 10 is still up and 11 is down.
    if (pressed && !FSpinPressed) FPressUpBtn = r.Height() / 2 >= Y;
    PressLook(FSpinPressed, pressed);
}

void TInplaceSpinEditor::StopSpinTracking() { EndPress(FSpinTracking, FSpinPressed); }

void TInplaceSpinEditor::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TInplaceEditorList::MouseDown(Button, Shift, X, Y);
    if (!EditedCell()) return;
    if (Button == mbLeft && PtInCellRect(ButtonRect(), {X, Y})) {
        // The capture is not kept, so a release outside the editor may never arrive here; Timer
        // checks the mouse button itself for that reason.
        SetMouseCapture(false);
        FSpinTracking = true;
        TrackSpin(X, Y);
        Step(FPressUpBtn);
        FTimer->SetInterval(kFirstRepeat);
        FTimer->SetEnabled(FSpinPressed);
    }
}

void TInplaceSpinEditor::Timer(TObject*) {
    struct TStopOnError {
        TTimer* T;
        int Exceptions = std::uncaught_exceptions();
        ~TStopOnError() {
            // A count that differs from the one at entry means that an exception is leaving Timer.
            // The timer is then stopped, or the same error would come back with each tick.
            if (std::uncaught_exceptions() != Exceptions) T->SetEnabled(false);
        }
    } guard{FTimer};
    FTimer->SetInterval(kRepeat);
    // Leaving the buttons clears FSpinPressed, and the next tick then switches the timer off.
    FTimer->SetEnabled(FSpinPressed);
    if (FSpinPressed) Step(FPressUpBtn);
    if (!(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
        const bool pressed = FSpinPressed;
        StopSpinTracking();
        FTimer->SetEnabled(false);
        if (pressed) DoEditButtonClick();
    }
}

void TInplaceSpinEditor::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TInplaceEditorList::MouseUp(Button, Shift, X, Y);
    EditedCell();
    // The timer may have ended the press already. Whichever comes first clears FSpinPressed, so
    // OnButtonClick is raised once for a press.
    const bool pressed = FSpinPressed;
    StopSpinTracking();
    FTimer->SetEnabled(false);
    if (Button == mbLeft && pressed) DoEditButtonClick();
}

void TInplaceSpinEditor::PaintWindow(HDC DC) {
    const TRect r = ButtonRect();
    const Integer mid = r.Top + r.Height() / 2;
    TCanvas canvas;
    canvas.SetHandle(DC);
    TCellButtons::DrawSpinButtonFace(&canvas, true, {r.Left, r.Top, r.Right, mid}, FSpinPressed && FPressUpBtn);
    // The lower half takes its height from the upper one: 20 pixels give 0 to 10 and 10 to 20.
    TCellButtons::DrawSpinButtonFace(&canvas, false, {r.Left, mid, r.Right, mid + (mid - r.Top)},
                                       FSpinPressed && !FPressUpBtn);
    canvas.SetHandle(nullptr);
    ExcludeClipRect(DC, r.Left, r.Top, r.Right, r.Bottom);
    // Skips the list editor's painting, which could draw its own button in the same place.
    TInplaceEditor::PaintWindow(DC);
}

void TInplaceSpinEditor::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_CANCELMODE: StopSpinTracking(); break;
        case WM_KILLFOCUS:
            StopSpinTracking();
            FTimer->SetEnabled(false);
            break;
        case WM_SETCURSOR: {
            TPoint p;
            GetCursorPos(p);
            if (PtInCellRect(ButtonRect(), ScreenToClient(p))) {
                ::tarvex::SetCursor(LoadCursor(nullptr, IDC_ARROW));
                Message.Result = 1;
                return;
            }
            break;
        }
    }
    TInplaceEditorList::Dispatch(Message);
}

}  // namespace tarvex
