// Objects inside rich text: what a rich edit window offers its container (IRichEditOle, with
// the REOBJECT record) and what it asks of it (IRichEditOleCallback). An object stands in the
// text as one U+FFFC character; an embedded object of rich text is kept as its "\object"
// group (class, OLE 1 data around the compound file, a result picture) and made live, with
// its object and storage, when the container first asks for it.
#pragma once

#include <memory>

#include "../ole/Ole.h"
#include "../ole/OleInPlace.h"
#include "../ole/OleStorage.h"
#include "RichEdit.h"

namespace tarvex {

constexpr LONG REO_CP_SELECTION = -1;
constexpr LONG REO_IOB_SELECTION = -1, REO_IOB_USE_CP = -2;
constexpr DWORD REO_GETOBJ_NO_INTERFACES = 0, REO_GETOBJ_POLEOBJ = 1, REO_GETOBJ_PSTG = 2, REO_GETOBJ_POLESITE = 4,
                REO_GETOBJ_ALL_INTERFACES = 7;
constexpr DWORD REO_RESIZABLE = 0x1, REO_BELOWBASELINE = 0x2, REO_BLANK = 0x10, REO_STATIC = 0x40000000,
                REO_SELECTED = 0x08000000, REO_OPEN = 0x04000000, REO_INPLACEACTIVE = 0x02000000,
                REO_LINK = 0x80000000;

struct REOBJECT {
    DWORD cbStruct = 56;
    LONG cp = 0;
    TGUID clsid;
    std::shared_ptr<IOleObject> poleobj;
    std::shared_ptr<IStorage> pstg;
    IOleClientSite* polesite = nullptr;
    SIZEL sizel{0, 0};            // HIMETRIC; 0, 0 takes the object's extent
    DWORD dvaspect = DVASPECT_CONTENT;
    DWORD dwFlags = 0;
    DWORD dwUser = 0;
};

class IRichEditOle {
public:
    virtual ~IRichEditOle() = default;
    virtual HRESULT GetClientSite(IOleClientSite*& Site) = 0;
    virtual LONG GetObjectCount() = 0;
    virtual LONG GetLinkCount() = 0;
    // Index: the object's place among the objects, REO_IOB_SELECTION for the one selected,
    // REO_IOB_USE_CP for the one at Object.cp. Flags: which interfaces to fill in.
    virtual HRESULT GetObject(LONG Index, REOBJECT& Object, DWORD Flags) = 0;
    // At Object.cp (REO_CP_SELECTION: in place of the selection).
    virtual HRESULT InsertObject(REOBJECT& Object) = 0;
    virtual HRESULT SetHostNames(const AnsiString& ContainerApp, const AnsiString& ContainerDoc) = 0;
    virtual HRESULT SetDvaspect(LONG Index, DWORD Aspect) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
    // Pastes Data as Format (0: the best one the window takes) in place of the selection.
    virtual HRESULT ImportDataObject(IDataObject* Data, UINT Format, HGLOBAL MetaPict) = 0;
};

class IRichEditOleCallback {
public:
    virtual ~IRichEditOleCallback() = default;
    virtual HRESULT GetNewStorage(std::shared_ptr<IStorage>& Storage) = 0;
    virtual HRESULT ShowContainerUI(BOOL Show) = 0;
    virtual HRESULT QueryInsertObject(const TGUID& ClassID, IStorage* Storage, LONG Cp) = 0;
    virtual HRESULT DeleteObject(IOleObject* Object) = 0;
    virtual HRESULT QueryAcceptData(IDataObject* Data, UINT& Format, DWORD Reco, BOOL Really, HGLOBAL MetaPict) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL EnterMode) = 0;
    virtual HRESULT GetClipboardData(const CHARRANGE& Range, DWORD Reco, std::shared_ptr<IDataObject>& Data) = 0;
    virtual HRESULT GetDragDropEffect(BOOL Drag, DWORD KeyState, DWORD& Effect) = 0;
    virtual HRESULT GetContextMenu(WORD SelType, IOleObject* Object, const CHARRANGE& Range, HMENU& Menu) = 0;
    // The frame an object active in place inside the text works with; E_NOTIMPL keeps the
    // objects to their own windows.
    virtual HRESULT GetInPlaceContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, OLEINPLACEFRAMEINFO& /*Info*/) {
        Frame = nullptr;
        Doc = nullptr;
        return E_NOTIMPL;
    }
};

// The live side of an object in rich text.
struct TRichLiveObject {
    std::shared_ptr<IOleObject> Object;
    std::shared_ptr<IStorage> Storage;
    DWORD Aspect = DVASPECT_CONTENT;
    DWORD Flags = REO_RESIZABLE;
    DWORD User = 0;
};

}  // namespace tarvex
