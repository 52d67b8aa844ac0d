/*
 * Hosts one OLE object in a window control and acts as its client site, in-place site and document
 * site. Creating from a class, file, link or data object goes through CreateObjectFromInfo, and
 * stored data goes through LoadFromStream; both first call DestroyObject, then build lock bytes,
 * storage and object in that order, and finish with InitObject and UpdateView. The object calls
 * back through the site methods, which keep the open, in-place and UI-active state that painting,
 * focus and GetState read. Changed marks unsaved data, and SaveToStream writes the object back to
 * its storage only when that mark is set.
 */
#include "OleContainer.h"

#include <cstring>

#include "../cells/RyxConsts.h"
#include "ChartObject.h"
#include "OleDataObject.h"
#include "OleFrame.h"
#include "../platform/ole/OleDialogs.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/user/Paint.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Streams.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/user/User.h"
#include "../platform/user/VirtualKeys.h"
#include "../richtext/OleLinkInfo.h"

namespace tarvex {

namespace {

// The unit's start-up: OLE initialised once for the process, the screen read and the
// formats registered before the first container needs them.
void InitOleUnit() {
    // The static's initialiser runs on the first call alone, so each constructor can call this at
    // no further cost.
    static const bool once = [] {
        OleInitialize(nullptr);
        OleScreenPixelsPerInchX();
        OleContainerFormats();
        CF_LINKSOURCE();
        return true;
    }();
    (void)once;
}

// Each axis is converted with its own resolution. At 96 pixels per inch, 2540 HIMETRIC units,
// which are one inch, become 96 pixels.
TPoint HimetricToPixels(const SIZEL& S) {
    return {tarvex::HimetricToPixels(S.cx, OleScreenPixelsPerInchX()),
            tarvex::HimetricToPixels(S.cy, OleScreenPixelsPerInchY())};
}

// Frees a METAFILEPICT when the scope ends (the dialogs' and the clipboard's icons).

}  // namespace

TCustomOleContainer::TCustomOleContainer(TComponent* AOwner) : TCustomControl(AOwner) {
    InitOleUnit();
    RegisterChartObjectClass();   // charts are among the objects a container offers
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
    SetBounds(FLeft, FTop, 121, 121);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

TCustomOleContainer::~TCustomOleContainer() { DestroyObject(); }

// Children are clipped out so painting here does not run over a child window. The class styles
// that redraw on resizing are removed because WMSize decides itself when to invalidate.
void TCustomOleContainer::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Guards the operations that make no sense without an object; they raise instead of passing a null
// pointer on.
void TCustomOleContainer::CheckObject() const {
    if (!FOleObject) throw EOleError(SEmptyContainer());
}

// --- Creating ----------------------------------------------------------------------------------
void TCustomOleContainer::CreateStorage() {
    OleCheck(CreateILockBytesOnHGlobal(nullptr, TRUE, FLockBytes));
    OleCheck(StgCreateDocfileOnILockBytes(FLockBytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, FStorage));
}

namespace {
TCreateInfo InfoOf(TCreateType Type, const WideString& FileName, bool Iconic) {
    TCreateInfo info;
    info.CreateType = Type;
    info.FileName = FileName;
    info.ShowAsIcon = Iconic;
    return info;
}
}  // namespace

void TCustomOleContainer::CreateObject(const WideString& OleClassName, bool Iconic) {
    TCreateInfo info = InfoOf(ctNewObject, WideString(), Iconic);
    OleCheck(ProgIDToCLSID(OleClassName, info.ClassID));
    CreateObjectFromInfo(info);
}

void TCustomOleContainer::CreateObjectFromFile(const WideString& FileName, bool Iconic) {
    CreateObjectFromInfo(InfoOf(ctFromFile, FileName, Iconic));
}

void TCustomOleContainer::CreateLinkToFile(const WideString& FileName, bool Iconic) {
    CreateObjectFromInfo(InfoOf(ctLinkToFile, FileName, Iconic));
}

// Replaces whatever the container holds. The old object goes first, so a failed creation ends with
// an empty container and not with the previous object.
void TCustomOleContainer::CreateObjectFromInfo(const TCreateInfo& CreateInfo) {
    DestroyObject();
    // A failure anywhere leaves the container empty.
    struct TEmptyOnFailure {
        TCustomOleContainer* Self;
        bool Done = false;
        // Runs while an exception unwinds as well, so any step below may raise without leaving a
        // half-built object behind.
        ~TEmptyOnFailure() {
            if (!Done) Self->DestroyObject();
        }
    } guard{this};
    CreateStorage();
    // Starting from failure means a create type that no case handles raises at OleCheck.
    HRESULT r = E_FAIL;
    switch (CreateInfo.CreateType) {
    case ctNewObject:
        r = OleCreate(CreateInfo.ClassID, OLERENDER_DRAW, this, FStorage, FOleObject);
        break;
    case ctFromFile:
        r = OleCreateFromFile(GUID_NULL, CreateInfo.FileName, OLERENDER_DRAW, this, FStorage, FOleObject);
        break;
    case ctLinkToFile:
        r = OleCreateLinkToFile(CreateInfo.FileName, OLERENDER_DRAW, this, FStorage, FOleObject);
        break;
    case ctFromData:
        r = OleCreateFromData(CreateInfo.DataObject.get(), OLERENDER_DRAW, this, FStorage, FOleObject);
        break;
    case ctLinkFromData:
        r = OleCreateLinkFromData(CreateInfo.DataObject.get(), OLERENDER_DRAW, this, FStorage, FOleObject);
        break;
    }
    OleCheck(r);
    // InitObject registers for changes in the current aspect, so the aspect is set to content
    // before it. SetDrawAspect registers again if the icon is wanted.
    FDrawAspect = DVASPECT_CONTENT;
    InitObject();
    // The object is offered the control's client area as its size. The result is not checked,
    // since an object may refuse; UpdateView then reads back the extent it really has.
    const TRect client = GetClientRect();
    FOleObject->SetExtent(DVASPECT_CONTENT, {PixelsToHimetric(client.Width(), OleScreenPixelsPerInchX()),
                                             PixelsToHimetric(client.Height(), OleScreenPixelsPerInchY())});
    SetDrawAspect(CreateInfo.ShowAsIcon, CreateInfo.IconMetaPict);
    UpdateView();
    guard.Done = true;
}

// Shared by creation and loading. FDrawAspect must already be right, because the advise connection
// is made for that aspect alone.
void TCustomOleContainer::InitObject() {
    // The frame is made with the first object and dropped by DestroyObject, so GetWindowContext
    // has one to return whenever an object is hosted.
    if (!FFrameForm) {
        FFrameForm = std::make_unique<TNewOleForm>(this);
        FFrameForm->AddContainer(this);
    }
    FOleObject->SetAdvise(FDrawAspect, 0, this);
    FOleObject->SetHostNames(Application() ? Application()->GetTitle() : WideString(), GetCaption());
    OleSetContainedObject(FOleObject.get(), TRUE);
}

// An in-place object and a document view are closed separately, since either may be present.
// Releasing FDocView also makes UpdateObjectRect stop addressing the view.
void TCustomOleContainer::DeactivateInPlace() {
    if (FOleInPlaceObject) FOleInPlaceObject->InPlaceDeactivate();
    if (FDocView) {
        FDocView->UIActivate(FALSE);
        FDocView->CloseView();
        FDocView.reset();
        FUIActive = false;
    }
}

// Safe to repeat on an empty container, as the creation guard, the loader and the destructor all
// do. Unsaved changes are thrown away, because the object is closed with OLECLOSE_NOSAVE.
void TCustomOleContainer::DestroyObject() {
    // An object active here leaves its site first, while the site is whole.
    DeactivateInPlace();
    if (FOleObject) {
        // The advise and the client site are cut before Close, so the object no longer reports to
        // this container while it shuts down.
        FOleObject->SetAdvise(FDrawAspect, 0, nullptr);
        FDataConnection = 0;
        FOleObject->SetClientSite(nullptr);
        FOleObject->Close(OLECLOSE_NOSAVE);
        FObjectOpen = false;
        // A control that is being destroyed is neither repainted nor marked as changed.
        if (!GetComponentState().Contains(csDestroying)) {
            Invalidate();
            Changed();
        }
    }
    // Released from the top down: the object uses the storage, and the storage uses the lock
    // bytes.
    FOleObject.reset();
    FStorage.reset();
    FLockBytes.reset();
    DestroyVerbs();
    if (FFrameForm) {
        FFrameForm->RemoveContainer(this);
        FFrameForm.reset();
    }
}

// --- In-place site ------------------------------------------------------------------------------
HRESULT TCustomOleContainer::GetWindow(HWND& Wnd) {
    // A document object lives inside this control's own window. Any other object is given the
    // parent's window, so the rectangles handed to it must be in the parent's coordinates.
    Wnd = GetDocObj() ? GetHandle() : FParent ? FParent->GetHandle() : FParentWindow;
    return S_OK;
}

// S_FALSE refuses without being an error. An object shown as an icon is refused too, as is any
// object at design time or in a hidden control.
HRESULT TCustomOleContainer::CanInPlaceActivate() {
    const bool ok = !GetComponentState().Contains(csDesigning) && GetVisible() && FAllowInPlace && !GetIconic();
    return ok ? S_OK : S_FALSE;
}

// The pointer kept here is what the rest of the class tests to know that the object is in-place
// active; OnInPlaceDeactivate clears it.
HRESULT TCustomOleContainer::OnInPlaceActivate() {
    FOleInPlaceObject = FOleObject ? FOleObject->QueryInPlaceObject() : nullptr;
    Invalidate();
    return S_OK;
}

HRESULT TCustomOleContainer::OnUIActivate() {
    SetUIActive(true);
    return S_OK;
}

HRESULT TCustomOleContainer::GetWindowContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, RECT& Pos,
                                              RECT& Clip, OLEINPLACEFRAMEINFO& FrameInfo) {
    Frame = FFrameForm.get();
    Doc = nullptr;
    if (GetDocObj()) {
        // A document view fills the control, so its rectangle starts at zero in the control's own
        // window.
        Pos = Clip = Rect(0, 0, FWidth, FHeight);
    } else {
        // The client area in the parent's coordinates, less the hatched band around it.
        Pos = Rect(FLeft + OleInPlaceHatchWidth, FTop + OleInPlaceHatchWidth, FLeft + FWidth - OleInPlaceHatchWidth,
                   FTop + FHeight - OleInPlaceHatchWidth);
        // Wide enough not to cut the object at ordinary window positions.
        Clip = Rect(-16384, -16384, 16383, 16383);
    }
    FrameInfo = OLEINPLACEFRAMEINFO{};
    FrameInfo.hwndFrame = GetHandle();
    return S_OK;
}

// The frame's menu and border space are reset before SetUIActive(false) lets go of the form and
// the focus.
HRESULT TCustomOleContainer::OnUIDeactivate(BOOL) {
    if (FFrameForm) {
        FFrameForm->SetMenu();
        FFrameForm->ClearBorderSpace();
    }
    SetUIActive(false);
    return S_OK;
}

HRESULT TCustomOleContainer::OnInPlaceDeactivate() {
    FOleInPlaceObject = nullptr;
    if (!GetComponentState().Contains(csDestroying)) Invalidate();
    return S_OK;
}

// No undo is performed; the object is only asked to give up its user interface.
HRESULT TCustomOleContainer::DeactivateAndUndo() {
    if (FOleInPlaceObject) FOleInPlaceObject->UIDeactivate();
    return S_OK;
}

// The object asks for a new rectangle. OnObjectMove receives it widened by the border, so with a
// border of 2 a request of (10, 10, 50, 50) is reported as (8, 8, 52, 52). The control itself is
// not moved here; that is left to the handler.
HRESULT TCustomOleContainer::OnPosRectChange(const RECT& Pos) {
    try {
        const int b = GetBorderWidth();
        if (OnObjectMove) OnObjectMove(this, Rect(Pos.Left - b, Pos.Top - b, Pos.Right + b, Pos.Bottom + b));
        // Sent whether or not a handler moved the control, so the object always learns the
        // rectangle it actually has.
        UpdateObjectRect();
    } catch (const Exception& E) {
        // An exception from the handler is shown here and does not travel on into the object that
        // made the call.
        if (Application()) Application()->ShowException(E);
    }
    return S_OK;
}

// A document view takes precedence over the in-place object. The latter gets the same rectangles
// that GetWindowContext gave it on activation, so both paths stay in agreement.
void TCustomOleContainer::UpdateObjectRect() {
    if (FDocView) {
        FDocView->SetRect(GetClientRect());
    } else if (FOleInPlaceObject) {
        IOleInPlaceFrame* frame;
        IOleInPlaceUIWindow* doc;
        RECT pos, clip;
        OLEINPLACEFRAMEINFO info;
        GetWindowContext(frame, doc, pos, clip, info);
        FOleInPlaceObject->SetObjectRects(pos, clip);
    }
}

IOleDocumentSite* TCustomOleContainer::QueryDocumentSite() {
    // Returning null tells the object that it cannot be activated as a document here.
    return FAllowActiveDoc && !GetComponentState().Contains(csDesigning) ? this : nullptr;
}

// The object may bring its own view or leave it null, in which case its document creates one with
// this container as the site.
HRESULT TCustomOleContainer::ActivateMe(const std::shared_ptr<IOleDocumentView>& View) {
    std::shared_ptr<IOleDocumentView> view = View;
    if (!view) {
        IOleDocument* document = FOleObject ? FOleObject->QueryDocument() : nullptr;
        if (!document) return E_FAIL;
        if (HRESULT r = document->CreateView(this, view); FAILED(r)) return r;
    } else {
        view->SetInPlaceSite(this);
    }
    // Stored before UIActivate, so UpdateObjectRect sizes the view to the client area before it is
    // shown.
    FDocView = view;
    view->UIActivate(TRUE);
    UpdateObjectRect();
    view->Show(TRUE);
    return S_OK;
}

void TCustomOleContainer::SetUIActive(bool Active) {
    TCustomForm* form = GetParentForm(this);
    if (Active) {
        // Set before SetFocus, because WMSetFocus reads it to decide whether the keys belong to
        // the object's window.
        FUIActive = true;
        if (form) form->SetActiveOleControl(this);
        if (CanFocus() && !Focused()) SetFocus();
        if (OnActivate) OnActivate(this);
    } else {
        // Cleared before the focus is moved below, so WMSetFocus keeps the keys in this control
        // instead of handing them back to the object.
        FUIActive = false;
        if (form) form->ReleaseActiveOleControl(this);
        // The keys come back to the control when the object's view had them.
        HWND object = nullptr;
        if (FOleInPlaceObject && SUCCEEDED(FOleInPlaceObject->GetWindow(object)) && object && GetFocus() == object &&
            HandleAllocated())
            ::tarvex::SetFocus(GetHandle());
        if (OnDeactivate && !GetComponentState().Contains(csDestroying)) OnDeactivate(this);
    }
}

void TCustomOleContainer::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_UIDEACTIVATE) {
        TCustomForm* form = GetParentForm(this);
        // Only the container that the form has registered as active reacts; the message is
        // consumed here either way.
        if (form && form->GetActiveOleControl() == this && FOleInPlaceObject) FOleInPlaceObject->UIDeactivate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

// --- Aspect and view ---------------------------------------------------------------------------
void TCustomOleContainer::SetIconic(bool Value) {
    if (Value == GetIconic()) return;
    SetDrawAspect(Value, nullptr);
}

void TCustomOleContainer::SetDrawAspect(bool Iconic, HGLOBAL IconMetaPict) {
    // A request for content when content is already shown does nothing. A request for the icon
    // goes on even when the icon is shown, which is how ChangeIconDialog replaces the picture.
    if (!Iconic && FDrawAspect == DVASPECT_CONTENT) return;
    const DWORD old = FDrawAspect;
    OleCheck(OleSetDrawAspect(FOleObject.get(), Iconic, IconMetaPict, FDrawAspect));
    // The advise connection covers one aspect, so it must be renewed when the aspect changes or
    // later view changes would go unnoticed.
    if (FDrawAspect != old) FOleObject->SetAdvise(FDrawAspect, 0, this);
    Changed();
    UpdateView();
}

void TCustomOleContainer::UpdateView() {
    if (!FOleObject) return;
    SIZEL extent;
    // If no extent is available, FViewSize keeps its previous value and the control is still
    // repainted.
    if (SUCCEEDED(FOleObject->GetViewExtent(FDrawAspect, -1, extent))) {
        FViewSize = {extent.cx, extent.cy};
        AdjustBounds();
    }
    Invalidate();
    Changed();
}

// Only smAutoSize fits the control to the object, and not during loading, when the stored bounds
// must stand. At 96 pixels per inch an object 2540 units wide with a border of 2 gives 96 + 2 * 2
// = 100 pixels.
void TCustomOleContainer::AdjustBounds() {
    const TComponentState state = GetComponentState();
    if (state.Contains(csReading) || state.Contains(csLoading) || FSizeMode != smAutoSize || !FOleObject) return;
    const TPoint size = HimetricToPixels(SIZEL{FViewSize.X, FViewSize.Y});
    const int border = GetBorderWidth();
    SetBounds(FLeft, FTop, size.X + 2 * border, size.Y + 2 * border);
}

int TCustomOleContainer::GetBorderWidth() {
    if (FBorderStyle == bsNone) return 0;
    return GetCtl3D() ? 2 : 1;
}

void TCustomOleContainer::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomOleContainer::SetSizeMode(TSizeMode Value) {
    if (Value == FSizeMode) return;
    FSizeMode = Value;
    AdjustBounds();
    Invalidate();
}

// --- Painting ---------------------------------------------------------------------------------
TRect TCustomOleContainer::InnerRect(TRect R) {
    const int b = GetBorderWidth();
    return Rect(R.Left + b, R.Top + b, R.Right - b, R.Bottom - b);
}

void TCustomOleContainer::Paint() {
    if (GetDocObj() && FUIActive) return;   // the document's view covers the control
    TCanvas* canvas = GetCanvas();
    HDC dc = canvas->GetHandle();
    TRect r = Rect(0, 0, FWidth, FHeight);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(r);
    UINT flags = BF_MIDDLE;
    // BF_ADJUST shrinks r to the inside of the edge, so w and h below exclude the border. Without
    // a border r stays the full control.
    if (FBorderStyle == bsSingle) flags |= BF_RECT | BF_ADJUST | (GetCtl3D() ? 0u : UINT(BF_MONO));
    else flags |= BF_FLAT;
    DrawEdge(dc, &r, EDGE_SUNKEN, flags);
    const int w = r.Width(), h = r.Height();
    if (FOleObject) {
        TPoint s = HimetricToPixels(SIZEL{FViewSize.X, FViewSize.Y});
        // Without an extent there is nothing to keep the ratio of: drawn unscaled.
        if (FDrawAspect == DVASPECT_CONTENT && FSizeMode == smScale && s.X > 0 && s.Y > 0) {
            // Compares the two ratios by cross-multiplying, which avoids division. For an area of
            // 200 by 100 and an object of 50 by 50, 200 * 50 is more than 100 * 50, so height is
            // the limit and the object becomes 100 by 100.
            if (w * s.Y <= h * s.X) {
                s.Y = s.Y * w / s.X;
                s.X = w;
            } else {
                s.X = s.X * h / s.Y;
                s.Y = h;
            }
        }
        TRect d;
        // The object's own code draws on this device context, and smClip narrows its clip region;
        // RestoreDC undoes both before the hatching and the focus rectangle are drawn.
        const int saved = SaveDC(dc);
        if (FDrawAspect == DVASPECT_ICON || FSizeMode == smCenter || FSizeMode == smScale) {
            d = Bounds((w - s.X) / 2, (h - s.Y) / 2, s.X, s.Y);
        } else if (FSizeMode == smClip) {
            d = Rect(r.Left, r.Top, s.X, s.Y);
            IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
        } else {
            d = Rect(r.Left, r.Top, w, h);
        }
        OleDraw(FOleObject.get(), FDrawAspect, dc, d);
        RestoreDC(dc, saved);
        canvas->Refresh();
        // An object open in its own window is hatched all over, and that takes precedence over the
        // in-place band.
        if (FObjectOpen) {
            Hatch(dc, r);
        } else if (FOleInPlaceObject) {
            // The band around the object's view: the object is being worked on here.
            const TRect all = Rect(0, 0, FWidth, FHeight);
            // This h is the band's width and hides the outer h, which is the height. The top and
            // bottom bands take the full width and the side bands fit between them, so no part is
            // hatched twice.
            const int h = OleInPlaceHatchWidth;
            canvas->GetBrush()->SetColor(clWhite);
            canvas->FillRect(all);
            Hatch(dc, Rect(0, 0, FWidth, h));
            Hatch(dc, Rect(0, FHeight - h, FWidth, FHeight));
            Hatch(dc, Rect(0, h, h, FHeight - h));
            Hatch(dc, Rect(FWidth - h, h, FWidth, FHeight - h));
        }
    }
    if (FFocused) canvas->DrawFocusRect(r);
}

void TCustomOleContainer::Hatch(HDC DC, const TRect& R) {
    static const WORD kHatch[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    // Each row of a one-bit bitmap is padded to a word, which is why a row of 8 pixels takes one
    // WORD of the array.
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kHatch);
    HBRUSH brush = CreatePatternBrush(pattern);
    // A brush made from a monochrome bitmap takes its two colours from the context's text and
    // background colours, so both are set here and put back afterwards.
    const COLORREF oldText = SetTextColor(DC, 0xFFFFFF), oldBack = SetBkColor(DC, 0x000000);
    HGDIOBJ oldBrush = SelectObject(DC, brush);
    PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), 0x00A000C9);
    // The old brush goes back first, because a brush must not be deleted while it is selected into
    // a context.
    SelectObject(DC, oldBrush);
    SetTextColor(DC, oldText);
    SetBkColor(DC, oldBack);
    DeleteObject(brush);
    DeleteObject(pattern);
}

// --- Verbs ------------------------------------------------------------------------------------
void TCustomOleContainer::DestroyVerbs() {
    FObjectVerbs.reset();
    FVerbInfo.clear();
    FPopupVerbMenu.reset();
}

void TCustomOleContainer::UpdateVerbs() {
    CheckObject();
    DestroyVerbs();
    FObjectVerbs = std::make_unique<TStringList>();
    std::vector<OLEVERB> verbs;
    OleCheck(FOleObject->EnumVerbs(verbs));
    for (const OLEVERB& v : verbs) {
        // Reading stops at the first verb that is negative or not meant for a container's menu.
        if (v.lVerb < 0 || !(v.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU)) break;
        FObjectVerbs->Add(v.lpszVerbName);
        // Added in step with the names, so one index serves both lists.
        FVerbInfo.push_back({static_cast<SmallInt>(v.lVerb), static_cast<Word>(v.fuFlags)});
    }
}

TStrings* TCustomOleContainer::GetObjectVerbs() {
    if (!FObjectVerbs) UpdateVerbs();
    return FObjectVerbs.get();
}

// Returns a position in the verb list, not a verb number. If no verb is numbered 0, the first
// position is returned.
int TCustomOleContainer::GetPrimaryVerb() {
    GetObjectVerbs();
    for (size_t i = 0; i < FVerbInfo.size(); ++i)
        if (FVerbInfo[i].Verb == 0) return static_cast<int>(i);
    return 0;
}

// A positive argument is a position in the verb list and is translated to the object's own number;
// with verbs numbered 0, 2 and 5, DoVerb(2) runs verb 5. Zero and negative values such as
// OLEIVERB_SHOW go to the object unchanged, except -65536, which stands for the primary verb.
void TCustomOleContainer::DoVerb(int Verb) {
    CheckObject();
    if (Verb == -65536) {
        Verb = OLEIVERB_PRIMARY;
    } else if (Verb > 0) {
        GetObjectVerbs();
        if (Verb >= static_cast<int>(FVerbInfo.size())) throw EOleError(SInvalidVerb());
        Verb = FVerbInfo[static_cast<size_t>(Verb)].Verb;
    }
    // Window and rectangle must match: client coordinates with the control's own window, or the
    // control's bounds with its parent's window, as in GetWindow.
    const RECT bounds = GetDocObj() ? GetClientRect() : GetBoundsRect();
    HWND parent = GetDocObj() ? GetHandle() : FParent ? FParent->GetHandle() : FParentWindow;
    OleCheck(FOleObject->DoVerb(Verb, nullptr, this, 0, parent, &bounds));
}

// The menu is built on first use and kept until DestroyVerbs. With no object, no verbs or
// FAutoVerbMenu off, the ordinary popup menu is returned.
TComponent* TCustomOleContainer::GetVerbPopupMenu() {
    if (FAutoVerbMenu && FOleObject && GetObjectVerbs()->GetCount() > 0) {
        if (!FPopupVerbMenu) {
            FPopupVerbMenu = std::make_unique<TPopupMenu>(nullptr);
            for (int i = 0; i < FObjectVerbs->GetCount(); ++i) {
                auto item = std::make_unique<TMenuItem>(FPopupVerbMenu.get());
                item->SetCaption(FObjectVerbs->Get(i));
                item->SetTag(i);
                // Capturing this is sound because the container owns the menu and its items.
                item->OnClick = [this](TObject* Sender) { DoVerb(static_cast<TMenuItem*>(Sender)->GetTag()); };
                FPopupVerbMenu->GetItems()->Add(std::move(item));
            }
        }
        return FPopupVerbMenu.get();
    }
    return GetPopupMenu();
}

void TCustomOleContainer::Run() {
    CheckObject();
    OleCheck(OleRun(FOleObject.get()));
}

// Closes the running object but keeps it in the container, unlike DestroyObject; unsaved changes
// are saved first.
void TCustomOleContainer::Close() {
    CheckObject();
    OleCheck(FOleObject->Close(OLECLOSE_SAVEIFDIRTY));
}

void TCustomOleContainer::UpdateObject() {
    if (!FOleObject) return;
    OleCheck(FOleObject->Update());
    Changed();
}

// Tested from the strongest state down. A UI-active object is normally in-place active as well, so
// the order of the tests decides which one is reported.
TObjectState TCustomOleContainer::GetState() {
    if (!FOleObject) return osEmpty;
    if (FObjectOpen) return osOpen;
    if (FUIActive) return osUIActive;
    if (FOleInPlaceObject) return osInPlaceActive;
    return OleIsRunning(FOleObject.get()) ? osRunning : osLoaded;
}

bool TCustomOleContainer::GetLinked() { return FOleObject && FOleObject->QueryLink(); }

WideString TCustomOleContainer::GetOleClassName() {
    CheckObject();
    TGUID clsid;
    WideString prog;
    FOleObject->GetUserClassID(clsid);
    ProgIDFromCLSID(clsid, prog);
    return prog;
}

WideString TCustomOleContainer::GetSourceDoc() {
    CheckObject();
    WideString name;
    if (IOleLink* link = FOleObject->QueryLink()) link->GetSourceDisplayName(name);
    return name;
}

// This is the size of the memory block behind the storage, or 0 when the block cannot be had. It
// does not include changes the object has not yet saved.
int TCustomOleContainer::GetObjectDataSize() {
    CheckObject();
    HGLOBAL mem = nullptr;
    return SUCCEEDED(GetHGlobalFromILockBytes(FLockBytes.get(), mem)) ? static_cast<int>(GlobalSize(mem)) : 0;
}

// Prefers the icon the object already shows and otherwise takes the one of its class.
// ChangeIconDialog frees the handle it gets from here.
HGLOBAL TCustomOleContainer::GetIconMetaPict() {
    CheckObject();
    if (GetIconic())
        if (HGLOBAL cached = OleGetObjectIcon(FOleObject.get())) return cached;
    TGUID clsid;
    WideString type;
    FOleObject->GetUserClassID(clsid);
    FOleObject->GetUserType(USERCLASSTYPE_FULL, type);
    return OleGetIconOfClass(clsid, type, FALSE);
}

// --- Site --------------------------------------------------------------------------------------
HRESULT TCustomOleContainer::SaveObject() {
    if (FOleObject) {
        // TRUE says the target is the storage the object was loaded from. SaveCompleted then lets
        // the object use its storage again, and the commit writes the result through to the lock
        // bytes, which SaveToStream copies out.
        OleCheck(OleSave(FOleObject.get(), FStorage, TRUE));
        OleCheck(FOleObject->SaveCompleted(nullptr));
        OleCheck(FStorage->Commit(STGC_DEFAULT));
        FModSinceSave = false;
    }
    return S_OK;
}

HRESULT TCustomOleContainer::OnShowWindow(BOOL Show) {
    // The call may repeat the current state, so the control is repainted only on a real change.
    if ((Show != FALSE) != FObjectOpen) {
        FObjectOpen = Show != FALSE;
        Invalidate();
    }
    return S_OK;
}

void TCustomOleContainer::OnViewChange(DWORD Aspect, LONG) {
    // Changes in an aspect that is not shown need no new extent or repaint.
    if (Aspect == FDrawAspect) UpdateView();
}

// Two marks are kept: FModSinceSave is cleared by saving and loading here and decides whether
// SaveObject is needed, while FModified is not cleared by either.
void TCustomOleContainer::Changed() {
    if (GetComponentState().Contains(csReading)) return;
    FModified = true;
    FModSinceSave = true;
}

// --- Streams -------------------------------------------------------------------------------------
void TCustomOleContainer::SaveToStream(TStream* Stream) {
    CheckObject();
    if (FModSinceSave) SaveObject();
    std::shared_ptr<ILockBytes> bytes = FLockBytes;
    // Writes from a fresh docfile holding a copy of the storage's contents; the object's own
    // storage stays in use and untouched. Without the option, the live block is written directly.
    if (FCopyOnSave) {
        std::shared_ptr<IStorage> copy;
        OleCheck(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes));
        OleCheck(StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, copy));
        OleCheck(FStorage->CopyTo(copy.get()));
        OleCheck(copy->Commit(STGC_DEFAULT));
    }
    HGLOBAL mem = bytes->GetHGlobal();
    // GlobalSize may be larger than what the storage uses, as the system can round the block up.
    // The same n goes into the header and sets the bytes written, so a reader stays in step.
    const size_t n = GlobalSize(mem);
    int32_t header[3];
    if (FOldStreamFormat) {
        // Four 16-bit edges fill the first 8 bytes in place of signature and aspect. A control at
        // (10, 20) sized 100 by 50 writes 10, 20, 110, 70.
        const int16_t b[4] = {static_cast<int16_t>(FLeft), static_cast<int16_t>(FTop),
                              static_cast<int16_t>(FLeft + FWidth), static_cast<int16_t>(FTop + FHeight)};
        std::memcpy(header, b, 8);
    } else {
        header[0] = OleStreamSignature;
        header[1] = static_cast<int32_t>(FDrawAspect);
    }
    header[2] = static_cast<int32_t>(n);
    Stream->WriteBuffer(header, 12);
    const void* p = GlobalLock(mem);
    Stream->WriteBuffer(p, static_cast<Integer>(n));
    GlobalUnlock(mem);
}

// Empties the container before reading, so a bad stream leaves it empty and not with its former
// object.
void TCustomOleContainer::LoadFromStream(TStream* Stream) {
    DestroyObject();
    int32_t header[3];
    Stream->ReadBuffer(header, 12);
    if (!FOldStreamFormat && header[0] != OleStreamSignature) throw EOleError(SInvalidStreamFormat());
    // The size is checked against the data before anything is allocated for it.
    const int32_t n = header[2];
    // With 100 bytes in the stream and the header at its start, 88 remain, so a size of 89 is
    // refused.
    if (n < 0 || n > Stream->GetSize() - Stream->GetPosition()) throw EOleError(SInvalidStreamFormat());
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(n));
    if (!mem) throw EOutOfMemory(SOutOfResources());
    // Until the object stands, a failure frees what is still ours and drops the half-made object.
    HGLOBAL owned = mem;
    bool loaded = false;
    // Covers every exit below, including exceptions from the reads.
    TOnExit undo([&] {
        if (loaded) return;
        if (owned) GlobalFree(owned);
        DestroyObject();
    });
    void* p = GlobalLock(mem);
    Stream->ReadBuffer(p, n);
    GlobalUnlock(mem);
    OleCheck(CreateILockBytesOnHGlobal(mem, TRUE, FLockBytes));
    // Only after the lock bytes were created successfully does ownership pass. Clearing it earlier
    // would leak the block on failure, and leaving it set would free the block twice.
    owned = nullptr;   // the lock bytes free it now
    OleCheck(StgOpenStorageOnILockBytes(FLockBytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, FStorage));
    OleCheck(OleLoad(FStorage, this, FOleObject));
    // Whatever the header holds, the aspect becomes either icon or content.
    FDrawAspect = static_cast<DWORD>(header[1]) == DVASPECT_ICON ? DVASPECT_ICON : DVASPECT_CONTENT;
    InitObject();
    UpdateView();
    // Must follow UpdateView, which calls Changed; a freshly loaded object would otherwise count
    // as unsaved.
    FModSinceSave = false;
    loaded = true;
}

void TCustomOleContainer::SaveToFile(const WideString& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

void TCustomOleContainer::LoadFromFile(const WideString& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(&file);
}

// Writes the object into a docfile on disk, not in the stream format with its header, so
// LoadFromFile is not its counterpart.
void TCustomOleContainer::SaveAsDocument(const WideString& FileName) {
    CheckObject();
    if (FModSinceSave) SaveObject();
    std::shared_ptr<IStorage> doc;
    OleCheck(StgCreateDocfile(FileName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, doc));
    // FALSE because this is not the object's own storage; its link to FStorage is resumed by
    // SaveCompleted with a null storage.
    OleCheck(OleSave(FOleObject.get(), doc, FALSE));
    OleCheck(FOleObject->SaveCompleted(nullptr));
    OleCheck(doc->Commit(STGC_DEFAULT));
}

// --- Clipboard and dialogs -----------------------------------------------------------------------
void TCustomOleContainer::Copy() {
    CheckObject();
    // Saves a running object's changes before it is offered to the clipboard.
    OleCheck(FOleObject->Close(OLECLOSE_SAVEIFDIRTY));
    OleCheck(OleSetClipboard(std::make_shared<TNewDataObject>(FOleObject)));
}

bool TCustomOleContainer::GetCanPaste() {
    std::shared_ptr<IDataObject> data;
    if (FAILED(OleGetClipboard(data))) return false;
    // Compared with S_OK and not tested by SUCCEEDED, because S_FALSE, meaning the data is
    // unsuitable, would pass as success.
    return OleQueryCreateFromData(data.get()) == S_OK || OleQueryLinkFromData(data.get()) == S_OK;
}

void TCustomOleContainer::Paste() {
    if (!GetCanPaste()) return;
    TCreateInfo info;
    info.CreateType = ctFromData;
    OleGetClipboard(info.DataObject);
    TObjectDescriptorInfo desc;
    // The icon is kept only if the source's descriptor can be read and says it was shown as one.
    info.ShowAsIcon = ReadObjectDescriptor(info.DataObject.get(), desc) && desc.DrawAspect == DVASPECT_ICON;
    // Lives until the end of the method, so the picture outlasts its use in CreateObjectFromInfo.
    TMetaPictGuard icon{nullptr};
    if (info.ShowAsIcon) {
        FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
        STGMEDIUM m;
        if (SUCCEEDED(info.DataObject->GetData(f, m))) info.IconMetaPict = icon.Pict = m.hGlobal;
    }
    CreateObjectFromInfo(info);
}

bool TCustomOleContainer::InsertObjectDialog() {
    OLEUIINSERTOBJECT dlg;
    dlg.dwFlags = IOF_SELECTCREATENEW;
    dlg.hWndOwner = Application() ? Application()->GetHandle() : nullptr;
    // Cancelling returns before CreateObjectFromInfo, so the present object survives.
    if (OleUIInsertObject(dlg) != OLEUI_OK) {
        if (dlg.hMetaPict) DestroyMetaPict(dlg.hMetaPict);
        return false;
    }
    TMetaPictGuard icon{dlg.hMetaPict};
    TCreateInfo info;
    // The flags now hold the user's choices, no longer the defaults set before the call.
    if (dlg.dwFlags & IOF_SELECTCREATENEW) {
        info.CreateType = ctNewObject;
        info.ClassID = dlg.clsid;
    } else {
        info.CreateType = dlg.dwFlags & IOF_CHECKLINK ? ctLinkToFile : ctFromFile;
        info.FileName = dlg.szFile;
    }
    info.ShowAsIcon = (dlg.dwFlags & IOF_CHECKDISPLAYASICON) != 0;
    info.IconMetaPict = dlg.hMetaPict;
    CreateObjectFromInfo(info);
    return true;
}

bool TCustomOleContainer::PasteSpecialDialog() {
    if (!GetCanPaste()) return false;
    OLEUIPASTESPECIAL dlg;
    dlg.hWndOwner = Application() ? Application()->GetHandle() : nullptr;
    OleGetClipboard(dlg.lpSrcDataObj);
    OLEUIPASTEENTRY embedded, link;
    embedded.fmtetc = {CF_EMBEDDEDOBJECT(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    embedded.lpstrFormatName = embedded.lpstrResultText = u"%s";
    embedded.dwFlags = OLEUIPASTE_PASTE | OLEUIPASTE_ENABLEICON;
    link.fmtetc = {CF_LINKSOURCE(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    link.lpstrFormatName = link.lpstrResultText = u"%s";
    // OLEUIPASTE_LINKTYPE1 refers to the first entry of arrLinkTypes, so the order of that list
    // matters.
    link.dwFlags = OLEUIPASTE_LINKTYPE1 | OLEUIPASTE_ENABLEICON;
    dlg.arrPasteEntries = {embedded, link};
    dlg.arrLinkTypes = {CF_LINKSOURCE()};
    if (OleUIPasteSpecial(dlg) != OLEUI_OK) {
        if (dlg.hMetaPict) DestroyMetaPict(dlg.hMetaPict);
        return false;
    }
    TMetaPictGuard icon{dlg.hMetaPict};
    TCreateInfo info;
    info.CreateType = dlg.fLink ? ctLinkFromData : ctFromData;
    info.DataObject = dlg.lpSrcDataObj;
    info.ShowAsIcon = (dlg.dwFlags & PSF_CHECKDISPLAYASICON) != 0;
    info.IconMetaPict = dlg.hMetaPict;
    CreateObjectFromInfo(info);
    return true;
}

bool TCustomOleContainer::ChangeIconDialog() {
    CheckObject();
    OLEUICHANGEICON dlg;
    dlg.dwFlags = CIF_SELECTCURRENT;
    FOleObject->GetUserClassID(dlg.clsid);
    TMetaPictGuard current{GetIconMetaPict()};
    dlg.hMetaPict = current.Pict;
    const UINT answer = OleUIChangeIcon(dlg);
    // Getting the same handle back means no new icon was chosen. It is cleared so that the two
    // guards do not both free it, and the method then returns false.
    if (dlg.hMetaPict == current.Pict) dlg.hMetaPict = nullptr;
    TMetaPictGuard chosen{dlg.hMetaPict};
    if (answer != OLEUI_OK || !dlg.hMetaPict) return false;
    SetDrawAspect(true, dlg.hMetaPict);
    return true;
}

bool TCustomOleContainer::ObjectPropertiesDialog() {
    CheckObject();
    OLEUIOBJECTPROPS dlg;
    std::unique_ptr<TOleLinkInfo> links;
    // Link information exists only for linked objects. The dialog gets a plain pointer to it, so
    // links must stay alive until the dialog has closed.
    if (GetLinked())
        links = std::make_unique<TOleLinkInfo>(
            FOleObject.get(), [this] { Changed(); }, [this] { DoVerb(OLEIVERB_SHOW); }, [this] { UpdateObject(); });
    // The convert step is offered where another class can read the object's data.
    dlg.ConvertClasses = OleConvertClasses(FOleObject.get());
    dlg.dwFlags = (dlg.ConvertClasses.empty() ? OPF_DISABLECONVERT : 0) | (links ? OPF_OBJECTISLINK : 0);
    dlg.LinkInfo = links.get();
    dlg.ViewFlags = VPF_DISABLESCALE;
    dlg.LinkFlags = ELF_DISABLECANCELLINK;
    FOleObject->GetUserClassID(dlg.ClassID);
    FOleObject->GetUserType(USERCLASSTYPE_FULL, dlg.UserType);
    dlg.Caption = Format(SPropDlgCaption(), {dlg.UserType});
    dlg.Location = GetCaption();
    dlg.Size = static_cast<uint64_t>(GetObjectDataSize());
    dlg.DrawAspect = FDrawAspect;
    const UINT answer = OleUIObjectProperties(dlg);
    if (answer != OLEUI_OK) return false;
    // Conversion comes first because it reloads the object in the old aspect; the aspect chosen in
    // the dialog is then applied to the new object.
    if (dlg.ConvertTo != GUID_NULL) ConvertObject(dlg.ConvertTo);
    if (dlg.DrawAspect != FDrawAspect) SetIconic(dlg.DrawAspect == DVASPECT_ICON);
    return true;
}

// The converted object is written to memory in the stream format and read back by LoadFromStream,
// which removes the old one. If a step before that fails, the old object stays in place.
void TCustomOleContainer::ConvertObject(const TGUID& ClassID) {
    CheckObject();
    std::shared_ptr<IOleObject> converted;
    OleCheck(OleConvertObject(FOleObject.get(), ClassID, converted));
    SIZEL extent;
    // Carries the old size over, so conversion alone does not resize the object.
    if (SUCCEEDED(FOleObject->GetExtent(DVASPECT_CONTENT, extent))) converted->SetExtent(DVASPECT_CONTENT, extent);
    std::vector<uint8_t> bytes;
    OleCheck(OleSaveToBytes(converted.get(), bytes));
    // The new object comes in as a stored one does, in the aspect the old one had.
    TMemoryStream s;
    const int32_t header[3] = {OleStreamSignature, static_cast<int32_t>(FDrawAspect), static_cast<int32_t>(bytes.size())};
    s.WriteBuffer(header, 12);
    s.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    s.SetPosition(0);
    LoadFromStream(&s);
    // Needed because LoadFromStream ends by marking the object as saved, while a conversion is a
    // change.
    Changed();
}

// --- Input and focus ----------------------------------------------------------------------------
void TCustomOleContainer::DblClick() {
    if (FAutoActivate == aaDoubleClick) DoVerb(-65536);
    else TCustomControl::DblClick();
}

void TCustomOleContainer::DoEnter() {
    // An empty container can be entered without error, since DoVerb would raise on it.
    if (FAutoActivate == aaGetFocus && FOleObject) DoVerb(OLEIVERB_SHOW);
    TCustomControl::DoEnter();
}

void TCustomOleContainer::KeyDown(WORD& Key, TShiftState Shift) {
    // The inherited handler runs first and takes Key by reference, so a key it has consumed does
    // not activate the object.
    TCustomControl::KeyDown(Key, Shift);
    if (FAutoActivate != aaManual && Key == VK_RETURN) {
        DoVerb(Shift.Contains(ssCtrl) ? OLEIVERB_SHOW : -65536);
        // Zero marks the key as used and stops further handling.
        Key = 0;
    }
}

void TCustomOleContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && CanFocus()) SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomOleContainer::WMSetFocus(TWMSetFocus& Message) {
    TCustomControl::WMSetFocus(Message);
    HWND object = nullptr;
    // While the object is UI active, the keys are its own.
    if (FUIActive && FOleInPlaceObject && SUCCEEDED(FOleInPlaceObject->GetWindow(object)) && object)
        ::tarvex::SetFocus(object);
    else
        SetFocused(true);
}

void TCustomOleContainer::WMKillFocus(TWMKillFocus& Message) {
    TCustomControl::WMKillFocus(Message);
    SetFocused(false);
}

void TCustomOleContainer::SetFocused(bool Value) {
    if (FFocused == Value) return;
    // The flag is what Paint reads to draw the focus rectangle, hence the repaint on each change.
    FFocused = Value;
    Invalidate();
}

void TCustomOleContainer::WMSize(TWMSize& Message) {
    TCustomControl::WMSize(Message);
    // CreateParams removed the automatic redraw on resizing, so it is requested here, except while
    // a document view covers the control.
    if (!(GetDocObj() && FUIActive)) Invalidate();
}

void TCustomOleContainer::WMWindowPosChanged(TWMWindowPosMsg& Message) {
    // Taken before the inherited handler, so the comparison can tell a real move or resize from a
    // change of order or visibility alone.
    const TRect before = GetBoundsRect();
    TCustomControl::WMWindowPosChanged(Message);
    // An object active here moves and sizes with its site.
    if ((FOleInPlaceObject || FDocView) && GetBoundsRect() != before) UpdateObjectRect();
}

}  // namespace tarvex
