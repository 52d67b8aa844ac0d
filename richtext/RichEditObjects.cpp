// Objects in a rich edit control's text: the dialogs that put them in (insert object, paste
// special), the properties dialog of the selected one, its verbs on the context menu, and
// their closing when the text or the window goes.
#include "RichEditObjects.h"

#include "OleLinkInfo.h"
#include "RyxRichEdit.h"
#include "../platform/ole/OleDialogs.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Clipboard.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/Messages.h"

namespace tarvex {

// Makes a compound file in global memory for an object's data. TRUE lets the byte array free its
// memory block when it is released, so no handle has to be kept.
HRESULT CreateObjectStorage(std::shared_ptr<IStorage>& Storage) {
    std::shared_ptr<ILockBytes> bytes;
    HRESULT r = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
    if (SUCCEEDED(r)) r = StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, Storage);
    return r;
}

// --- The window's callback --------------------------------------------------------------------------
HRESULT TRichEditOleCallback::GetNewStorage(std::shared_ptr<IStorage>& Storage) {
    Storage.reset();
    return SUCCEEDED(CreateObjectStorage(Storage)) ? S_OK : E_OUTOFMEMORY;
}
// Makes the frame on first need and keeps it until ShowContainerUI drops it. Without a parent
// form, or with in-place use not allowed, FFrameForm stays empty, so callers must test for it.
void TRichEditOleCallback::AssignFrame() {
    TCustomForm* form = GetParentForm(FRichEdit);
    if (!FFrameForm && form && FRichEdit->GetAllowInPlace())
        FFrameForm = std::make_unique<TOleFrameWindow>(GetVCLFrameForm(form));
}

HRESULT TRichEditOleCallback::GetInPlaceContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc,
                                                OLEINPLACEFRAMEINFO& Info) {
    AssignFrame();
    Frame = nullptr;
    Doc = nullptr;
    // The setting is tested again because a frame made earlier outlives a change of it.
    if (!FFrameForm || !FRichEdit->GetAllowInPlace()) return E_NOTIMPL;
    // The frame is only lent: FFrameForm keeps ownership.
    Frame = FFrameForm.get();
    Info = OLEINPLACEFRAMEINFO{};
    FFrameForm->GetWindow(Info.hwndFrame);
    return S_OK;
}

// Show is false when an object's own menus and tools take over, and true when the container's
// return. Giving them back works through FFrameForm, so the frame is dropped last; the next
// activation makes a new one.
HRESULT TRichEditOleCallback::ShowContainerUI(BOOL Show) {
    if (!Show) {
        AssignFrame();
        if (!FFrameForm) return E_NOTIMPL;
        FRichEdit->SetUIActive(true);
        return S_OK;
    }
    if (!FFrameForm) return E_NOTIMPL;
    FFrameForm->SetMenu();
    FFrameForm->ClearBorderSpace();
    FRichEdit->SetUIActive(false);
    FFrameForm.reset();
    return S_OK;
}
HRESULT TRichEditOleCallback::QueryInsertObject(const TGUID&, IStorage*, LONG) { return S_OK; }
HRESULT TRichEditOleCallback::DeleteObject(IOleObject* Object) {
    if (Object) Object->Close(OLECLOSE_NOSAVE);
    return S_OK;
}
HRESULT TRichEditOleCallback::QueryAcceptData(IDataObject*, UINT&, DWORD, BOOL, HGLOBAL) { return S_OK; }
HRESULT TRichEditOleCallback::ContextSensitiveHelp(BOOL) { return S_OK; }
// E_NOTIMPL leaves the control to build its own data object for the clipboard.
HRESULT TRichEditOleCallback::GetClipboardData(const CHARRANGE&, DWORD, std::shared_ptr<IDataObject>& Data) {
    Data.reset();
    return E_NOTIMPL;
}
HRESULT TRichEditOleCallback::GetDragDropEffect(BOOL, DWORD, DWORD&) { return E_NOTIMPL; }
HRESULT TRichEditOleCallback::GetContextMenu(WORD, IOleObject*, const CHARRANGE&, HMENU&) { return E_NOTIMPL; }

// --- The control's operations ----------------------------------------------------------------------
namespace {

// Puts a new object in place of the selection, in the aspect asked for, and selects it.
void InsertNewObject(IRichEditOle* Ole, REOBJECT& Object, bool Iconic, HGLOBAL IconMetaPict) {
    // The aspect is settled before the insertion, as the REOBJECT handed over carries it. A
    // failure in either step throws.
    OleCheck(OleSetDrawAspect(Object.poleobj.get(), Iconic, IconMetaPict, Object.dvaspect));
    OleCheck(Ole->InsertObject(Object));
    Ole->SetDvaspect(REO_IOB_SELECTION, Object.dvaspect);
}

}  // namespace

// Storage and client site are prepared first, since the creating calls need both. The dialog's
// answer then decides between a new object of a class, a link to a file and an object made from a
// file's contents. Cancelling returns false with the text unchanged; a failed creation throws.
bool TRyxCustomRichEdit::InsertObjectDialog() {
    if (!FRichEditOle) return false;
    REOBJECT o;
    OleCheck(CreateObjectStorage(o.pstg));
    FRichEditOle->GetClientSite(o.polesite);
    OLEUIINSERTOBJECT dlg;
    dlg.dwFlags = IOF_SELECTCREATENEW;
    dlg.hWndOwner = GetHandle();
    dlg.cchFile = 512;
    const UINT answer = OleUIInsertObject(dlg);
    TMetaPictGuard icon{dlg.hMetaPict};
    if (answer != OLEUI_OK) return false;
    // The dialog writes the user's choice back to dwFlags; the same flag set before the call only
    // picks the page it starts on.
    const bool created = (dlg.dwFlags & IOF_SELECTCREATENEW) != 0;
    if (created) OleCheck(OleCreate(dlg.clsid, OLERENDER_DRAW, o.polesite, o.pstg, o.poleobj));
    else if (dlg.dwFlags & IOF_CHECKLINK) OleCheck(OleCreateLinkToFile(dlg.szFile, OLERENDER_DRAW, o.polesite, o.pstg, o.poleobj));
    else OleCheck(OleCreateFromFile(GUID_NULL, dlg.szFile, OLERENDER_DRAW, o.polesite, o.pstg, o.poleobj));
    o.poleobj->GetUserClassID(o.clsid);
    o.cp = REO_CP_SELECTION;
    o.dwFlags = REO_RESIZABLE | (created ? REO_BLANK : 0);
    InsertNewObject(FRichEditOle, o, (dlg.dwFlags & IOF_CHECKDISPLAYASICON) != 0, dlg.hMetaPict);
    Send(EM_SCROLLCARET);
    // Only a new object is opened at once, for the user to fill; one made from a file already has
    // content.
    if (created) {
        const TRect r = GetClientRect();
        o.poleobj->DoVerb(OLEIVERB_SHOW, nullptr, o.polesite, 0, GetHandle(), &r);
    }
    return true;
}

bool TRyxCustomRichEdit::PasteSpecialDialog() {
    if (!FRichEditOle || !Send(EM_CANPASTE)) return false;
    OLEUIPASTESPECIAL dlg;
    dlg.dwFlags = PSF_SELECTPASTE;
    dlg.hWndOwner = GetHandle();
    OleGetClipboard(dlg.lpSrcDataObj);
    auto entry = [](UINT Format, DWORD Tymed, const WideString& Name, const WideString& Result, DWORD Flags) {
        OLEUIPASTEENTRY e;
        e.fmtetc = {Format, nullptr, DVASPECT_CONTENT, -1, Tymed};
        e.lpstrFormatName = Name;
        e.lpstrResultText = Result;
        e.dwFlags = Flags;
        return e;
    };
    dlg.arrPasteEntries = {
        entry(CFEmbeddedObject, TYMED_ISTORAGE, u"%s", u"%s", OLEUIPASTE_PASTE | OLEUIPASTE_ENABLEICON),
        entry(CFLinkSource, TYMED_ISTREAM, u"%s", u"%s", OLEUIPASTE_LINKTYPE1 | OLEUIPASTE_ENABLEICON),
        entry(CFRtf, TYMED_ISTORAGE, u"Rich Text Format", u"Rich Text Format", OLEUIPASTE_PASTE),
        entry(CFRtfNoObjs, TYMED_ISTORAGE, u"Rich Text Format Without Objects", u"Rich Text Format Without Objects",
              OLEUIPASTE_PASTE),
        entry(CF_TEXT, TYMED_HGLOBAL, u"Unformatted text", u"text without any formatting", OLEUIPASTE_PASTE),
        entry(CF_BITMAP, TYMED_GDI, u"Windows Bitmap", u"bitmap image", OLEUIPASTE_PASTE)};
    // OLEUIPASTE_LINKTYPE1 in the entries above stands for the first item of this list.
    dlg.arrLinkTypes = {CFLinkSource};
    const UINT answer = OleUIPasteSpecial(dlg);
    TMetaPictGuard icon{dlg.hMetaPict};
    if (answer != OLEUI_OK) return false;
    const int chosen = dlg.nSelectedIndex;
    // The order of arrPasteEntries matters here: 0 and 1 create an object, embedded or linked,
    // while 2 to 5 are imported by the control in the entry's clipboard format. Choosing 4, for
    // instance, imports CF_TEXT.
    if (chosen >= 2 && chosen < int(dlg.arrPasteEntries.size())) {
        OleCheck(FRichEditOle->ImportDataObject(dlg.lpSrcDataObj.get(), dlg.arrPasteEntries[size_t(chosen)].fmtetc.cfFormat,
                                                dlg.hMetaPict));
    } else if (dlg.lpSrcDataObj) {
        REOBJECT o;
        FRichEditOle->GetClientSite(o.polesite);
        OleCheck(CreateObjectStorage(o.pstg));
        OleCheck(chosen == 1 || dlg.fLink
                     ? OleCreateLinkFromData(dlg.lpSrcDataObj.get(), OLERENDER_DRAW, o.polesite, o.pstg, o.poleobj)
                     : OleCreateFromData(dlg.lpSrcDataObj.get(), OLERENDER_DRAW, o.polesite, o.pstg, o.poleobj));
        o.poleobj->GetUserClassID(o.clsid);
        o.cp = REO_CP_SELECTION;
        o.dwFlags = REO_RESIZABLE;
        InsertNewObject(FRichEditOle, o, (dlg.dwFlags & PSF_CHECKDISPLAYASICON) != 0, dlg.hMetaPict);
    }
    Send(EM_SCROLLCARET);
    return true;
}

// The selection must be an object and nothing else; a mixed one gives false, and so does an object
// active in place. True means the user chose OK.
bool TRyxCustomRichEdit::ObjectPropertiesDialog() {
    if (!FRichEditOle || GetSelectionType() != TRichSelectionType{stObject}) return false;
    REOBJECT o;
    if (FAILED(FRichEditOle->GetObject(REO_IOB_SELECTION, o, REO_GETOBJ_POLEOBJ | REO_GETOBJ_POLESITE)) || !o.poleobj)
        return false;
    if (o.dwFlags & REO_INPLACEACTIVE) return false;
    OLEUIOBJECTPROPS dlg;
    std::unique_ptr<TOleLinkInfo> links;
    if (o.dwFlags & REO_LINK) {
        // The actions below capture this bare pointer. It stays valid because o holds the object
        // until the method ends, and links, declared after o, is destroyed before it.
        IOleObject* object = o.poleobj.get();
        IOleClientSite* site = o.polesite;
        links = std::make_unique<TOleLinkInfo>(
            object, [this] { SetModified(true); },
            [this, object, site] {
                const TRect r = GetClientRect();
                OleCheck(object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, GetHandle(), &r));
            },
            [object] { OleCheck(object->Update()); });
    }
    dlg.hWndOwner = GetHandle();
    dlg.LinkInfo = links.get();
    dlg.dwFlags = OPF_DISABLECONVERT | ((o.dwFlags & REO_LINK) ? OPF_OBJECTISLINK : 0);
    dlg.ViewFlags = VPF_DISABLESCALE;
    // The command for breaking a link is turned off, in line with TOleLinkInfo::CancelLink, which
    // refuses it.
    dlg.LinkFlags = ELF_DISABLECANCELLINK;
    o.poleobj->GetUserType(USERCLASSTYPE_FULL, dlg.UserType);
    dlg.Caption = Format(SPropDlgCaption(), {dlg.UserType});
    // The title Notes gives "Notes - " followed by the application's title; without a title the
    // application's stands alone.
    dlg.Location = GetTitle().empty() ? Application()->GetTitle() : Trim(GetTitle()) + u" - " + Application()->GetTitle();
    o.poleobj->GetUserClassID(dlg.ClassID);
    dlg.DrawAspect = o.dvaspect;
    const UINT answer = OleUIObjectProperties(dlg);
    if (answer == OLEUI_OK && dlg.DrawAspect != o.dvaspect) OleCheck(FRichEditOle->SetDvaspect(REO_IOB_SELECTION, dlg.DrawAspect));
    return answer == OLEUI_OK;
}

// Goes from the last object to the first, so the indexes still to come stay valid if closing one
// changes the list. An object active in place is deactivated before it is closed. Unsaved changes
// are dropped, and an object that cannot be fetched is skipped.
void TRyxCustomRichEdit::CloseObjects() {
    if (!FRichEditOle) return;
    for (LONG i = FRichEditOle->GetObjectCount() - 1; i >= 0; --i) {
        REOBJECT o;
        if (FAILED(FRichEditOle->GetObject(i, o, REO_GETOBJ_POLEOBJ)) || !o.poleobj) continue;
        if (o.dwFlags & REO_INPLACEACTIVE) FRichEditOle->InPlaceDeactivate();
        o.poleobj->Close(OLECLOSE_NOSAVE);
    }
}

// Gives the assigned menu, which may be null, unless FAutoVerbMenu is set and an object is
// selected and not active in place. Then the object's verbs and a properties item are added to a
// non-empty assigned menu, or the verb menu is returned instead if the object offers a verb.
TComponent* TRyxCustomRichEdit::GetPopupMenuForContext() {
    // Has to come first: it takes back the items lent to the assigned menu last time, which would
    // otherwise pile up with each call.
    FPopupVerbMenu.reset();
    auto* assigned = dynamic_cast<TPopupMenu*>(GetPopupMenu());
    if (!FAutoVerbMenu || !FRichEditOle || GetSelectionType() != TRichSelectionType{stObject}) return assigned;
    REOBJECT o;
    if (FAILED(FRichEditOle->GetObject(REO_IOB_SELECTION, o, REO_GETOBJ_POLEOBJ)) || !o.poleobj ||
        (o.dwFlags & REO_INPLACEACTIVE))
        return assigned;
    WideString type;
    o.poleobj->GetUserType(USERCLASSTYPE_FULL, type);
    FPopupVerbMenu = std::make_unique<TPopupMenu>(this);
    TMenuItem* verbs = FPopupVerbMenu->GetItems();
    std::vector<OLEVERB> list;
    o.poleobj->EnumVerbs(list);
    for (const OLEVERB& v : list) {
        // The container's menu stops at the first verb not meant for it.
        if (v.lVerb < 0 || !(v.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU)) break;
        auto item = std::make_unique<TMenuItem>(FPopupVerbMenu.get());
        item->SetCaption(v.lpszVerbName);
        // PopupVerbClick hands this number to DoVerb. Verb 0 is an object's primary verb, hence
        // the default item.
        item->SetTag(int(v.lVerb));
        item->SetDefault(v.lVerb == 0);
        item->OnClick = [this](TObject* Sender) { PopupVerbClick(Sender); };
        verbs->Add(std::move(item));
    }
    // Every item belongs to the verb menu, so the items lent to the assigned menu leave it
    // when the verb menu goes.
    auto props = std::make_unique<TMenuItem>(FPopupVerbMenu.get());
    props->SetCaption(Format(SPropDlgCaption(), {type}));
    props->OnClick = [this](TObject* Sender) { ObjectPropsClick(Sender); };
    if (assigned && assigned->GetItems()->GetCount() > 0) {
        auto line = std::make_unique<TMenuItem>(FPopupVerbMenu.get());
        line->SetCaption(u"-");
        assigned->GetItems()->Add(std::move(line));
        assigned->GetItems()->Add(std::move(props));
        if (verbs->GetCount() > 0) {
            // The verbs become a submenu of the assigned menu, named by the object's type.
            auto sub = std::make_unique<TMenuItem>(FPopupVerbMenu.get());
            sub->SetCaption(type);
            // Taking index 0 each time keeps the order: Edit and Open arrive in the submenu as
            // Edit, then Open. Each item leaves its old parent before it joins the new one.
            while (verbs->GetCount() > 0) {
                TMenuItem* v = verbs->GetItem(0);
                verbs->Remove(v);
                sub->Add(v);
            }
            assigned->GetItems()->Add(std::move(sub));
        }
        return assigned;
    }
    if (verbs->GetCount() == 0) return assigned;
    verbs->Insert(0, std::move(props));
    return FPopupVerbMenu.get();
}

// Fetches the selected object afresh instead of keeping the one the menu was built for, so a click
// does nothing if no object is selected any more or it has become active in place.
void TRyxCustomRichEdit::PopupVerbClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || !FRichEditOle) return;
    REOBJECT o;
    if (FAILED(FRichEditOle->GetObject(REO_IOB_SELECTION, o, REO_GETOBJ_POLEOBJ | REO_GETOBJ_POLESITE)) || !o.poleobj ||
        (o.dwFlags & REO_INPLACEACTIVE))
        return;
    const TRect r = GetClientRect();
    OleCheck(o.poleobj->DoVerb(item->GetTag(), nullptr, o.polesite, 0, GetHandle(), &r));
}

void TRyxCustomRichEdit::ObjectPropsClick(TObject*) { ObjectPropertiesDialog(); }

// ShowContainerUI calls this when an object's interface takes over the form and again when it
// gives it back. Without a parent form neither call has an effect.
void TRyxCustomRichEdit::SetUIActive(bool Active) {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    if (Active) {
        form->SetActiveOleControl(this);
        return;
    }
    // The focus is looked up after the release. IsChild is true only for windows below the
    // control, so focus that is elsewhere, or already in the text, stays where it is.
    form->ReleaseActiveOleControl(this);
    // The keys come back to the text when the object's view had them.
    HWND focus = GetFocus();
    if (FAllowInPlace && HandleAllocated() && focus && IsChild(GetHandle(), focus)) {
        ::tarvex::SetFocus(GetHandle());
        SelectionChange();
    }
}

}  // namespace tarvex
