/*
 * Turns the OLE dialog's link requests into calls on a single object and its IOleLink, which is
 * looked up once at construction. The link number passed in is ignored, as there is one link;
 * without an IOleLink, setting the source and reading or setting the options give E_FAIL. Opening
 * and updating are left to the actions handed in.
 */
#include "OleLinkInfo.h"

#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {
void LinkError(const WideString& Message) {
    if (Application()) Application()->MessageBox(Message, SLinkProperties(), MB_ICONERROR);
}
}  // namespace

TOleLinkInfo::TOleLinkInfo(IOleObject* Object, TAction Changed, TAction Open, TAction Update)
    : FObject(Object), FOleLink(Object ? Object->QueryLink() : nullptr), FChanged(std::move(Changed)),
      FOpen(std::move(Open)), FUpdate(std::move(Update)) {}

// An empty action is skipped, and an Exception ends here instead of passing up through the dialog
// that made the call.
void TOleLinkInfo::Run(const TAction& Action) {
    try {
        if (Action) Action();
    } catch (const Exception& E) {
        if (Application()) Application()->ShowException(E);
    }
}

HRESULT TOleLinkInfo::SetLinkUpdateOptions(DWORD, DWORD Options) {
    if (!FOleLink) return E_FAIL;
    const HRESULT r = FOleLink->SetUpdateOptions(Options);
    if (SUCCEEDED(r) && FChanged) FChanged();
    return r;
}

HRESULT TOleLinkInfo::GetLinkUpdateOptions(DWORD, DWORD& Options) {
    return FOleLink ? FOleLink->GetUpdateOptions(Options) : E_FAIL;
}

HRESULT TOleLinkInfo::SetLinkSource(DWORD, const WideString& DisplayName, ULONG& Eaten, BOOL Validate) {
    if (!Validate) {
        LinkError(SInvalidLinkSource());
        return E_FAIL;
    }
    if (!FOleLink) return E_FAIL;
    // The name is cut to 255 characters and Eaten reports what was taken: a name of 300 gives 255.
    // Eaten is written only once the link has accepted the name.
    const WideString name = DisplayName.substr(0, 255);
    if (FAILED(FOleLink->SetSourceDisplayName(name))) return E_FAIL;
    Eaten = ULONG(name.size());
    Run(FUpdate);
    return S_OK;
}

HRESULT TOleLinkInfo::GetLinkSource(DWORD, WideString& DisplayName, WideString& FullType, WideString& ShortType) {
    if (FOleLink) FOleLink->GetSourceDisplayName(DisplayName);
    if (FObject) {
        FObject->GetUserType(USERCLASSTYPE_FULL, FullType);
        FObject->GetUserType(USERCLASSTYPE_SHORT, ShortType);
    }
    return S_OK;
}

HRESULT TOleLinkInfo::OpenLinkSource(DWORD) {
    Run(FOpen);
    return S_OK;
}

HRESULT TOleLinkInfo::UpdateLink(DWORD) {
    Run(FUpdate);
    return S_OK;
}

HRESULT TOleLinkInfo::CancelLink(DWORD) {
    LinkError(SCannotBreakLink());
    return E_NOTIMPL;
}

}  // namespace tarvex
