// The common part of the object classes this process runs itself: client site, advise
// sinks, extents, the icon cache, verbs from the class registry, and persistence of the
// standard streams around the class's own content.
#pragma once

#include "Ole.h"
#include "OleInPlaceView.h"

namespace tarvex {

class TOleObjectBase : public IOleObject, public IOleInPlaceObject, public IOleInPlaceActiveObject {
public:
    explicit TOleObjectBase(const TGUID& ClassID);
    ~TOleObjectBase() override;

    HRESULT SetClientSite(IOleClientSite* Site) override;
    IOleClientSite* GetClientSite() override { return FSite; }
    HRESULT SetHostNames(const WideString& ContainerApp, const WideString& ContainerObj) override;
    HRESULT Close(DWORD SaveOption) override;
    // The primary verb and Show activate a class that works in place inside the site's
    // window when the site allows it, else run Open(), as Open always does; other verbs of
    // the class run DoOtherVerb.
    HRESULT DoVerb(LONG Verb, const MSG* Msg, IOleClientSite* Site, LONG Index, HWND Parent,
                   const RECT* PosRect) override;
    HRESULT EnumVerbs(std::vector<OLEVERB>& Verbs) override;
    HRESULT Update() override;
    HRESULT IsUpToDate() override { return S_OK; }
    HRESULT GetUserClassID(TGUID& ClassID) override;
    HRESULT GetUserType(DWORD Form, WideString& UserType) override;
    HRESULT SetExtent(DWORD Aspect, const SIZEL& Size) override;
    HRESULT GetExtent(DWORD Aspect, SIZEL& Size) override;
    HRESULT GetMiscStatus(DWORD Aspect, DWORD& MiscStatus) override;

    HRESULT InitNew(const std::shared_ptr<IStorage>& Storage) override;
    HRESULT Load(const std::shared_ptr<IStorage>& Storage) override;
    HRESULT Save(const std::shared_ptr<IStorage>& Storage, BOOL SameAsLoad) override;
    HRESULT SaveCompleted(const std::shared_ptr<IStorage>& Storage) override;
    HRESULT IsDirty() override { return FDirty ? S_OK : S_FALSE; }

    HRESULT Draw(DWORD Aspect, LONG Index, HDC DC, const RECT& Bounds) override;
    HRESULT SetAdvise(DWORD Aspect, DWORD Advf, IAdviseSink* Sink) override;
    HRESULT GetViewExtent(DWORD Aspect, LONG Index, SIZEL& Size) override;

    HRESULT Cache(const FORMATETC& Format, DWORD Advf, DWORD& Connection) override;
    HRESULT Uncache(DWORD Connection) override;
    HRESULT EnumCache(std::vector<std::pair<DWORD, FORMATETC>>& Nodes) override;
    HRESULT SetData(const FORMATETC& Format, STGMEDIUM& Medium, BOOL Release) override;

    HRESULT Run() override;
    bool IsRunning() override { return FRunning; }

    // Open in its own window; Close hides it again.
    bool IsOpen() const { return FOpen; }

    // Active in place: the view over the site (IOleInPlaceObject, IOleInPlaceActiveObject).
    IOleInPlaceObject* QueryInPlaceObject() override { return FInPlaceSite ? this : nullptr; }
    HRESULT GetWindow(HWND& Wnd) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(const RECT& Pos, const RECT& Clip) override;
    HRESULT ResizeBorder(const TRect& Border, IOleInPlaceUIWindow* UIWindow, BOOL FrameWindow) override;
    bool IsInPlaceActive() const { return FInPlaceSite != nullptr; }
    bool IsUIActive() const { return FUIActive; }
    TOleInPlaceView* GetInPlaceView() const { return FView.get(); }
    // The tool bar while UI active (in the frame's border space or along the view's top).
    TOleToolBar* GetToolBar() const { return FToolBar.get(); }

protected:
    // What a class adds to the standard streams.
    virtual HRESULT LoadContent(const IStorage& Storage) = 0;
    virtual HRESULT SaveContent(IStorage& Storage) = 0;
    virtual void DrawContent(HDC DC, const RECT& R) = 0;
    // The verb that shows the object to work on it: by default it is marked open (the
    // container hatches its site) until closed.
    virtual HRESULT Open();
    virtual HRESULT DoOtherVerb(LONG /*Verb*/) { return OLEOBJ_E_INVALIDVERB; }
    // A class that works in place answers true; its view draws DrawContent, and the tools
    // it answers make its tool bar (none: no tool bar, no border space asked).
    virtual bool ActivatesInPlace() { return false; }
    virtual std::vector<TOleTool> InPlaceTools() { return {}; }
    // The content's natural extent in HIMETRIC, used until the container sets one.
    virtual SIZEL NaturalExtent() { return {2540, 2540}; }
    // The icon's label: the short user type unless the class knows better (a file name).
    virtual WideString IconLabel();
    const TOleClassInfo* ClassInfo() const { return OleFindClass(FClassID); }
    // The content changed: the container is told, the view redrawn.
    void ContentChanged();
    void ShowWindow(bool Show);

    TGUID FClassID;
    SIZEL FExtent{0, 0};
    bool FExtentSet = false;

private:
    HGLOBAL IconPict();
    // S_FALSE when the site does not take the object in place.
    HRESULT ActivateInPlace(IOleClientSite* Site);
    void ShowToolBar();
    void HideToolBar();
    // Takes the UI of the site it is active in (its tool bar, the frame's active object), once.
    void UIActivate();
    void LeaveInPlace();
    IOleInPlaceSite* FInPlaceSite = nullptr;
    IOleInPlaceFrame* FFrame = nullptr;
    // The windows of the last activation stay until the next one (or the object) goes: they
    // may be deactivated from inside their own message handling.
    std::unique_ptr<TOleInPlaceView> FView;
    std::unique_ptr<TOleToolBar> FToolBar;
    bool FUIActive = false, FToolSpace = false;
    bool IconCached() const;
    IOleClientSite* FSite = nullptr;
    IAdviseSink* FViewSink = nullptr;
    DWORD FViewAspect = 0;
    WideString FHostApp, FHostObj;
    bool FDirty = false, FRunning = false, FOpen = false;
    struct TCacheNode {
        DWORD Connection;
        FORMATETC Format;
    };
    std::vector<TCacheNode> FCache;
    DWORD FNextConnection = 1;
    HGLOBAL FIcon = nullptr;   // METAFILEPICT of the icon aspect, owned
};

// Writes a picture of the object's content, Width x Height pixels, as a packed DIB.
std::vector<uint8_t> RenderPackedDib(IOleObject* Object, DWORD Aspect, int Width, int Height);

}  // namespace tarvex
