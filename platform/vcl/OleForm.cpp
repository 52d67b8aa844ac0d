/*
 * Makes room along a form's sides for an object's tool bars and gives it back later.
 * SetBorderSpace hides the form's own tool controls, remembers them and adds aligned spacers;
 * ClearBorderSpace deletes the spacers and shows the remembered controls again. The destructor
 * clears too, so the form and its controls must still exist when it runs.
 */
#include "OleForm.h"

#include <algorithm>

#include "Forms.h"
#include "Messages.h"

namespace tarvex {

namespace {

// A bare control that only takes room on one side.
class TSpacer : public TControl {
public:
    using TControl::TControl;
};

bool SideAligned(TControl* C) {
    const TAlign a = C->GetAlign();
    return a == alTop || a == alBottom || a == alLeft || a == alRight;
}

}  // namespace

TOleForm::TOleForm(TWinControl* AForm) : FForm(AForm) {}

TOleForm::~TOleForm() { ClearBorderSpace(); }

bool TOleForm::IsSpacer(TControl* C) const { return std::find(FSpacers.begin(), FSpacers.end(), C) != FSpacers.end(); }

bool TOleForm::IsToolControl(TControl* C) const {
    // Only visible controls count, so one that SetBorderSpace has hidden is not found by a second
    // call and is not recorded twice. The control itself is asked last, after the cheap tests.
    return C->GetVisible() && SideAligned(C) && !IsSpacer(C) && C->Perform(CM_ISTOOLCONTROL, 0, 0) != 0;
}

TRect TOleForm::GetBorder() {
    TRect r = FForm->GetClientRect();
    for (int i = 0; i < FForm->GetControlCount(); ++i) {
        TControl* c = FForm->GetControl(i);
        // The other side-aligned controls shrink the rectangle: a client area of 400 by 300 with a
        // top control 30 high and a left one 50 wide leaves (50, 30, 400, 300).
        if (!c->GetVisible() || IsSpacer(c) || IsToolControl(c)) continue;
        switch (c->GetAlign()) {
        case alTop: r.Top += c->GetHeight(); break;
        case alBottom: r.Bottom -= c->GetHeight(); break;
        case alLeft: r.Left += c->GetWidth(); break;
        case alRight: r.Right -= c->GetWidth(); break;
        default: break;
        }
    }
    return r;
}

bool TOleForm::CanGiveBorderSpace() {
    for (int i = 0; i < FForm->GetControlCount(); ++i) {
        TControl* c = FForm->GetControl(i);
        if (c->GetVisible() && c->GetAlign() == alClient) return true;
    }
    return false;
}

bool TOleForm::SetBorderSpace(const TRect& Widths) {
    if (!CanGiveBorderSpace()) return false;
    for (int i = 0; i < FForm->GetControlCount(); ++i) {
        TControl* c = FForm->GetControl(i);
        if (IsToolControl(c)) {
            c->SetVisible(false);
            FHiddenControls.push_back(c);
        }
    }
    const int widths[4] = {Widths.Left, Widths.Top, Widths.Right, Widths.Bottom};
    static const TAlign kAlign[4] = {alLeft, alTop, alRight, alBottom};
    for (int side = 0; side < 4; ++side) {
        if (widths[side] <= 0) continue;
        // A reference into the array, so a new spacer is stored there and a later call only
        // resizes it.
        TControl*& s = FSpacers[size_t(side)];
        if (!s) {
            s = new TSpacer(FForm);
            // Far out on its side, so that alignment puts it outside every other control.
            if (side == 0) s->SetLeft(10000);
            else if (side == 1) s->SetTop(10000);
            else if (side == 2) s->SetLeft(-10000);
            else s->SetTop(-10000);
            s->SetAlign(kAlign[side]);
            s->SetParent(FForm);
        }
        if (side == 0 || side == 2) s->SetWidth(widths[side]);
        else s->SetHeight(widths[side]);
    }
    return true;
}

void TOleForm::ClearBorderSpace() {
    for (TControl*& s : FSpacers) {
        if (!s) continue;
        s->SetVisible(false);   // the other controls take the room back
        delete s;
        s = nullptr;
    }
    // Controls that were invisible before SetBorderSpace were never recorded and stay so.
    for (TControl* c : FHiddenControls) c->SetVisible(true);
    FHiddenControls.clear();
}

TOleForm* GetVCLFrameForm(TCustomForm* Form) { return Form ? Form->GetOleForm() : nullptr; }

}  // namespace tarvex
