// The OLE calls over the class registry, the icon pictures, the error texts and the
// in-process object clipboard.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Ole.h"
#include "OleClasses.h"
#include "OleStorage.h"
#include "OleStreams.h"
#include "../rtl/Exceptions.h"
#include "../rtl/Format.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/RtlMath.h"
#include "../rtl/Strings.h"
#include "../gdi/ImageCodecs.h"
#include "../user/DropFiles.h"
#include "../user/GlobalMemory.h"
#include "../vcl/Graphics.h"

namespace tarvex {

// The all-zero class id, which TForeignObject holds until a storage has been loaded into it.
const TGUID GUID_NULL{};

// --- Registry -------------------------------------------------------------------------------
namespace {

// The list lives inside the function, so it exists as soon as any caller needs it, even while
// other globals are still being constructed.
std::vector<TOleClassInfo>& Registry() {
    static std::vector<TOleClassInfo> classes;
    return classes;
}

// Every public entry to the registry calls this first. The built-in classes are added through
// OleRegisterBuiltInClass, which does not come back here: entering call_once again on the same
// flag from inside its own callback would deadlock.
void EnsureBuiltInClasses() {
    static std::once_flag once;
    std::call_once(once, RegisterBuiltInOleClasses);
}

// Compares without regard to case for the letters a to z only; other letters must match exactly.
// The sizes are compared first, because std::equal is given no end for B and would otherwise read
// past it.
bool SameText(const WideString& A, const WideString& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char16_t a, char16_t b) {
               auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
               return up(a) == up(b);
           });
}

}  // namespace

// A class id stays unique here: registering it again overwrites the entry where it stands, so it
// keeps its place in the order. This also lets a caller replace a built-in class, since those are
// added first.
void OleRegisterClass(const TOleClassInfo& Info) {
    EnsureBuiltInClasses();
    auto& reg = Registry();
    for (TOleClassInfo& c : reg)
        if (c.ClassID == Info.ClassID) {
            c = Info;
            return;
        }
    reg.push_back(Info);
}

// Appends without the duplicate check and without EnsureBuiltInClasses. It is meant to be called
// from within RegisterBuiltInOleClasses, while that once-only step is still running.
void OleRegisterBuiltInClass(const TOleClassInfo& Info) { Registry().push_back(Info); }

void OleUnregisterClass(const TGUID& ClassID) {
    EnsureBuiltInClasses();
    std::erase_if(Registry(), [&](const TOleClassInfo& c) { return c.ClassID == ClassID; });
}

// The pointer leads into the registry's vector. A later registration may move the entries and an
// unregistration may shift them, so use it at once and do not keep it.
const TOleClassInfo* OleFindClass(const TGUID& ClassID) {
    EnsureBuiltInClasses();
    for (const TOleClassInfo& c : Registry())
        if (c.ClassID == ClassID) return &c;
    return nullptr;
}

// Lists the classes in registration order. The pointers have the same short life as the one from
// OleFindClass.
std::vector<const TOleClassInfo*> OleRegisteredClasses() {
    EnsureBuiltInClasses();
    std::vector<const TOleClassInfo*> out;
    for (const TOleClassInfo& c : Registry()) out.push_back(&c);
    return out;
}

// The first entry whose name matches wins, as nothing keeps program names unique. ClassID is left
// as it was when no class matches.
HRESULT ProgIDToCLSID(const WideString& ProgID, TGUID& ClassID) {
    EnsureBuiltInClasses();
    for (const TOleClassInfo& c : Registry())
        if (SameText(c.ProgID, ProgID)) {
            ClassID = c.ClassID;
            return S_OK;
        }
    return REGDB_E_CLASSNOTREG;
}

HRESULT ProgIDFromCLSID(const TGUID& ClassID, WideString& ProgID) {
    const TOleClassInfo* c = OleFindClass(ClassID);
    if (!c) return REGDB_E_CLASSNOTREG;
    ProgID = c->ProgID;
    return S_OK;
}

// --- Start-up -------------------------------------------------------------------------------
namespace {
// Number of OleInitialize calls not yet matched by OleUninitialize; it does not go below zero.
int gInitCount = 0;
}

// The first call answers S_OK and nested ones S_FALSE. Both are success codes, and each of these
// calls needs its own OleUninitialize.
HRESULT OleInitialize(void*) {
    EnsureBuiltInClasses();
    return gInitCount++ == 0 ? S_OK : S_FALSE;
}

// Only the call that brings the count from 1 to 0 flushes the clipboard; surplus calls do nothing.
// The count is already 0 during the flush, so OleInitialized answers false there.
void OleUninitialize() {
    if (gInitCount > 0 && --gInitCount == 0) OleFlushClipboard();
}

bool OleInitialized() { return gInitCount > 0; }

namespace {
// Falls back to 96 when there is no device context or it reports nothing usable. The result is
// thus above zero, which HimetricToPixels and PixelsToHimetric need, the latter as its divisor.
int ScreenPpi(int Index) {
    HDC dc = CreateCompatibleDC(nullptr);
    const int ppi = dc ? GetDeviceCaps(dc, Index) : 96;
    if (dc) DeleteDC(dc);
    return ppi > 0 ? ppi : 96;
}
}  // namespace

// Asked once and then kept, so sizes converted at different times agree with each other.
int OleScreenPixelsPerInchX() {
    static const int ppi = ScreenPpi(LOGPIXELSX);
    return ppi;
}

int OleScreenPixelsPerInchY() {
    static const int ppi = ScreenPpi(LOGPIXELSY);
    return ppi;
}

// HIMETRIC counts hundredths of a millimetre, 2540 to the inch. MulDiv rounds to the nearest unit:
// at 96 pixels per inch 32 pixels become 847, and 847 turns back into 32.
int PixelsToHimetric(int Pixels, int Ppi) { return MulDiv(Pixels, 2540, Ppi); }
int HimetricToPixels(int Himetric, int Ppi) { return MulDiv(Himetric, Ppi, 2540); }

// --- Creating, loading, saving, drawing ---------------------------------------------------------
namespace {

// The shared last step of creating and loading. Object is written only here, so a call that fails
// earlier leaves the caller's pointer alone. The site must be set before the move, which empties
// Obj.
HRESULT Bind(std::shared_ptr<IOleObject> Obj, IOleClientSite* Site, std::shared_ptr<IOleObject>& Object) {
    Obj->SetClientSite(Site);
    Object = std::move(Obj);
    return S_OK;
}

}  // namespace

// A class without a factory is known by name only and counts as not registered. InitNew gets the
// storage before the object meets its site, and a failure there drops the new object.
HRESULT OleCreate(const TGUID& ClassID, DWORD, IOleClientSite* Site, const std::shared_ptr<IStorage>& Storage,
                  std::shared_ptr<IOleObject>& Object) {
    const TOleClassInfo* c = OleFindClass(ClassID);
    if (!c || !c->Factory) return REGDB_E_CLASSNOTREG;
    std::shared_ptr<IOleObject> obj = c->Factory();
    if (!obj) return E_OUTOFMEMORY;
    if (HRESULT r = obj->InitNew(Storage); FAILED(r)) return r;
    return Bind(std::move(obj), Site, Object);
}

// The kind of object follows from the file's contents, not from a class id: recognised picture
// data gives a picture object, anything else a package.
HRESULT OleCreateFromFile(const TGUID&, const WideString& FileName, DWORD, IOleClientSite* Site,
                          const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object) {
    std::shared_ptr<IOleObject> obj;
    if (HRESULT r = CreateObjectOfFile(FileName, obj); FAILED(r)) return r;
    return Bind(std::move(obj), Site, Object);
}

// Fails when the file cannot be read, because the link takes the file's picture as soon as its
// name is set.
HRESULT OleCreateLinkToFile(const WideString& FileName, DWORD, IOleClientSite* Site,
                            const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object) {
    std::shared_ptr<IOleObject> obj;
    if (HRESULT r = CreateLinkOfFile(FileName, obj); FAILED(r)) return r;
    return Bind(std::move(obj), Site, Object);
}

// Registering the same name again yields the same id, so the static merely saves the lookup. The
// two functions below work alike.
UINT CF_OBJECTDESCRIPTOR() {
    static const UINT id = RegisterClipboardFormat(u"Object Descriptor");
    return id;
}
UINT CF_EMBEDDEDOBJECT() {
    static const UINT id = RegisterClipboardFormat(u"Embedded Object");
    return id;
}
UINT CF_LINKSOURCE() {
    static const UINT id = RegisterClipboardFormat(u"Link Source");
    return id;
}

namespace {

// The object travels as a storage, so that GetDataHere can write its elements straight into the
// storage the caller supplies.
FORMATETC EmbeddedFormat() {
    FORMATETC f;
    f.cfFormat = CF_EMBEDDEDOBJECT();
    f.tymed = TYMED_ISTORAGE;
    return f;
}

FORMATETC LinkFormat() {
    FORMATETC f;
    f.cfFormat = CF_LINKSOURCE();
    f.tymed = TYMED_ISTREAM;
    return f;
}

FORMATETC FilesFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// The first file of the list Data offers; empty for none.
WideString FirstFile(IDataObject* Data) {
    // A successful GetData leaves the medium to us. The names are copied into the vector before
    // the block is released.
    STGMEDIUM m;
    if (Data->GetData(FilesFormat(), m) != S_OK) return {};
    const std::vector<WideString> files = DragQueryFiles(m.hGlobal);
    ReleaseStgMedium(m);
    return files.empty() ? WideString() : files[0];
}

}  // namespace

// Answers what a paste could make, best first: S_OK for an embedded object, OLE_S_STATIC for a
// mere picture, S_FALSE for neither. None of the three is an error code, so callers must compare
// the value and not just test SUCCEEDED.
HRESULT OleQueryCreateFromData(IDataObject* Data) {
    if (!Data) return E_POINTER;
    if (Data->QueryGetData(EmbeddedFormat()) == S_OK) return S_OK;
    // The medium has to suit the format: a DIB is a memory block, a bitmap a GDI handle.
    for (UINT f : {UINT(CF_DIB), UINT(CF_BITMAP)})
        if (Data->QueryGetData(FORMATETC{f, nullptr, DVASPECT_CONTENT, -1, f == CF_DIB ? TYMED_HGLOBAL : TYMED_GDI}) == S_OK)
            return OLE_S_STATIC;
    return S_FALSE;
}

// A list of files counts as linkable, since OleCreateLinkFromData can link to its first file.
HRESULT OleQueryLinkFromData(IDataObject* Data) {
    if (!Data) return E_POINTER;
    return Data->QueryGetData(LinkFormat()) == S_OK || Data->QueryGetData(FilesFormat()) == S_OK ? S_OK : S_FALSE;
}

// Data writes the object into the caller's Storage, and the object is then loaded from there.
// Storage must exist beforehand and belongs to the caller, so the medium is not passed to
// ReleaseStgMedium.
HRESULT OleCreateFromData(IDataObject* Data, DWORD, IOleClientSite* Site, const std::shared_ptr<IStorage>& Storage,
                          std::shared_ptr<IOleObject>& Object) {
    if (!Data || !Storage) return E_POINTER;
    STGMEDIUM medium;
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = Storage;
    if (HRESULT r = Data->GetDataHere(EmbeddedFormat(), medium); FAILED(r)) return r;
    return OleLoad(Storage, Site, Object);
}

// Without a file the answer is OLE_E_STATIC, for which OleErrorMessage has its own text.
HRESULT OleCreateLinkFromData(IDataObject* Data, DWORD Render, IOleClientSite* Site,
                              const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object) {
    if (!Data) return E_POINTER;
    // Files link to the first of them; no data object of this process offers a link source.
    const WideString file = FirstFile(Data);
    return file.empty() ? OLE_E_STATIC : OleCreateLinkToFile(file, Render, Site, Storage, Object);
}

// Turns a DIB or a bitmap into a packed DIB and that into a BMP file. The detour is needed because
// CreateObjectOfPicture accepts only picture file data, and a packed DIB lacks the file header.
HRESULT OleCreateStaticFromData(IDataObject* Data, DWORD, IOleClientSite* Site, const std::shared_ptr<IStorage>&,
                                std::shared_ptr<IOleObject>& Object) {
    if (!Data) return E_POINTER;
    STGMEDIUM m;
    std::vector<uint8_t> dib;
    if (Data->GetData(FORMATETC{CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m) == S_OK) {
        if (const auto* p = static_cast<const uint8_t*>(GlobalLock(m.hGlobal))) {
            // The bytes are copied while the block is locked, since the medium is released before
            // they are decoded.
            dib.assign(p, p + GlobalSize(m.hGlobal));
            GlobalUnlock(m.hGlobal);
        }
    } else if (Data->GetData(FORMATETC{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI}, m) == S_OK) {
        dib = PackedDibOfBitmap(m.hBitmap);
    } else {
        return DV_E_FORMATETC;
    }
    ReleaseStgMedium(m);
    std::vector<uint8_t> bmp;
    // The codecs report bad data by throwing, while callers here expect a result code.
    try {
        bmp = EncodeBmp(DecodePackedDib(dib.data(), dib.size()));
    } catch (const Exception&) {
        return DV_E_FORMATETC;
    }
    std::shared_ptr<IOleObject> obj;
    if (HRESULT r = CreateObjectOfPicture(std::move(bmp), obj); FAILED(r)) return r;
    return Bind(std::move(obj), Site, Object);
}

// The class id stamped on the storage picks the factory. When it is unknown or has no factory, a
// foreign object takes over, which keeps the elements as they are so that saving again loses
// nothing.
HRESULT OleLoad(const std::shared_ptr<IStorage>& Storage, IOleClientSite* Site, std::shared_ptr<IOleObject>& Object) {
    if (!Storage) return E_POINTER;
    const TOleClassInfo* c = OleFindClass(Storage->GetClass());
    std::shared_ptr<IOleObject> obj = c && c->Factory ? c->Factory() : CreateForeignObject();
    if (HRESULT r = obj->Load(Storage); FAILED(r)) return r;
    return Bind(std::move(obj), Site, Object);
}

// The class id goes into the storage beside the content; without it OleLoad could not find the
// factory again.
HRESULT OleSave(IOleObject* Object, const std::shared_ptr<IStorage>& Storage, BOOL SameAsLoad) {
    if (!Object || !Storage) return E_POINTER;
    TGUID clsid;
    Object->GetUserClassID(clsid);
    WriteClassStg(Storage.get(), clsid);
    return Object->Save(Storage, SameAsLoad);
}

// Each step runs only if those before it succeeded, and Bytes changes only when all did. Commit
// must precede ReadAll, so that the bytes taken are those of the finished compound file.
// SameAsLoad is FALSE because the storage is new.
HRESULT OleSaveToBytes(IOleObject* Object, std::vector<uint8_t>& Bytes) {
    std::shared_ptr<ILockBytes> bytes;
    std::shared_ptr<IStorage> storage;
    HRESULT r = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
    if (SUCCEEDED(r)) r = StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, storage);
    if (SUCCEEDED(r)) r = OleSave(Object, storage, FALSE);
    if (SUCCEEDED(r)) r = storage->Commit(STGC_DEFAULT);
    if (SUCCEEDED(r)) Bytes = bytes->ReadAll();
    return r;
}

// The reverse of OleSaveToBytes. Storage is handed out before the object is loaded from it, so it
// may be set even when the call fails.
HRESULT OleLoadFromBytes(const std::vector<uint8_t>& Bytes, IOleClientSite* Site, std::shared_ptr<IStorage>& Storage,
                         std::shared_ptr<IOleObject>& Object) {
    std::shared_ptr<ILockBytes> bytes;
    HRESULT r = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
    if (SUCCEEDED(r)) r = bytes->WriteAll(Bytes.data(), Bytes.size());
    if (SUCCEEDED(r)) r = StgOpenStorageOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, Storage);
    if (SUCCEEDED(r)) r = OleLoad(Storage, Site, Object);
    return r;
}

// The aspect is not stored by itself but read off the cache: one node with the icon aspect makes
// the object iconic. A null object or a failing EnumCache counts as content.
DWORD OleCachedDrawAspect(IOleObject* Object) {
    std::vector<std::pair<DWORD, FORMATETC>> nodes;
    if (Object && SUCCEEDED(Object->EnumCache(nodes)))
        for (const auto& [connection, format] : nodes)
            if (format.dwAspect == DVASPECT_ICON) return DVASPECT_ICON;
    return DVASPECT_CONTENT;
}

// Switches between content and icon in a fixed order: add a cache node for the new aspect, supply
// the icon, then drop the nodes of the old aspect. If an early step fails, the old nodes are still
// there to draw from.
HRESULT OleSetDrawAspect(IOleObject* Object, bool Iconic, HGLOBAL IconMetaPict, DWORD& DrawAspect) {
    if (!Object) return E_POINTER;
    const DWORD old = DrawAspect;
    const DWORD aspect = Iconic ? DVASPECT_ICON : DVASPECT_CONTENT;
    // An icon is supplied by SetData below, so its node asks for no data; a content node asks for
    // its data at once.
    const DWORD advf = Iconic ? ADVF_NODATA : ADVF_PRIMEFIRST;
    // Content to content needs no work. Icon to icon goes on, because the caller may bring a
    // different icon picture.
    if (aspect == old && !Iconic) return S_OK;
    HRESULT r = S_OK;
    if (aspect != old) {
        FORMATETC f;
        f.dwAspect = aspect;
        DWORD connection = 0;
        r = Object->Cache(f, advf, connection);
    }
    if (SUCCEEDED(r) && Iconic) {
        // Owns only the icon made here and destroys it on leaving the block. A picture passed in
        // by the caller is never put in the guard and remains the caller's.
        TMetaPictGuard taken;
        if (!IconMetaPict) {
            TGUID clsid;
            WideString type;
            Object->GetUserClassID(clsid);
            Object->GetUserType(USERCLASSTYPE_FULL, type);
            IconMetaPict = taken.Pict = OleGetIconOfClass(clsid, type, FALSE);
        }
        FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
        STGMEDIUM m;
        m.tymed = TYMED_MFPICT;
        m.hGlobal = IconMetaPict;
        // FALSE leaves the ownership of the picture on this side, which is why the guard may
        // destroy it afterwards.
        r = Object->SetData(f, m, FALSE);
    }
    if (SUCCEEDED(r) && aspect != old) {
        // The nodes are gathered in a list first, so Uncache can remove them without disturbing
        // the loop.
        std::vector<std::pair<DWORD, FORMATETC>> nodes;
        Object->EnumCache(nodes);
        for (const auto& [connection, format] : nodes)
            if (format.dwAspect == old) Object->Uncache(connection);
    }
    DrawAspect = aspect;
    // Back from the icon to the content, the object is asked to refresh what it shows.
    if (SUCCEEDED(r) && !Iconic) r = Object->Update();
    return r;
}

TMetaPictGuard::~TMetaPictGuard() {
    if (Pict) DestroyMetaPict(Pict);
}

HRESULT OleDraw(IOleObject* Object, DWORD Aspect, HDC DC, const RECT& Bounds) {
    if (!Object) return E_POINTER;
    return Object->Draw(Aspect, -1, DC, Bounds);
}

HRESULT OleRun(IOleObject* Object) { return Object ? Object->Run() : E_POINTER; }
BOOL OleIsRunning(IOleObject* Object) { return Object && Object->IsRunning() ? TRUE : FALSE; }
HRESULT OleSetContainedObject(IOleObject* Object, BOOL) { return Object ? S_OK : E_POINTER; }

// Frees by kind: a metafile picture is a block that holds a metafile handle, so GlobalFree alone
// would leak the metafile. The final reset also lets go of a storage and makes a second call
// harmless.
void ReleaseStgMedium(STGMEDIUM& Medium) {
    if (Medium.tymed == TYMED_MFPICT && Medium.hGlobal) DestroyMetaPict(Medium.hGlobal);
    else if (Medium.hGlobal) GlobalFree(Medium.hGlobal);
    if (Medium.hBitmap) DeleteObject(Medium.hBitmap);
    Medium = STGMEDIUM{};
}

// --- Object descriptors -------------------------------------------------------------------------
bool ReadObjectDescriptor(IDataObject* Data, TObjectDescriptorInfo& Out) {
    if (!Data) return false;
    STGMEDIUM m;
    if (Data->GetData({CF_OBJECTDESCRIPTOR(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m) != S_OK) return false;
    const auto* p = static_cast<const uint8_t*>(GlobalLock(m.hGlobal));
    const size_t n = p ? GlobalSize(m.hGlobal) : 0;
    // Reads four bytes, lowest first, and gives 0 past the end of the block. The top byte is
    // widened before its shift, as it could overflow a signed int.
    auto dword = [&](size_t At) {
        return At + 4 <= n ? uint32_t(p[At] | p[At + 1] << 8 | p[At + 2] << 16 | uint32_t(p[At + 3]) << 24) : 0u;
    };
    // Offset 0 means that there is no text. Reading ends at the zero character or at the end of
    // the block, so a text without a terminator is cut there.
    auto text = [&](size_t At) {
        WideString t;
        for (; At && At + 1 < n; At += 2) {
            const char16_t c = char16_t(p[At] | p[At + 1] << 8);
            if (!c) break;
            t.push_back(c);
        }
        return t;
    };
    // The fixed part takes 52 bytes, the last eight being the offsets of the two texts at 44 and
    // 48. Out is left alone when the block is shorter.
    const bool ok = n >= 52;
    if (ok) {
        Out = TObjectDescriptorInfo{};
        Out.ClassID = GuidFromBytes(p + 4);
        Out.DrawAspect = dword(20);
        Out.FullUserType = text(dword(44));
        Out.SourceOfCopy = text(dword(48));
    }
    if (p) GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(m);
    return ok;
}

namespace {

// Writes the lowest byte first, matching what ReadObjectDescriptor expects.
void PutU32(uint8_t* P, uint32_t V) {
    for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}

}  // namespace

// Builds the block that ReadObjectDescriptor takes apart: 52 fixed bytes, then the type name and
// the source name. An embedded object gives its type for both; a link gives a type worded as
// linked and its source's name. Object must not be null. The caller owns the block, and null means
// that no memory was available.
HGLOBAL GetObjectDescriptor(IOleObject* Object) {
    WideString userType, source;
    Object->GetUserType(USERCLASSTYPE_FULL, userType);
    source = userType;
    if (IOleLink* link = Object->QueryLink()) {
        userType = Format(SLinkedObject(), {userType});
        link->GetSourceDisplayName(source);
    }
    // The texts go through the ANSI code page, as the descriptor's writer does.
    const WideString t1 = AnsiToWide(WideToAnsi(userType)), t2 = AnsiToWide(WideToAnsi(source));
    // The lengths count the closing zeros, which GMEM_ZEROINIT has already put there. With
    // "Picture" for both texts each length is 8, so the size is 52 + 2 * 16 = 84 and the second
    // text starts at 68.
    const uint32_t l1 = static_cast<uint32_t>(t1.size() + 1), l2 = static_cast<uint32_t>(t2.size() + 1);
    const uint32_t size = 52 + 2 * (l1 + l2);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* p = static_cast<uint8_t*>(GlobalLock(mem));
    if (!p) return nullptr;
    TGUID clsid;
    Object->GetUserClassID(clsid);
    DWORD status = 0;
    Object->GetMiscStatus(DVASPECT_CONTENT, status);
    PutU32(p, size);
    GuidToBytes(clsid, p + 4);
    // The fields from 24 to 39 are not written and stay zero.
    PutU32(p + 20, DVASPECT_CONTENT);
    PutU32(p + 40, status);
    PutU32(p + 44, 52);
    PutU32(p + 48, 52 + 2 * l1);
    std::memcpy(p + 52, t1.data(), 2 * t1.size());
    std::memcpy(p + 52 + 2 * l1, t2.data(), 2 * t2.size());
    GlobalUnlock(mem);
    return mem;
}

// --- Icons -----------------------------------------------------------------------------------
namespace {

// In pixels. A label wider than the second value is cut.
constexpr int kIconSide = 32, kMaxLabelWidth = 120;

// Copies the header out, so the block need not stay locked while the picture is used. The size
// check turns down blocks too short to hold a header. The metafile in Copy still belongs to the
// block, and callers must not delete it by itself.
const METAFILEPICT* PeekPict(HGLOBAL MetaPict, METAFILEPICT& Copy) {
    if (!MetaPict || GlobalSize(MetaPict) < sizeof(METAFILEPICT)) return nullptr;
    const auto* p = static_cast<const METAFILEPICT*>(GlobalLock(MetaPict));
    if (!p) return nullptr;
    Copy = *p;
    GlobalUnlock(MetaPict);
    return &Copy;
}

// A METAFILEPICT block around a metafile whose frame (HIMETRIC) is Frame; null for none.
HGLOBAL MetaPictOf(HENHMETAFILE Metafile, const RECT& Frame) {
    if (!Metafile) return nullptr;
    // The frame starts at 0, 0, so its right and bottom edges are the extents. From here on the
    // block owns the metafile and DestroyMetaPict frees both.
    const METAFILEPICT pict{MM_ANISOTROPIC, Frame.Right, Frame.Bottom, Metafile};
    return GlobalAllocCopy(&pict, sizeof pict);
}

// A page with a folded corner, for classes that have no glyph of their own.
void DrawDocumentGlyph(TCanvas* C, const TRect& R) {
    const int fold = 8;
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(clWhite);
    C->Polygon({{R.Left + 6, R.Top + 1}, {R.Right - 6 - fold, R.Top + 1}, {R.Right - 6, R.Top + 1 + fold},
                {R.Right - 6, R.Bottom - 1}, {R.Left + 6, R.Bottom - 1}});
    C->Polyline({{R.Right - 6 - fold, R.Top + 1}, {R.Right - 6 - fold, R.Top + 1 + fold},
                 {R.Right - 6, R.Top + 1 + fold}});
    // In a square of 32 the lines fall at 13, 17, 21 and 25 from the top.
    for (int y = R.Top + 13; y < R.Bottom - 5; y += 4) {
        C->MoveTo(R.Left + 10, y);
        C->LineTo(R.Right - 10, y);
    }
}

}  // namespace

// Records the icon, with the label centred below it, into a new metafile. DrawIcon receives a
// square of 32 pixels and runs before this returns. An empty label adds no height. The caller
// destroys the result.
HGLOBAL OleMetafilePictFromDrawingAndLabel(const TIconDrawing& DrawIcon, const WideString& Label) {
    // Measure the label first: the picture is as wide as the icon or the label.
    HDC measure = CreateCompatibleDC(nullptr);
    TCanvas probe;
    probe.SetHandle(measure);
    const int textW = Label.empty() ? 0 : std::min(probe.TextWidth(Label), kMaxLabelWidth);
    // Measured on a capital and a descender, so labels have the same height whatever their
    // letters.
    const int textH = Label.empty() ? 0 : probe.TextHeight(u"Ag");
    // The canvas only borrows the device context and must let go of it before it is deleted.
    probe.SetHandle(nullptr);
    DeleteDC(measure);

    // A label 50 wide and 13 high gives w = 54 and h = 32 + 15 = 47; the icon then starts at 11
    // and the text at 2.
    const int w = std::max(kIconSide, textW) + 4;
    const int h = kIconSide + (Label.empty() ? 0 : textH + 2);
    const int ppiX = OleScreenPixelsPerInchX(), ppiY = OleScreenPixelsPerInchY();
    // The frame is in HIMETRIC while the drawing below is in pixels, so both use the same screen
    // resolution.
    const RECT frame{0, 0, PixelsToHimetric(w, ppiX), PixelsToHimetric(h, ppiY)};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    if (!dc) return nullptr;
    {
        // The inner block ends the canvas before the metafile is closed.
        TCanvas c;
        c.SetHandle(dc);
        const TRect icon = Bounds((w - kIconSide) / 2, 0, kIconSide, kIconSide);
        DrawIcon(&c, icon);
        if (!Label.empty()) {
            c.GetBrush()->SetStyle(bsClear);
            c.GetFont()->SetColor(clBlack);
            // The rectangle is as wide as the capped text, so TextRect cuts off the rest of a long
            // label.
            const TRect text = Bounds((w - textW) / 2, kIconSide + 1, textW, textH);
            c.TextRect(text, text.Left, text.Top, Label);
        }
        c.SetHandle(nullptr);
    }
    return MetaPictOf(CloseEnhMetaFile(dc), frame);
}

// A null Class is allowed and gets the page glyph.
HGLOBAL OleMetafilePictFromIconAndLabel(const TOleClassInfo* Class, const WideString& Label) {
    if (Class && Class->DrawIcon) return OleMetafilePictFromDrawingAndLabel(Class->DrawIcon, Label);
    return OleMetafilePictFromDrawingAndLabel(DrawDocumentGlyph, Label);
}

// Makes a new picture and leaves the given one to its owner. Null comes back when there is no
// usable metafile in it.
HGLOBAL OleRelabelIcon(HGLOBAL IconMetaPict, const WideString& Label) {
    METAFILEPICT p;
    if (!PeekPict(IconMetaPict, p) || !p.hMF) return nullptr;
    const int w = HimetricToPixels(p.xExt, OleScreenPixelsPerInchX());
    const int h = HimetricToPixels(p.yExt, OleScreenPixelsPerInchY());
    if (w <= 0 || h <= 0) return nullptr;
    // The picture without its texts at its own size, centred on the icon and cut at the
    // icon's bottom: the old label is neither drawn nor read back as the new one's part.
    HENHMETAFILE glyph = CopyEnhMetaFileWithoutText(static_cast<HENHMETAFILE>(p.hMF));
    if (!glyph) return nullptr;
    HGLOBAL answer = OleMetafilePictFromDrawingAndLabel(
        [&](TCanvas* C, const TRect& R) {
            const HDC dc = C->GetHandle();
            // The clipping must be undone before the label is drawn, since the label lies below
            // the icon's rectangle.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, R.Left, R.Top, R.Right, R.Bottom);
            // Half the surplus width goes to each side. An old picture 54 wide has its icon at 11;
            // if the new icon's rectangle also starts at 11, left is 11 - 11 = 0 and both icons
            // coincide.
            const int left = R.Left + (R.Width() - w) / 2;
            const RECT at{left, R.Top, left + w, R.Top + h};
            PlayEnhMetaFile(dc, glyph, &at);
            RestoreDC(dc, saved);
        },
        Label);
    // The drawing has already been replayed into the new metafile, so the copy is no longer
    // needed.
    DeleteEnhMetaFile(glyph);
    return answer;
}

// Records the object's own icon drawing at the extent it reports. Null when there is no object, no
// positive extent or the drawing fails.
HGLOBAL OleGetObjectIcon(IOleObject* Object) {
    SIZEL e{};
    if (!Object || FAILED(Object->GetViewExtent(DVASPECT_ICON, -1, e)) || e.cx <= 0 || e.cy <= 0) return nullptr;
    const RECT frame{0, 0, e.cx, e.cy};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    if (!dc) return nullptr;
    const RECT r{0, 0, HimetricToPixels(e.cx, OleScreenPixelsPerInchX()), HimetricToPixels(e.cy, OleScreenPixelsPerInchY())};
    const HRESULT drawn = Object->Draw(DVASPECT_ICON, -1, dc, r);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    if (FAILED(drawn)) {
        // A failed drawing still leaves a closed metafile, which nobody else would delete.
        DeleteEnhMetaFile(mf);
        return nullptr;
    }
    return MetaPictOf(mf, frame);
}

// Finds the label by collecting the texts recorded in the metafile. Several pieces are joined by
// single spaces, so "My" and "file" give "My file"; empty ones are skipped.
WideString OleMetaPictLabel(HGLOBAL MetaPict) {
    METAFILEPICT p;
    WideString label;
    if (!PeekPict(MetaPict, p) || !p.hMF) return label;
    for (const WideString& t : GetEnhMetaFileTexts(static_cast<HENHMETAFILE>(p.hMF))) {
        if (t.empty()) continue;
        if (!label.empty()) label += u' ';
        label += t;
    }
    return label;
}

// An unknown class still gets the page glyph as long as there is a label. With UseTypeAsLabel the
// short type name replaces Label, but only for a known class.
HGLOBAL OleGetIconOfClass(const TGUID& ClassID, const WideString& Label, BOOL UseTypeAsLabel) {
    const TOleClassInfo* c = OleFindClass(ClassID);
    if (!c && Label.empty()) return nullptr;
    return OleMetafilePictFromIconAndLabel(c, UseTypeAsLabel && c ? c->ShortUserType : Label);
}


// The metafile goes first, as its handle can be read only while the block exists. A null handle is
// accepted.
void DestroyMetaPict(HGLOBAL MetaPict) {
    METAFILEPICT p;
    if (PeekPict(MetaPict, p) && p.hMF) DeleteEnhMetaFile(static_cast<HENHMETAFILE>(p.hMF));
    if (MetaPict) GlobalFree(MetaPict);
}

// Copies the metafile as well as the block. With a shared handle, destroying one picture would
// break the other.
HGLOBAL DuplicateMetaPict(HGLOBAL MetaPict) {
    METAFILEPICT p;
    if (!PeekPict(MetaPict, p) || !p.hMF) return nullptr;
    HENHMETAFILE mf = CopyEnhMetaFileW(static_cast<HENHMETAFILE>(p.hMF), nullptr);
    if (!mf) return nullptr;
    p.hMF = mf;
    return GlobalAllocCopy(&p, sizeof p);
}

// Turns the picture into a presentation that can be stored. The first GetEnhMetaFileBits call only
// asks for the size; Pres is not changed unless there are bytes to take.
bool IconPresOf(HGLOBAL MetaPict, TOlePres& Pres) {
    METAFILEPICT p;
    if (!PeekPict(MetaPict, p) || !p.hMF) return false;
    const auto mf = static_cast<HENHMETAFILE>(p.hMF);
    const UINT n = GetEnhMetaFileBits(mf, 0, nullptr);
    if (n == 0) return false;
    Pres = {};
    Pres.Format = CF_ENHMETAFILE;
    Pres.Aspect = DVASPECT_ICON;
    Pres.Extent = {p.xExt, p.yExt};
    Pres.Data.resize(n);
    GetEnhMetaFileBits(mf, n, Pres.Data.data());
    return true;
}

// The way back from IconPresOf. Enhanced metafile bytes are used directly, while the older format
// is converted with the help of the mapping mode and extents in pict. Other formats give null.
HGLOBAL MetaPictOfPres(const TOlePres& Pres) {
    const UINT n = static_cast<UINT>(Pres.Data.size());
    HENHMETAFILE mf = nullptr;
    METAFILEPICT pict{MM_ANISOTROPIC, Pres.Extent.cx, Pres.Extent.cy, nullptr};
    if (Pres.Format == CF_ENHMETAFILE) mf = SetEnhMetaFileBits(n, Pres.Data.data());
    else if (Pres.Format == CF_METAFILEPICT) mf = SetWinMetaFileBits(n, Pres.Data.data(), nullptr, &pict);
    if (!mf) return nullptr;
    pict.hMF = mf;
    return GlobalAllocCopy(&pict, sizeof pict);
}

// Stretches the picture to R; a null or empty picture draws nothing.
void DrawMetaPict(HDC DC, HGLOBAL MetaPict, const RECT& R) {
    METAFILEPICT p;
    if (PeekPict(MetaPict, p) && p.hMF) PlayEnhMetaFile(DC, static_cast<HENHMETAFILE>(p.hMF), &R);
}

SIZEL MetaPictExtent(HGLOBAL MetaPict) {
    METAFILEPICT p;
    if (!PeekPict(MetaPict, p)) return {0, 0};
    return {p.xExt, p.yExt};
}

// --- Errors ----------------------------------------------------------------------------------
namespace {
// One text per thread, so a failure on one thread is not reported with the message of another.
thread_local WideString gErrorText;
}

void SetOleErrorText(const WideString& Text) { gErrorText = Text; }

// The swap empties the slot, so a text is reported at most once.
WideString TakeOleErrorText() {
    WideString t;
    t.swap(gErrorText);
    return t;
}

// Codes outside the table are shown in hexadecimal, for example "OLE error 8000FFFF", which fits
// the buffer with room to spare.
WideString OleErrorMessage(HRESULT Result) {
    struct TEntry {
        HRESULT Code;
        const char16_t* Text;
    };
    static const TEntry kTexts[] = {
        {E_FAIL, u"Unspecified error"},
        {E_NOTIMPL, u"Not implemented"},
        {E_OUTOFMEMORY, u"Not enough memory"},
        {E_INVALIDARG, u"The parameter is incorrect"},
        {REGDB_E_CLASSNOTREG, u"Class not registered"},
        {OLEOBJ_E_NOVERBS, u"The object has no verbs"},
        {OLEOBJ_E_INVALIDVERB, u"Invalid verb for the object"},
        {CO_E_APPNOTFOUND, u"The application of the object is not available"},
        {MK_E_CANTOPENFILE, u"The linked file cannot be opened"},
        {STG_E_FILENOTFOUND, u"The element could not be found"},
        {STG_E_INVALIDHEADER, u"The data is not a compound file"},
        {STG_E_DOCFILECORRUPT, u"The compound file is damaged"},
        {STG_E_ACCESSDENIED, u"Access denied"},
        {DV_E_FORMATETC, u"Invalid format"},
        {OLE_E_STATIC, u"The object cannot be linked"},
    };
    for (const TEntry& e : kTexts)
        if (e.Code == Result) return e.Text;
    char buf[32];
    std::snprintf(buf, sizeof buf, "OLE error %08X", static_cast<unsigned>(Result));
    return WideString(buf, buf + std::char_traits<char>::length(buf));
}

// A more exact text left by SetOleErrorText wins over the general one for the code. Success
// discards the text too, so that it cannot turn up with a later, unrelated failure.
void OleCheck(HRESULT Result) {
    if (SUCCEEDED(Result)) {
        TakeOleErrorText();
        return;
    }
    WideString text = TakeOleErrorText();
    throw EOleError(text.empty() ? OleErrorMessage(Result) : text);
}

}  // namespace tarvex
