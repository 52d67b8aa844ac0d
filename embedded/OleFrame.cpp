#include "embedded/OleFrame.h"

#include <algorithm>

#include "embedded/OleContainer.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"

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

TNewOleForm::TNewOleForm(TCustomOleContainer* AForm) : FForm(AForm) {}

TNewOleForm::~TNewOleForm() { ClearBorderSpace(); }

HRESULT TNewOleForm::GetWindow(HWND& Wnd) {
    Wnd = FForm->GetHandle();
    return S_OK;
}

bool TNewOleForm::IsSpacer(TControl* C) const { return std::find(FSpacers.begin(), FSpacers.end(), C) != FSpacers.end(); }

bool TNewOleForm::IsToolControl(TControl* C) const {
    return C->GetVisible() && SideAligned(C) && !IsSpacer(C) && C->Perform(CM_ISTOOLCONTROL, 0, 0) != 0;
}

HRESULT TNewOleForm::GetBorder(TRect& R) {
    R = FForm->GetClientRect();
    for (int i = 0; i < FForm->GetControlCount(); ++i) {
        TControl* c = FForm->GetControl(i);
        if (!c->GetVisible() || IsSpacer(c) || IsToolControl(c)) continue;
        switch (c->GetAlign()) {
        case alTop: R.Top += c->GetHeight(); break;
        case alBottom: R.Bottom -= c->GetHeight(); break;
        case alLeft: R.Left += c->GetWidth(); break;
        case alRight: R.Right -= c->GetWidth(); break;
        default: break;
        }
    }
    return S_OK;
}

HRESULT TNewOleForm::RequestBorderSpace(const BORDERWIDTHS*) {
    for (int i = 0; i < FForm->GetControlCount(); ++i) {
        TControl* c = FForm->GetControl(i);
        if (c->GetVisible() && c->GetAlign() == alClient) return S_OK;
    }
    return INPLACE_E_NOTOOLSPACE;
}

HRESULT TNewOleForm::SetBorderSpace(const BORDERWIDTHS* Widths) {
    if (!Widths) return S_OK;
    if (HRESULT r = RequestBorderSpace(Widths); FAILED(r)) return r;
    for (int i = 0; i < FForm->GetControlCount(); ++i) {
        TControl* c = FForm->GetControl(i);
        if (IsToolControl(c)) {
            c->SetVisible(false);
            FHiddenControls.push_back(c);
        }
    }
    const int widths[4] = {Widths->Left, Widths->Top, Widths->Right, Widths->Bottom};
    static const TAlign kAlign[4] = {alLeft, alTop, alRight, alBottom};
    for (int side = 0; side < 4; ++side) {
        if (widths[side] <= 0) continue;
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
    return S_OK;
}

void TNewOleForm::ClearBorderSpace() {
    for (TControl*& s : FSpacers) {
        delete s;
        s = nullptr;
    }
    for (TControl* c : FHiddenControls) c->SetVisible(true);
    FHiddenControls.clear();
}

HRESULT TNewOleForm::SetActiveObject(IOleInPlaceActiveObject* ActiveObject, const WideString&) {
    FActiveObject = ActiveObject;
    FSaveWidth = FForm->GetClientWidth();
    FSaveHeight = FForm->GetClientHeight();
    return S_OK;
}

HRESULT TNewOleForm::RemoveMenus(TMenuItem* Menu) {
    while (Menu && Menu->GetCount() > 0) Menu->Delete(0);
    return S_OK;
}

HRESULT TNewOleForm::SetStatusText(const WideString& Text) {
    FForm->SetHint(Text);
    return S_OK;
}

void TNewOleForm::AddContainer(TCustomOleContainer* Container) { FContainers.push_back(Container); }

void TNewOleForm::RemoveContainer(TCustomOleContainer* Container) { std::erase(FContainers, Container); }

void TNewOleForm::OnDestroy() {
    for (auto it = FContainers.rbegin(); it != FContainers.rend(); ++it) (*it)->DestroyObject();
}

void TNewOleForm::OnResize() {
    if (!FActiveObject) return;
    const int w = FForm->GetClientWidth(), h = FForm->GetClientHeight();
    if (w == FSaveWidth && h == FSaveHeight) return;
    TRect border;
    GetBorder(border);
    FActiveObject->ResizeBorder(border, this, TRUE);
    FSaveWidth = w;
    FSaveHeight = h;
}

}  // namespace tarvex
