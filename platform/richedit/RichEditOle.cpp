// Objects in the text: the window's side of IRichEditOle. An object read from rich text
// stays its "\object" group until the container asks for it; then its OLE 1 data gives the
// compound file the object loads from. An object put in by the container is written into
// such a group at once (its data saved, its picture rendered), so the text can be written,
// copied and drawn like any other.
#include <algorithm>

#include "../ole/OleObject.h"
#include "../ole/OleStreams.h"
#include "RichEditor.h"
#include "Rtf.h"
#include "../rtl/Strings.h"
#include "../user/Clipboard.h"
#include "../user/GlobalMemory.h"

namespace tarvex {

namespace {
// Both conversions multiply in 64 bits before dividing, so a large extent does not overflow, and
// both truncate. A round trip can therefore lose a little: 1000 HIMETRIC becomes 566 twips, which
// comes back as 998.
constexpr int kTwipsPerInch = 1440, kHimetricPerInch = 2540;
int HimetricToTwips(int V) { return int(int64_t(V) * kTwipsPerInch / kHimetricPerInch); }
int TwipsToHimetric(int V) { return int(int64_t(V) * kHimetricPerInch / kTwipsPerInch); }
// Rendered pictures of objects stay small: a picture of the content, not a copy of it.
constexpr int kMaxPictureSide = 1024;
// The in-place side of a live object; null when it has no object or is not active in place.
IOleInPlaceObject* InPlaceObjectOf(const TRichLiveObject* Live) {
    return Live && Live->Object ? Live->Object->QueryInPlaceObject() : nullptr;
}
}  // namespace

// The same site serves the whole window, so its methods have to work out for themselves which
// object is calling: they use FActiveObject, or failing that the start of the selection.
HRESULT TRichEditor::GetClientSite(IOleClientSite*& Site) {
    Site = &FSite;
    return S_OK;
}

LONG TRichEditor::GetObjectCount() { return LONG(FDoc.Objects().size()); }

LONG TRichEditor::GetLinkCount() {
    LONG n = 0;
    // Objects that are not live yet are passed over rather than loaded, so the count covers links
    // among the live ones.
    for (const auto& [pos, o] : FDoc.Objects())
        if (o->Live && o->Live->Object && o->Live->Object->QueryLink()) ++n;
    return n;
}

// Turns the container's way of naming an object into a text position, or -1 when there is none. A
// selection names an object when it spans exactly that one character: 5 to 6 with an object at 5
// gives 5, while 5 to 7 gives -1.
int TRichEditor::ObjectPlace(LONG Index, LONG Cp) const {
    const auto& objects = FDoc.Objects();
    if (Index == REO_IOB_SELECTION) {
        const int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
        return b == a + 1 && FDoc.ObjectAt(a) ? a : -1;
    }
    if (Index == REO_IOB_USE_CP) return FDoc.ObjectAt(Cp) ? int(Cp) : -1;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    return Index >= 0 && size_t(Index) < objects.size() ? objects[size_t(Index)].first : -1;
}

// Makes the object at Pos live on first use and hands out the same shared live object afterwards.
// The other methods rely on this sharing, because PlaceOf finds an object again by its pointer.
HRESULT TRichEditor::Live(int Pos, std::shared_ptr<TRichLiveObject>& Out) {
    TRichObjectRef o = FDoc.ObjectAt(Pos);
    if (!o) return E_INVALIDARG;
    if (!o->Live) {
        // Pictures are no objects; an object whose data is damaged stays as it was read.
        if (!o->IsObject || !o->Embedded) return E_FAIL;
        AnsiString className;
        std::vector<uint8_t> native;
        const std::vector<uint8_t> data(o->ObjData.begin(), o->ObjData.end());
        if (!ReadOle1Object(data, className, native)) return E_FAIL;
        // The live side is built apart and attached to the text's object at the very end. A failed
        // load thus leaves the object as it was, and a later call tries again.
        auto live = std::make_shared<TRichLiveObject>();
        if (HRESULT r = OleLoadFromBytes(native, &FSite, live->Storage, live->Object); FAILED(r)) return r;
        // An object kept as its icon says so in its data (its first presentation is the icon).
        live->Aspect = OleCachedDrawAspect(live->Object.get());
        o->Live = std::move(live);
    }
    Out = o->Live;
    return S_OK;
}

// Builds a complete new text object around a live one without touching the document; the callers
// put it in place with PutObject. Data, picture and group are made together from the object's
// present state so that they agree.
HRESULT TRichEditor::ObjectOf(const std::shared_ptr<TRichLiveObject>& Live, SIZEL Extent, const std::string& ClassName,
                              TRichObjectRef& Out) {
    IOleObject* object = Live->Object.get();
    // An empty extent means "ask the object". SetDvaspect and SaveObject pass 0, 0 because the
    // size may have changed along with the aspect or the content.
    if (Extent.cx <= 0 || Extent.cy <= 0) object->GetViewExtent(Live->Aspect, -1, Extent);
    std::vector<uint8_t> native;
    if (HRESULT r = OleSaveToBytes(object, native); FAILED(r)) return r;
    const std::vector<uint8_t> data = MakeOle1Object(ClassName, native);
    int w = std::max(1, HimetricToPixels(Extent.cx, OleScreenPixelsPerInchX()));
    int h = std::max(1, HimetricToPixels(Extent.cy, OleScreenPixelsPerInchY()));
    // Both sides shrink by one factor, which keeps the proportions: 2048 by 1024 becomes 1024 by
    // 512. A very thin picture such as 2048 by 1 would reach height 0, hence the lower bound of 1.
    // The size in twips is computed from the extent, so the object takes up the same room in the
    // text.
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        const double s = double(kMaxPictureSide) / std::max(w, h);
        w = std::max(1, int(w * s));
        h = std::max(1, int(h * s));
    }
    const std::vector<uint8_t> dib = RenderPackedDib(object, Live->Aspect, w, h);
    auto o = std::make_shared<TRichObject>();
    o->WidthTwips = std::max(1, HimetricToTwips(Extent.cx));
    o->HeightTwips = std::max(1, HimetricToTwips(Extent.cy));
    o->IsObject = o->Embedded = true;
    o->ObjClass = ClassName;
    o->ObjData.assign(data.begin(), data.end());
    o->PictType = TRichObject::ptDib;
    o->PictData.assign(dib.begin(), dib.end());
    // The group is composed from the fields filled in above, so it has to come after them.
    o->Rtf = ObjectGroupRtf(ClassName, o->ObjData, o->WidthTwips, o->HeightTwips, o->PictData, w, h);
    // The new text object shares the live one with the object it may replace, so a running object
    // survives the exchange and PlaceOf still finds it.
    o->Live = Live;
    Out = std::move(o);
    return S_OK;
}

// Puts the object in place of From to To and selects its single character. The edit is not marked
// as the user's, so a read-only window accepts it, but protection and the text limit still apply.
// With CanUndo false, Edit clears the whole undo and redo history.
void TRichEditor::PutObject(int From, int To, const TRichObjectRef& Object, bool CanUndo) {
    TRichFragment piece;
    std::optional<TRichCharFormat> f;
    // The format is copied because InsertionFormat may point at the pending format, which Edit
    // resets.
    if (const TRichCharFormat* p = InsertionFormat()) f = *p;
    piece.AppendObject(Object, f ? &*f : nullptr);
    if (Edit(From, To, piece, UID_UNKNOWN, false, 0, 0, 0, CanUndo)) SetSelection(From, From + 1, true);
}

HRESULT TRichEditor::GetObject(LONG Index, REOBJECT& Object, DWORD Flags) {
    const int pos = ObjectPlace(Index, Object.cp);
    if (pos < 0) return E_INVALIDARG;
    TRichObjectRef o = FDoc.ObjectAt(pos);
    // The position is written back, so a caller that asked by index or by selection learns where
    // the object stands.
    Object.cp = pos;
    Object.sizel = {TwipsToHimetric(o->WidthTwips), TwipsToHimetric(o->HeightTwips)};
    // Everything that depends on the live object gets a neutral value first; a picture or an
    // unreadable object then answers with these and its size.
    Object.clsid = GUID_NULL;
    Object.poleobj.reset();
    Object.pstg.reset();
    Object.polesite = nullptr;
    Object.dvaspect = DVASPECT_CONTENT;
    Object.dwFlags = 0;
    Object.dwUser = 0;
    std::shared_ptr<TRichLiveObject> live;
    // The object is loaded even when no interface is asked for, because its class, aspect and
    // flags come from the live side.
    const HRESULT r = Live(pos, live);
    if (SUCCEEDED(r)) {
        live->Object->GetUserClassID(Object.clsid);
        Object.dvaspect = live->Aspect;
        Object.dwFlags = live->Flags | (live->Object->QueryLink() ? REO_LINK : 0);
        Object.dwUser = live->User;
        if (Flags & REO_GETOBJ_POLEOBJ) Object.poleobj = live->Object;
        if (Flags & REO_GETOBJ_PSTG) Object.pstg = live->Storage;
    }
    if (Flags & REO_GETOBJ_POLESITE) Object.polesite = &FSite;
    const int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    // Selection is worked out at each call from the half-open range: with 3 to 6 selected, an
    // object at 5 is in and one at 6 is not.
    if (pos >= a && pos < b) Object.dwFlags |= REO_SELECTED;
    // A picture, or an object that could not be read, answers without an object.
    return (Flags & REO_GETOBJ_POLEOBJ) && FAILED(r) ? r : S_OK;
}

HRESULT TRichEditor::InsertObject(REOBJECT& Object) {
    if (!Object.poleobj) return E_INVALIDARG;
    int from = std::min(FAnchor, FActive), to = std::max(FAnchor, FActive);
    // An explicit position is brought into the text and snapped, and gives an empty range, so
    // nothing is replaced. Without it the object takes the place of the selection.
    if (Object.cp != REO_CP_SELECTION) from = to = FDoc.Snap(std::clamp(int(Object.cp), 0, FDoc.Length()));
    // The container is asked before anything is built or changed. Any answer but S_OK, S_FALSE
    // included, stops the insertion and is returned as it is.
    if (FCallback)
        if (HRESULT r = FCallback->QueryInsertObject(Object.clsid, Object.pstg.get(), from); r != S_OK) return r;
    auto live = std::make_shared<TRichLiveObject>();
    live->Object = Object.poleobj;
    live->Storage = Object.pstg;
    // Every aspect other than the icon is taken as content, so the live side holds one of the two
    // values SetDvaspect works with.
    live->Aspect = Object.dvaspect == DVASPECT_ICON ? DVASPECT_ICON : DVASPECT_CONTENT;
    live->Flags = Object.dwFlags;
    live->User = Object.dwUser;
    TGUID clsid;
    live->Object->GetUserClassID(clsid);
    WideString progId;
    // A class without a registered ProgID goes into the group under its short user type name
    // instead.
    if (FAILED(ProgIDFromCLSID(clsid, progId))) live->Object->GetUserType(USERCLASSTYPE_SHORT, progId);
    TRichObjectRef o;
    if (HRESULT r = ObjectOf(live, Object.sizel, WideToAnsi(progId), o); FAILED(r)) return r;
    PutObject(from, to, o, true);
    Object.cp = from;
    return S_OK;
}

HRESULT TRichEditor::SetHostNames(const AnsiString& ContainerApp, const AnsiString& ContainerDoc) {
    FHostApp = ContainerApp;
    FHostDoc = ContainerDoc;
    // Only objects that are already live are told here; the call loads none.
    for (const auto& [pos, o] : FDoc.Objects())
        if (o->Live && o->Live->Object) o->Live->Object->SetHostNames(AnsiToWide(FHostApp), AnsiToWide(FHostDoc));
    return S_OK;
}

HRESULT TRichEditor::SetDvaspect(LONG Index, DWORD Aspect) {
    const int pos = ObjectPlace(Index, 0);
    if (pos < 0) return E_INVALIDARG;
    std::shared_ptr<TRichLiveObject> live;
    if (HRESULT r = Live(pos, live); FAILED(r)) return r;
    if (Aspect != DVASPECT_CONTENT && Aspect != DVASPECT_ICON) return DV_E_DVASPECT;
    if (Aspect == live->Aspect) return S_OK;
    if (HRESULT r = OleSetDrawAspect(live->Object.get(), Aspect == DVASPECT_ICON, nullptr, live->Aspect); FAILED(r))
        return r;
    TRichObjectRef o;
    // The object is measured, saved and drawn again under live->Aspect, since icon and content
    // differ in size and picture. This is why the aspect is switched before ObjectOf runs.
    if (HRESULT r = ObjectOf(live, {0, 0}, FDoc.ObjectAt(pos)->ObjClass, o); FAILED(r)) return r;
    PutObject(pos, pos + 1, o, false);
    return S_OK;
}

HRESULT TRichEditor::InPlaceDeactivate() {
    const std::shared_ptr<TRichLiveObject> active = FActiveObject;   // kept while it leaves
    IOleInPlaceObject* o = InPlaceObjectOf(active.get());
    return o ? o->InPlaceDeactivate() : S_OK;
}

// --- Activation in place ---------------------------------------------------------------------------
int TRichEditor::PlaceOf(const TRichLiveObject* Live) const {
    // The place is searched for each time because edits move objects about; -1 means it has left
    // the text. Live must not be null: it would match the first object that has not been loaded.
    for (const auto& [pos, o] : FDoc.Objects())
        if (o->Live.get() == Live) return pos;
    return -1;
}

// Gives the object's rectangle in the window's client coordinates, with the scroll position taken
// off. The layout counts lines and characters within a paragraph, so both are made relative to it
// first.
TRect TRichEditor::ObjectRect(int Pos) {
    TRichObjectRef o = FDoc.ObjectAt(Pos);
    if (!o) return TRect{};
    TParagraphLayout& l = Layout();
    const TRect f = FormatRect();
    const int p = FDoc.ParagraphOf(Pos);
    const int line = LineOf(Pos) - l.FirstLineOf(p);
    const TPoint at = l.CharPos(p, Pos - FDoc.ParagraphStart(p));
    // Drawn standing on the line's baseline at the screen's resolution.
    const int w = std::max(1, int((int64_t(o->WidthTwips) * OleScreenPixelsPerInchX() + kTwipsPerInch / 2) / kTwipsPerInch));
    // Adding half an inch in twips before dividing rounds to the nearest pixel. At 96 pixels per
    // inch 23 twips are 1.53 pixels and give (2208 + 720) / 1440 = 2.
    const int h = std::max(1, int((int64_t(o->HeightTwips) * OleScreenPixelsPerInchY() + kTwipsPerInch / 2) / kTwipsPerInch));
    const int x = f.Left - FScrollX + at.X;
    const int y = f.Top - FScrollY + l.ParagraphTop(p) + l.GetLine(p, line).Baseline - h;
    return TRect{x, y, x + w, y + h};
}

// Tells the object active in place where it now stands. Nothing happens when none is active or
// when the active one is no longer in the text.
void TRichEditor::PlaceActiveObject() {
    const std::shared_ptr<TRichLiveObject> active = FActiveObject;
    IOleInPlaceObject* o = InPlaceObjectOf(active.get());
    const int pos = o ? PlaceOf(active.get()) : -1;
    if (pos < 0) return;
    RECT client;
    GetClientRect(FWnd, client);
    o->SetObjectRects(ObjectRect(pos), client);
}

HRESULT TRichEditor::ObjectVerb(int Pos, LONG Verb) {
    std::shared_ptr<TRichLiveObject> live;
    if (HRESULT r = Live(Pos, live); FAILED(r)) return r;
    // The selection must be on the object before the verb runs, since the site's
    // CanInPlaceActivate and OnInPlaceActivate take the object at the start of the selection.
    SetSelection(Pos, Pos + 1, true);
    const TRect r = ObjectRect(Pos);
    return live->Object->DoVerb(Verb, nullptr, &FSite, 0, FWnd, &r);
}

HRESULT TRichEditor::TSite::SaveObject() {
    // The object's data and picture are written into its group anew, so the text holds what
    // was changed; no undo step is made of it.
    TRichEditor& e = *FEditor;
    // The object active in place comes first, then a selection of exactly one object. If neither
    // exists there is nothing to write and the call succeeds.
    std::shared_ptr<TRichLiveObject> live = e.FActiveObject;
    int pos = live ? e.PlaceOf(live.get()) : -1;
    if (pos < 0) {
        const int a = std::min(e.FAnchor, e.FActive);
        if (std::max(e.FAnchor, e.FActive) != a + 1 || FAILED(e.Live(a, live))) return S_OK;
        pos = a;
    }
    TRichObjectRef old = e.FDoc.ObjectAt(pos);
    TRichObjectRef o;
    if (HRESULT r = e.ObjectOf(live, {0, 0}, old->ObjClass, o); FAILED(r)) return r;
    // PutObject selects the object, so the old selection is kept with its direction and set again.
    // Its positions still fit, because one character replaced one.
    const int a = e.FAnchor, b = e.FActive;
    e.PutObject(pos, pos + 1, o, false);
    e.SetSelection(a, b, false);
    live->Object->SaveCompleted(nullptr);
    return S_OK;
}

HRESULT TRichEditor::TSite::GetWindow(HWND& Wnd) {
    Wnd = FEditor->FWnd;
    return S_OK;
}

HRESULT TRichEditor::TSite::CanInPlaceActivate() {
    const int a = std::min(FEditor->FAnchor, FEditor->FActive);
    std::shared_ptr<TRichLiveObject> live;
    // In-place editing would change the text, so a read-only window declines it. An object shown
    // as its icon declines too, as its content is not visible in the text.
    if (FEditor->HasStyle(ES_READONLY) || FAILED(FEditor->Live(a, live))) return S_FALSE;
    return live->Aspect == DVASPECT_ICON ? S_FALSE : S_OK;
}

HRESULT TRichEditor::TSite::OnInPlaceActivate() {
    const int a = std::min(FEditor->FAnchor, FEditor->FActive);
    std::shared_ptr<TRichLiveObject> live;
    if (FAILED(FEditor->Live(a, live))) return E_UNEXPECTED;
    // From here on the site's calls find the object through FActiveObject, even if the selection
    // moves elsewhere.
    live->Flags |= REO_INPLACEACTIVE;
    FEditor->FActiveObject = live;
    return S_OK;
}

HRESULT TRichEditor::TSite::OnUIActivate() {
    return FEditor->FCallback ? FEditor->FCallback->ShowContainerUI(FALSE) : S_OK;
}

HRESULT TRichEditor::TSite::GetWindowContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, RECT& Pos,
                                            RECT& Clip, OLEINPLACEFRAMEINFO& FrameInfo) {
    if (!FEditor->FCallback) return E_NOTIMPL;
    if (HRESULT r = FEditor->FCallback->GetInPlaceContext(Frame, Doc, FrameInfo); FAILED(r)) return r;
    // The object may ask for its context before it has reported itself active; the start of the
    // selection, set by ObjectVerb, stands in until then.
    const int pos = FEditor->FActiveObject ? FEditor->PlaceOf(FEditor->FActiveObject.get())
                                           : std::min(FEditor->FAnchor, FEditor->FActive);
    Pos = FEditor->ObjectRect(pos);
    GetClientRect(FEditor->FWnd, Clip);
    return S_OK;
}

HRESULT TRichEditor::TSite::OnUIDeactivate(BOOL) {
    return FEditor->FCallback ? FEditor->FCallback->ShowContainerUI(TRUE) : S_OK;
}

HRESULT TRichEditor::TSite::OnInPlaceDeactivate() {
    // The flag is cleared before the reference is dropped, because the text goes on holding the
    // live object and GetObject reports its flags.
    if (FEditor->FActiveObject) FEditor->FActiveObject->Flags &= ~REO_INPLACEACTIVE;
    FEditor->FActiveObject.reset();
    return S_OK;
}

HRESULT TRichEditor::TSite::DeactivateAndUndo() {
    // This share keeps the object alive if UIDeactivate leads back into OnInPlaceDeactivate, which
    // drops FActiveObject.
    const std::shared_ptr<TRichLiveObject> active = FEditor->FActiveObject;
    if (IOleInPlaceObject* o = InPlaceObjectOf(active.get())) o->UIDeactivate();
    return S_OK;
}

HRESULT TRichEditor::ImportDataObject(IDataObject* Data, UINT Format, HGLOBAL) {
    if (!Data) return E_INVALIDARG;
    const int a = std::min(FAnchor, FActive), b = std::max(FAnchor, FActive);
    // Rich text as rich text, text as text.
    std::optional<TRichFragment> piece;
    const UINT rtf = RegisterClipboardFormat(CF_RTF_NAME), rtfNoObjects = RegisterClipboardFormat(CF_RTFNOOBJS_NAME);
    // Formats are tried from richest to plainest, and the first that yields data wins. A nonzero
    // Format leaves just that one to try.
    for (UINT f : {rtf, rtfNoObjects, UINT(CF_UNICODETEXT), UINT(CF_TEXT)}) {
        if (piece || (Format && Format != f)) continue;
        STGMEDIUM m;
        if (Data->GetData({f, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m) != S_OK) continue;
        const auto* p = static_cast<const char*>(GlobalLock(m.hGlobal));
        const std::string bytes(p ? p : "", p ? GlobalSize(m.hGlobal) : 0);
        if (p) GlobalUnlock(m.hGlobal);
        ReleaseStgMedium(m);
        if (f == CF_UNICODETEXT) {
            std::u16string text(bytes.size() / 2, u'\0');
            // The units are put together low byte first, so 41 00 gives U+0041. An odd last byte
            // is left out: 5 bytes make 2 units.
            for (size_t i = 0; i < text.size(); ++i)
                text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
            piece = TextPiece(std::move(text));
        } else if (f == CF_TEXT) {
            piece = TextPiece(AnsiToWide(std::string_view(bytes).substr(0, bytes.find('\0'))));
        } else {
            piece = RtfPiece(bytes);
        }
    }
    if (piece) {
        if (Edit(a, b, *piece, UID_PASTE, false, 0, 0, 0)) SetSelection(a + piece->Length(), a + piece->Length(), true);
        return S_OK;
    }
    // Anything else that makes an object comes in as one, a bitmap as a picture of it.
    const HRESULT query = OleQueryCreateFromData(Data);
    // A bitmap asked for by name becomes a static picture object, and so does data that can only
    // be static when no format was named.
    const bool picture = Format == CF_BITMAP || Format == CF_DIB || (query == OLE_S_STATIC && !Format);
    if (!picture && (query != S_OK || (Format && Format != CF_EMBEDDEDOBJECT())))
        return DV_E_FORMATETC;
    std::shared_ptr<ILockBytes> bytes;
    REOBJECT o;
    o.cp = REO_CP_SELECTION;
    // The object gets its own compound file in memory, and the memory is freed with the last
    // reference to it. Each later step runs only if the one before it succeeded, so the first
    // failure is what gets returned.
    HRESULT r = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
    if (SUCCEEDED(r)) r = StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, o.pstg);
    if (SUCCEEDED(r))
        r = picture ? OleCreateStaticFromData(Data, OLERENDER_DRAW, &FSite, o.pstg, o.poleobj)
                    : OleCreateFromData(Data, OLERENDER_DRAW, &FSite, o.pstg, o.poleobj);
    if (SUCCEEDED(r)) {
        o.poleobj->GetUserClassID(o.clsid);
        o.dwFlags = REO_RESIZABLE;
        // The size is left at 0, 0, so the object's own extent is used. InsertObject also asks the
        // container and replaces the selection.
        r = InsertObject(o);
    }
    return r;
}

}  // namespace tarvex
