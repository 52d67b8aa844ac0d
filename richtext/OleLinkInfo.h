// The link page's link of the object-properties dialog: one linked object, with what its
// container does when the link changes, when the source is opened and when the object is
// brought up to date. Failures of those are shown to the user; breaking a link is refused.
#pragma once

#include <functional>

#include "../platform/ole/OleDialogs.h"

namespace tarvex {

class TOleLinkInfo : public IOleUILinkInfo {
public:
    using TAction = std::function<void()>;
    TOleLinkInfo(IOleObject* Object, TAction Changed, TAction Open, TAction Update);

    DWORD GetNextLink(DWORD Link) override { return Link == 0 ? 1 : 0; }
    HRESULT SetLinkUpdateOptions(DWORD Link, DWORD Options) override;
    HRESULT GetLinkUpdateOptions(DWORD Link, DWORD& Options) override;
    HRESULT SetLinkSource(DWORD Link, const WideString& DisplayName, ULONG& Eaten, BOOL Validate) override;
    HRESULT GetLinkSource(DWORD Link, WideString& DisplayName, WideString& FullType, WideString& ShortType) override;
    HRESULT OpenLinkSource(DWORD Link) override;
    HRESULT UpdateLink(DWORD Link) override;
    HRESULT CancelLink(DWORD Link) override;

private:
    void Run(const TAction& Action);
    IOleObject* FObject;
    IOleLink* FOleLink;
    TAction FChanged, FOpen, FUpdate;
};

}  // namespace tarvex
