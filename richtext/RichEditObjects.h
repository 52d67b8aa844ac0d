// What a rich edit control answers its window about the objects in its text: new storages,
// insertions accepted, objects closed when they leave, and the frame of the control's form
// for an object activated in place.
#pragma once

#include <memory>

#include "../platform/ole/OleFrameWindow.h"
#include "../platform/richedit/RichEditOle.h"

namespace tarvex {

class TRyxCustomRichEdit;

class TRichEditOleCallback : public IRichEditOleCallback {
public:
    explicit TRichEditOleCallback(TRyxCustomRichEdit* RichEdit) : FRichEdit(RichEdit) {}
    HRESULT GetNewStorage(std::shared_ptr<IStorage>& Storage) override;
    HRESULT ShowContainerUI(BOOL Show) override;
    HRESULT QueryInsertObject(const TGUID& ClassID, IStorage* Storage, LONG Cp) override;
    HRESULT DeleteObject(IOleObject* Object) override;
    HRESULT QueryAcceptData(IDataObject* Data, UINT& Format, DWORD Reco, BOOL Really, HGLOBAL MetaPict) override;
    HRESULT ContextSensitiveHelp(BOOL EnterMode) override;
    HRESULT GetClipboardData(const CHARRANGE& Range, DWORD Reco, std::shared_ptr<IDataObject>& Data) override;
    HRESULT GetDragDropEffect(BOOL Drag, DWORD KeyState, DWORD& Effect) override;
    HRESULT GetContextMenu(WORD SelType, IOleObject* Object, const CHARRANGE& Range, HMENU& Menu) override;
    HRESULT GetInPlaceContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, OLEINPLACEFRAMEINFO& Info) override;

private:
    // The frame of the control's form while an object is active in place.
    void AssignFrame();
    TRyxCustomRichEdit* FRichEdit;
    std::unique_ptr<TOleFrameWindow> FFrameForm;
};

// A compound file on new memory, freed with the storage.
HRESULT CreateObjectStorage(std::shared_ptr<IStorage>& Storage);

}  // namespace tarvex
