// The OLE container: a windowed control holding one embedded or linked object in a
// compound file on global memory. It draws the object, runs its verbs, tracks its state
// through the site interfaces it implements, and saves and loads it as an object stream.
#pragma once

#include <memory>

#include "../platform/ole/Ole.h"
#include "../platform/ole/OleInPlace.h"
#include "../platform/rtl/StringList.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Menus.h"

namespace tarvex {

class TStream;
class TCustomOleContainer;
class TNewOleForm;

enum TAutoActivate : uint8_t { aaManual, aaGetFocus, aaDoubleClick };
enum TSizeMode : uint8_t { smClip, smCenter, smScale, smStretch, smAutoSize };
enum TObjectState : uint8_t { osEmpty, osLoaded, osRunning, osOpen, osInPlaceActive, osUIActive };
enum TCreateType : uint8_t { ctNewObject, ctFromFile, ctLinkToFile, ctFromData, ctLinkFromData };

struct TCreateInfo {
    TCreateType CreateType = ctNewObject;
    bool ShowAsIcon = false;
    HGLOBAL IconMetaPict = nullptr;   // a METAFILEPICT, or nil for the class's icon
    TGUID ClassID;
    WideString FileName;
    std::shared_ptr<IDataObject> DataObject;
};

struct TVerbInfo {
    SmallInt Verb;
    Word Flags;
};

using TObjectMoveEvent = std::function<void(TCustomOleContainer* OleContainer, const TRect& Bounds)>;

// The stream signature "BDOC" read as a little-endian Int32.
constexpr int32_t OleStreamSignature = 0x434F4442;

// The band the container hatches around an object active in place.
constexpr int OleInPlaceHatchWidth = 4;

class TCustomOleContainer : public TCustomControl,
                            public IOleClientSite,
                            public IAdviseSink,
                            public IOleInPlaceSite,
                            public IOleDocumentSite {
public:
    explicit TCustomOleContainer(TComponent* AOwner);
    ~TCustomOleContainer() override;

    // Creating the object; each destroys the one there was first, and a failure leaves
    // the container empty.
    void CreateObject(const WideString& OleClassName, bool Iconic);
    void CreateObjectFromFile(const WideString& FileName, bool Iconic);
    void CreateLinkToFile(const WideString& FileName, bool Iconic);
    void CreateObjectFromInfo(const TCreateInfo& CreateInfo);
    bool InsertObjectDialog();
    bool PasteSpecialDialog();
    void Paste();
    bool GetCanPaste();

    // The object stream: "BDOC", the draw aspect, the compound file's size and bytes.
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const WideString& FileName);
    void SaveToFile(const WideString& FileName);
    void SaveAsDocument(const WideString& FileName);

    void DoVerb(int Verb);
    void Run();
    void Close();
    void UpdateObject();
    void Copy();
    bool ChangeIconDialog();
    bool ObjectPropertiesDialog();
    // The object becomes one of class ClassID holding its data (the convert step).
    void ConvertObject(const TGUID& ClassID);
    void UpdateVerbs();
    void DestroyObject();

    TObjectState GetState();
    bool GetLinked();
    bool GetIconic() const { return FDrawAspect == DVASPECT_ICON; }
    void SetIconic(bool Value);
    TStrings* GetObjectVerbs();
    int GetPrimaryVerb();
    WideString GetOleClassName();
    WideString GetSourceDoc();
    int GetObjectDataSize();
    // The caller owns the picture (DestroyMetaPict).
    HGLOBAL GetIconMetaPict();
    int GetBorderWidth();
    IOleObject* GetOleObjectInterface() const { return FOleObject.get(); }
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    DWORD GetDrawAspect() const { return FDrawAspect; }
    TPoint GetViewSize() const { return FViewSize; }

    bool GetAllowInPlace() const { return FAllowInPlace; }
    void SetAllowInPlace(bool Value) { FAllowInPlace = Value; }
    bool GetAllowActiveDoc() const { return FAllowActiveDoc; }
    void SetAllowActiveDoc(bool Value) { FAllowActiveDoc = Value; }
    TAutoActivate GetAutoActivate() const { return FAutoActivate; }
    void SetAutoActivate(TAutoActivate Value) { FAutoActivate = Value; }
    bool GetAutoVerbMenu() const { return FAutoVerbMenu; }
    void SetAutoVerbMenu(bool Value) { FAutoVerbMenu = Value; }
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    bool GetCopyOnSave() const { return FCopyOnSave; }
    void SetCopyOnSave(bool Value) { FCopyOnSave = Value; }
    bool GetOldStreamFormat() const { return FOldStreamFormat; }
    void SetOldStreamFormat(bool Value) { FOldStreamFormat = Value; }
    TSizeMode GetSizeMode() const { return FSizeMode; }
    void SetSizeMode(TSizeMode Value);
    // The verb pop-up menu (with an object, verbs and AutoVerbMenu), else the control's own.
    TComponent* GetVerbPopupMenu();

    // The in-place frame, made when the first object is initialised.
    TNewOleForm* GetFrameForm() const { return FFrameForm.get(); }
    // IOleInPlaceSite
    HRESULT GetWindow(HWND& Wnd) override;
    HRESULT CanInPlaceActivate() override;
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override;
    HRESULT GetWindowContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, RECT& Pos, RECT& Clip,
                             OLEINPLACEFRAMEINFO& FrameInfo) override;
    HRESULT OnUIDeactivate(BOOL Undoable) override;
    HRESULT OnInPlaceDeactivate() override;
    HRESULT DeactivateAndUndo() override;
    HRESULT OnPosRectChange(const RECT& Pos) override;
    // IOleDocumentSite
    HRESULT ActivateMe(const std::shared_ptr<IOleDocumentView>& View) override;
    // The object's rectangles after a move or an activation.
    void UpdateObjectRect();
    // Ends the object's activation in place (or as a document), what it changed committed.
    void DeactivateInPlace();
    // Running as an active document.
    // An object shown through a document view of its own.
    bool GetDocObj() const { return FDocView != nullptr; }

    // IOleClientSite
    HRESULT SaveObject() override;
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL Show) override;
    IOleInPlaceSite* QueryInPlaceSite() override { return this; }
    IOleDocumentSite* QueryDocumentSite() override;
    // IAdviseSink
    void OnDataChange() override { Changed(); }
    void OnViewChange(DWORD Aspect, LONG Index) override;

    TNotifyEvent OnActivate, OnDeactivate;
    TObjectMoveEvent OnObjectMove;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    virtual void Changed();
    void DblClick() override;
    void DoEnter() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMSetFocus(TWMSetFocus& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMWindowPosChanged(TWMWindowPosMsg& Message) override;
    void Dispatch(TMessage& Message) override;
    void SetUIActive(bool Active);

    void SetDrawAspect(bool Iconic, HGLOBAL IconMetaPict);
    void UpdateView();
    void AdjustBounds();
    void SetFocused(bool Value);
    void CheckObject() const;

private:
    void CreateStorage();
    void InitObject();
    void DestroyVerbs();
    TRect InnerRect(TRect R);
    void Hatch(HDC DC, const TRect& R);
    bool FObjectOpen = false, FUIActive = false, FModified = false, FModSinceSave = false, FFocused = false;

    std::shared_ptr<ILockBytes> FLockBytes;
    std::shared_ptr<IStorage> FStorage;
    std::shared_ptr<IOleObject> FOleObject;
    DWORD FDrawAspect = DVASPECT_CONTENT;
    TPoint FViewSize{0, 0};
    std::unique_ptr<TStringList> FObjectVerbs;
    std::vector<TVerbInfo> FVerbInfo;   // beside FObjectVerbs, entry for entry
    DWORD FDataConnection = 0;
    std::unique_ptr<TPopupMenu> FPopupVerbMenu;
    bool FAllowInPlace = true, FAllowActiveDoc = true;
    TAutoActivate FAutoActivate = aaDoubleClick;
    bool FAutoVerbMenu = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    bool FCopyOnSave = true, FOldStreamFormat = false;
    TSizeMode FSizeMode = smClip;
    std::unique_ptr<TNewOleForm> FFrameForm;
    IOleInPlaceObject* FOleInPlaceObject = nullptr;
    std::shared_ptr<IOleDocumentView> FDocView;
};

}  // namespace tarvex
