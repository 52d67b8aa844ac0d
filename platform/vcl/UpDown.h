// The up-down control over the standard up-down window, optionally beside an associated
// control that shows its position.
#pragma once

#include <functional>

#include "Controls.h"

namespace tarvex {

enum TUDBtnType : uint8_t { btNext, btPrev };
enum TUDAlignButton : uint8_t { udLeft, udRight };
enum TUDOrientation : uint8_t { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Usable before its window exists: values set early are stored and applied on creation.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);

    TWinControl* GetAssociate() const { return FAssociate; }
    void SetAssociate(TWinControl* Value);
    int GetMin() const { return FMin; }
    void SetMin(int Value);
    int GetMax() const { return FMax; }
    void SetMax(int Value);
    // Not const, as it refreshes FPosition from the window when there is one.
    int GetPosition();
    void SetPosition(int Value);
    int GetIncrement() const { return FIncrement; }
    // Needs no message to the window: the value is read at the next step, in Dispatch.
    void SetIncrement(int Value) { FIncrement = Value; }
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool Value);
    bool GetArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool Value);
    bool GetThousands() const { return FThousands; }
    void SetThousands(bool Value);
    TUDAlignButton GetAlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton Value);
    TUDOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation Value);

    // Raised after the step, when FPosition already holds the new value.
    TUDClickEvent OnClick;
    // Raised before the step. AllowChange starts true, and setting it to false keeps the position.
    TUDChangingEvent OnChanging;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Not owned. Set to null by Notification when the associate is freed.
    TWinControl* FAssociate = nullptr;
    // FPosition is a copy that may lag behind the window until GetPosition or a scroll message
    // renews it.
    int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
    // These three, like the two below, become window styles, so a change recreates the window.
    bool FWrap = false, FArrowKeys = true, FThousands = true;
    TUDAlignButton FAlignButton = udRight;
    TUDOrientation FOrientation = udVertical;
};

}  // namespace tarvex
