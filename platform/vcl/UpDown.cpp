/*
 * Wraps the system's up-down window and keeps the settings in fields, so that they hold before the
 * window exists and survive its re-creation. CreateParams turns the style fields into window
 * styles, and CreateWnd then sends range, position and associate. Setters for range, position and
 * associate send a message to a live window, while those for styles recreate it. User input comes
 * back through Dispatch, which raises OnChanging before a step and OnClick after it.
 */
#include "UpDown.h"

#include "../user/SysColors.h"
#include "../user/UpDownWindow.h"
#include "../user/User.h"

namespace tarvex {

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
    // Drops all the style flags set by the base constructor.
    FControlStyle = TControlStyle{};
    FWidth = GetSystemMetrics(SM_CXVSCROLL);
    FHeight = 25;
}

void TUpDown::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, UPDOWN_CLASS);
    // The system control itself writes the position into the associated window.
    Params.Style |= UDS_SETBUDDYINT;
    if (FAlignButton == udRight) Params.Style |= UDS_ALIGNRIGHT;
    else Params.Style |= UDS_ALIGNLEFT;
    if (FOrientation == udHorizontal) Params.Style |= UDS_HORZ;
    if (FArrowKeys) Params.Style |= UDS_ARROWKEYS;
    // The system style is the opposite of the property: it switches the thousands separator off.
    if (!FThousands) Params.Style |= UDS_NOTHOUSANDS;
    if (FWrap) Params.Style |= UDS_WRAP;
}

void TUpDown::CreateWnd() {
    TWinControl::CreateWnd();
    if (!FHandle) return;
    // The range goes first because the system control limits a position to the range it has at
    // that time. With the position first, 500 in a range of 0 to 1000 could be cut down.
    SendMessage(FHandle, UDM_SETRANGE32, WPARAM(FMin), FMax);
    SendMessage(FHandle, UDM_SETPOS32, 0, FPosition);
    if (FAssociate) SendMessage(FHandle, UDM_SETBUDDY, reinterpret_cast<WPARAM>(FAssociate->GetHandle()), 0);
}

void TUpDown::SetAssociate(TWinControl* Value) {
    if (Value == FAssociate) return;
    // The notification with the old associate is ended before the pointer changes, as it is needed
    // to do so.
    if (FAssociate) FAssociate->RemoveFreeNotification(this);
    FAssociate = Value;
    if (Value) Value->FreeNotification(this);
    if (HandleAllocated())
        SendMessage(FHandle, UDM_SETBUDDY, Value ? reinterpret_cast<WPARAM>(Value->GetHandle()) : 0, 0);
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAssociate) {
        FAssociate = nullptr;
        // The window must let go of the associate as well, or it would go on using a window that
        // is about to vanish.
        if (HandleAllocated()) SendMessage(FHandle, UDM_SETBUDDY, 0, 0);
    }
}

void TUpDown::SetMin(int Value) {
    FMin = Value;
    // Both limits travel in one message, so the unchanged one is sent again. FPosition is not
    // adjusted here; GetPosition reads back what the window made of it.
    if (HandleAllocated()) SendMessage(FHandle, UDM_SETRANGE32, WPARAM(FMin), FMax);
}

void TUpDown::SetMax(int Value) {
    FMax = Value;
    if (HandleAllocated()) SendMessage(FHandle, UDM_SETRANGE32, WPARAM(FMin), FMax);
}

int TUpDown::GetPosition() {
    // The window holds the true position while it exists. The field keeps the last value read, for
    // use without a window.
    if (HandleAllocated()) FPosition = int(SendMessage(FHandle, UDM_GETPOS32, 0, 0));
    return FPosition;
}

void TUpDown::SetPosition(int Value) {
    FPosition = Value;
    if (HandleAllocated()) SendMessage(FHandle, UDM_SETPOS32, 0, Value);
}

void TUpDown::SetWrap(bool Value) {
    if (FWrap == Value) return;
    FWrap = Value;
    // The style is read when the window is created, so the change takes effect through a new one.
    RecreateWnd();
}

void TUpDown::SetArrowKeys(bool Value) {
    if (FArrowKeys == Value) return;
    FArrowKeys = Value;
    RecreateWnd();
}

void TUpDown::SetThousands(bool Value) {
    if (FThousands == Value) return;
    FThousands = Value;
    RecreateWnd();
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
    if (FAlignButton == Value) return;
    FAlignButton = Value;
    RecreateWnd();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
    if (FOrientation == Value) return;
    FOrientation = Value;
    RecreateWnd();
}

void TUpDown::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CN_NOTIFY: {
            auto* nm = reinterpret_cast<NMUPDOWN*>(Message.LParam);
            if (nm->hdr.code != UDN_DELTAPOS) return;
            bool allow = true;
            if (OnChanging) OnChanging(this, allow);
            // The window proposes a signed step, which is scaled here: with an increment of 5, a
            // step of -1 becomes -5. The window then applies it.
            nm->iDelta *= FIncrement;
            // A non-zero result tells the window to drop the step.
            Message.Result = allow ? 0 : 1;
            return;
        }
        case CN_HSCROLL:
        case CN_VSCROLL: {
            // Other scroll codes, such as the end of scrolling, are swallowed without an event.
            if (LOWORD(Message.WParam) != SB_THUMBPOSITION) return;
            const int pos = static_cast<SHORT>(HIWORD(Message.WParam));
            const int old = FPosition;
            // Asked from the window because the message carries just 16 bits of the position, too
            // few for the 32-bit range.
            FPosition = int(SendMessage(FHandle, UDM_GETPOS32, 0, 0));
            (void)pos;
            if (OnClick) OnClick(this, FPosition >= old ? btNext : btPrev);
            return;
        }
    }
    TWinControl::Dispatch(Message);
}

}  // namespace tarvex
