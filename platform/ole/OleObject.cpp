/*
 * Implements the behaviour shared by embedded objects that run in this process: verbs, extents,
 * the icon picture, change notices and storage. A derived class supplies its content through the
 * load, save and draw hooks, and the code here wraps them with the standard streams, clipping and
 * bookkeeping. Drawing, measuring and saving all go through the same extent and icon state, so a
 * picture stored by a save matches what the container sees. Content edits have to be reported
 * through ContentChanged, which marks the object dirty and tells the view and the sink.
 */
#include "OleObject.h"

#include <algorithm>

#include "../gdi/ImageCodecs.h"
#include "OleStreams.h"
#include "../user/GlobalMemory.h"
#include "../vcl/Graphics.h"

namespace tarvex {

TOleObjectBase::TOleObjectBase(const TGUID& ClassID) : FClassID(ClassID) {}

// The icon picture is owned here and freed with the object. The tool bar goes before the view
// because it may sit inside it.
TOleObjectBase::~TOleObjectBase() {
    if (FIcon) DestroyMetaPict(FIcon);
    FToolBar.reset();
    FView.reset();
}

HRESULT TOleObjectBase::SetClientSite(IOleClientSite* Site) {
    FSite = Site;
    return S_OK;
}

HRESULT TOleObjectBase::SetHostNames(const WideString& ContainerApp, const WideString& ContainerObj) {
    FHostApp = ContainerApp;
    FHostObj = ContainerObj;
    return S_OK;
}

// Leaves the in-place state and the open state first, so the site has been told of both before it
// is asked to save. The save is requested for OLECLOSE_SAVEIFDIRTY alone, and only if there are
// changes and a site to take them.
HRESULT TOleObjectBase::Close(DWORD SaveOption) {
    if (FInPlaceSite) InPlaceDeactivate();
    if (FOpen) ShowWindow(false);
    if (SaveOption == OLECLOSE_SAVEIFDIRTY && FDirty && FSite) FSite->SaveObject();
    FRunning = false;
    return S_OK;
}

HRESULT TOleObjectBase::DoVerb(LONG Verb, const MSG*, IOleClientSite* Site, LONG, HWND, const RECT*) {
    FRunning = true;
    const bool inPlace = Verb == OLEIVERB_PRIMARY || Verb == OLEIVERB_SHOW || Verb == OLEIVERB_INPLACEACTIVATE ||
                         Verb == OLEIVERB_UIACTIVATE;
    // S_FALSE means that the site refused in-place work, and the verb then falls through: primary
    // and show end in Open(), while the two explicit activation verbs, being negative, reach the
    // S_OK further down. Any other result, failure included, is final.
    if (inPlace && ActivatesInPlace()) {
        const HRESULT r = ActivateInPlace(Site ? Site : FSite);
        if (r != S_FALSE) return r;
    }
    // The object cannot be edited in place and in its own window at once, so the in-place session
    // ends before Open() runs.
    if (Verb == OLEIVERB_OPEN && FInPlaceSite) InPlaceDeactivate();
    if (Verb == OLEIVERB_PRIMARY || Verb == OLEIVERB_SHOW || Verb == OLEIVERB_OPEN) return Open();
    if (Verb == OLEIVERB_HIDE) {
        ShowWindow(false);
        return S_OK;
    }
    if (Verb < 0) return S_OK;   // no in-place activation: the object stays as it is
    return DoOtherVerb(Verb);
}

HRESULT TOleObjectBase::Open() {
    ShowWindow(true);
    return S_OK;
}

void TOleObjectBase::ShowWindow(bool Show) {
    // The site hears of real changes only; showing an object twice sends one notice.
    if (FOpen == Show) return;
    FOpen = Show;
    if (FSite) FSite->OnShowWindow(Show ? TRUE : FALSE);
}

HRESULT TOleObjectBase::EnumVerbs(std::vector<OLEVERB>& Verbs) {
    const TOleClassInfo* info = ClassInfo();
    if (!info || info->Verbs.empty()) return OLEOBJ_E_NOVERBS;
    Verbs = info->Verbs;
    return S_OK;
}

HRESULT TOleObjectBase::Update() {
    ContentChanged();
    return S_OK;
}

HRESULT TOleObjectBase::GetUserClassID(TGUID& ClassID) {
    ClassID = FClassID;
    return S_OK;
}

HRESULT TOleObjectBase::GetUserType(DWORD Form, WideString& UserType) {
    const TOleClassInfo* info = ClassInfo();
    if (!info) return REGDB_E_CLASSNOTREG;
    // A form other than short or application name is answered with the full name.
    UserType = Form == USERCLASSTYPE_SHORT ? info->ShortUserType
             : Form == USERCLASSTYPE_APPNAME ? info->AppName
                                             : info->FullUserType;
    return S_OK;
}

HRESULT TOleObjectBase::SetExtent(DWORD Aspect, const SIZEL& Size) {
    if (Aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // From here on the container's size replaces the natural one, even if it is zero, because the
    // flag and not the value decides in GetViewExtent.
    FExtent = Size;
    FExtentSet = true;
    return S_OK;
}

HRESULT TOleObjectBase::GetExtent(DWORD Aspect, SIZEL& Size) { return GetViewExtent(Aspect, -1, Size); }

HRESULT TOleObjectBase::GetMiscStatus(DWORD Aspect, DWORD& Status) {
    Status = OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

HRESULT TOleObjectBase::InitNew(const std::shared_ptr<IStorage>&) {
    // A new object has never been stored, so it starts dirty and a close that saves changes will
    // write it.
    FDirty = true;
    return S_OK;
}

HRESULT TOleObjectBase::Load(const std::shared_ptr<IStorage>& Storage) {
    if (!Storage) return E_POINTER;
    // Content comes first: if it cannot be read, the extent, the icon and the dirty flag keep
    // their values.
    if (HRESULT r = LoadContent(*Storage); FAILED(r)) return r;
    // The extent the object had when it was saved is the one of its content presentation.
    TOlePres pres;
    // Both sides have to be positive; otherwise the extent is left alone and the natural one can
    // still apply.
    if (FindOlePres(*Storage, DVASPECT_CONTENT, pres) && pres.Aspect == DVASPECT_CONTENT &&
        pres.Extent.cx > 0 && pres.Extent.cy > 0) {
        FExtent = pres.Extent;
        FExtentSet = true;
    }
    // An object saved as its icon comes back as one, showing the icon it had.
    TOlePres first;
    if (const std::vector<uint8_t>* p = Storage->PeekStream(kOlePresStreamName);
        p && ReadOlePresStream(*p, first) && first.Aspect == DVASPECT_ICON) {
        if (HGLOBAL icon = MetaPictOfPres(first)) {
            if (FIcon) DestroyMetaPict(FIcon);
            FIcon = icon;
        }
        // The cache entry, and not the picture, is what marks an object as shown by its icon, and
        // Save tests for it. Without this entry the next save would write the content presentation
        // alone and the icon view would be lost.
        if (!IconCached()) {
            DWORD connection;
            FORMATETC f;
            f.cfFormat = CF_METAFILEPICT;
            f.dwAspect = DVASPECT_ICON;
            f.tymed = TYMED_MFPICT;
            Cache(f, ADVF_NODATA, connection);
        }
    }
    FDirty = false;
    return S_OK;
}

bool TOleObjectBase::IconCached() const {
    return std::any_of(FCache.begin(), FCache.end(),
                       [](const TCacheNode& N) { return N.Format.dwAspect == DVASPECT_ICON; });
}

HRESULT TOleObjectBase::Save(const std::shared_ptr<IStorage>& Storage, BOOL) {
    if (!Storage) return E_POINTER;
    Storage->SetClass(FClassID);
    const TOleClassInfo* info = ClassInfo();
    TCompObjInfo comp;
    comp.ClassID = FClassID;
    if (info) {
        comp.UserType = info->FullUserType;
        comp.ProgID = info->ProgID;
    }
    HRESULT r = Storage->WriteStream(kOleStreamName, MakeOleStream());
    // Each write runs only if those before it succeeded, so the first failure is the one returned
    // and no presentation is rendered after it.
    if (SUCCEEDED(r)) r = Storage->WriteStream(kCompObjStreamName, MakeCompObjStream(comp));
    if (SUCCEEDED(r)) r = SaveContent(*Storage);
    if (FAILED(r)) return r;
    // The content's presentation, as a DIB at the extent's size in screen pixels (bounded:
    // a picture of the content, not a copy of it).
    TOlePres pres;
    pres.Format = CF_DIB;
    GetViewExtent(DVASPECT_CONTENT, -1, pres.Extent);
    int w = HimetricToPixels(pres.Extent.cx, OleScreenPixelsPerInchX());
    int h = HimetricToPixels(pres.Extent.cy, OleScreenPixelsPerInchY());
    constexpr int kMaxSide = 1024;
    if (w > kMaxSide || h > kMaxSide) {
        // One factor serves both sides, which keeps the proportions: 4096 x 2048 gives 0.25 and so
        // 1024 x 512. A very thin picture could round down to nothing, as 5000 x 2 would, hence
        // the minimum of 1.
        const double s = double(kMaxSide) / std::max(w, h);
        w = std::max(1, int(w * s));
        h = std::max(1, int(h * s));
    }
    pres.Data = RenderPackedDib(this, DVASPECT_CONTENT, std::max(w, 1), std::max(h, 1));
    // An object shown as its icon puts the icon first (its aspect is read back from there),
    // and the content after it.
    TOlePres icon;
    if (IconCached() && IconPresOf(IconPict(), icon)) {
        r = Storage->WriteStream(kOlePresStreamName, MakeOlePresStream(icon));
        return SUCCEEDED(r) ? Storage->WriteStream(kOlePres001StreamName, MakeOlePresStream(pres)) : r;
    }
    Storage->DestroyElement(kOlePres001StreamName);   // an icon it had before is no longer shown
    return Storage->WriteStream(kOlePresStreamName, MakeOlePresStream(pres));
}

HRESULT TOleObjectBase::SaveCompleted(const std::shared_ptr<IStorage>&) {
    FDirty = false;
    return S_OK;
}

WideString TOleObjectBase::IconLabel() {
    const TOleClassInfo* info = ClassInfo();
    return info ? info->ShortUserType : WideString();
}

HGLOBAL TOleObjectBase::IconPict() {
    // Made on first use from the class and its label, then kept until a new picture replaces it or
    // its cache entry is removed. The handle stays owned by the object, so callers must not free
    // it.
    if (!FIcon) FIcon = OleGetIconOfClass(FClassID, IconLabel(), FALSE);
    return FIcon;
}

HRESULT TOleObjectBase::Draw(DWORD Aspect, LONG, HDC DC, const RECT& Bounds) {
    if (Aspect == DVASPECT_ICON) {
        DrawMetaPict(DC, IconPict(), Bounds);
        return S_OK;
    }
    if (Aspect != DVASPECT_CONTENT && Aspect != DVASPECT_DOCPRINT) return DV_E_DVASPECT;
    // The device context is saved around the content, so neither the clip nor anything the derived
    // class selects outlives the call.
    const int saved = SaveDC(DC);
    IntersectClipRect(DC, Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
    DrawContent(DC, Bounds);
    RestoreDC(DC, saved);
    return S_OK;
}

HRESULT TOleObjectBase::SetAdvise(DWORD Aspect, DWORD, IAdviseSink* Sink) {
    // There is one slot for a view sink: a new sink replaces the last, and null ends the notices.
    FViewSink = Sink;
    FViewAspect = Aspect;
    return S_OK;
}

HRESULT TOleObjectBase::GetViewExtent(DWORD Aspect, LONG, SIZEL& Size) {
    if (Aspect == DVASPECT_ICON) {
        Size = MetaPictExtent(IconPict());
        return S_OK;
    }
    Size = FExtentSet ? FExtent : NaturalExtent();
    return S_OK;
}

HRESULT TOleObjectBase::Cache(const FORMATETC& Format, DWORD, DWORD& Connection) {
    // Connection numbers start at 1 and are not reused after Uncache, so an old number cannot come
    // to name a newer entry.
    Connection = FNextConnection++;
    FCache.push_back({Connection, Format});
    return S_OK;
}

HRESULT TOleObjectBase::Uncache(DWORD Connection) {
    const auto it = std::find_if(FCache.begin(), FCache.end(),
                                 [&](const TCacheNode& N) { return N.Connection == Connection; });
    if (it == FCache.end()) return E_INVALIDARG;
    // Dropping the icon entry drops its picture too, so a later request builds the class icon
    // again instead of showing a custom one.
    if (it->Format.dwAspect == DVASPECT_ICON && FIcon) {
        DestroyMetaPict(FIcon);
        FIcon = nullptr;
    }
    FCache.erase(it);
    return S_OK;
}

HRESULT TOleObjectBase::EnumCache(std::vector<std::pair<DWORD, FORMATETC>>& Nodes) {
    Nodes.clear();
    for (const TCacheNode& n : FCache) Nodes.emplace_back(n.Connection, n.Format);
    return S_OK;
}

HRESULT TOleObjectBase::SetData(const FORMATETC& Format, STGMEDIUM& Medium, BOOL Release) {
    if (Format.cfFormat != CF_METAFILEPICT || Format.dwAspect != DVASPECT_ICON || Medium.tymed != TYMED_MFPICT)
        return DV_E_FORMATETC;
    // The cache keeps a copy, so the caller's picture stays the caller's unless released.
    HGLOBAL copy = DuplicateMetaPict(Medium.hGlobal);
    // The copy is made before the old icon is freed, so a failure leaves the current icon in place
    // and the medium with the caller.
    if (!copy) return DV_E_FORMATETC;
    if (FIcon) DestroyMetaPict(FIcon);
    FIcon = copy;
    if (Release) ReleaseStgMedium(Medium);
    if (FViewSink && FViewAspect == DVASPECT_ICON) FViewSink->OnViewChange(DVASPECT_ICON, -1);
    return S_OK;
}

HRESULT TOleObjectBase::Run() {
    FRunning = true;
    return S_OK;
}

void TOleObjectBase::ContentChanged() {
    FDirty = true;
    if (FView && FInPlaceSite) FView->Invalidate();
    // An aspect of 0 means that none was registered, and the change is then reported for the
    // content.
    if (FViewSink) FViewSink->OnViewChange(FViewAspect ? FViewAspect : DVASPECT_CONTENT, -1);
}

std::vector<uint8_t> RenderPackedDib(IOleObject* Object, DWORD Aspect, int Width, int Height) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(Width, Height);
    TCanvas* canvas = bmp.GetCanvas();
    // The bitmap is painted white first because an object need not cover its whole rectangle; the
    // gaps would otherwise show whatever the bitmap held.
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, Width, Height));
    Object->Draw(Aspect, -1, canvas->GetHandle(), RECT{0, 0, Width, Height});
    TDib dib;
    bmp.GetDib(dib);
    return EncodePackedDib(dib);
}

}  // namespace tarvex
