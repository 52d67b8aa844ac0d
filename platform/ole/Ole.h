// OLE as the containers of this library use it: COM-shaped interfaces answering result
// codes, compound storages, and an in-process registry of object classes that stands in
// for the system's object servers. Objects of classes nobody registered here load, draw
// their stored presentation and save back unchanged; they cannot run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "../gdi/Gdi.h"
#include "../gdi/Metafile.h"
#include "OleStorage.h"
#include "OleTypes.h"
#include "../rtl/Files.h"
#include "../user/Clipboard.h"
#include "../user/UserTypes.h"

namespace tarvex {

class TCanvas;

// --- Aspects, verbs, flags ---------------------------------------------------------------
constexpr DWORD DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8;
constexpr DWORD ADVF_NODATA = 1, ADVF_PRIMEFIRST = 2, ADVF_ONLYONCE = 4;
constexpr LONG OLEIVERB_PRIMARY = 0, OLEIVERB_SHOW = -1, OLEIVERB_OPEN = -2, OLEIVERB_HIDE = -3,
               OLEIVERB_UIACTIVATE = -4, OLEIVERB_INPLACEACTIVATE = -5;
constexpr DWORD OLEVERBATTRIB_NEVERDIRTIES = 1, OLEVERBATTRIB_ONCONTAINERMENU = 2;
constexpr DWORD USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3;
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2;
constexpr DWORD OLERENDER_NONE = 0, OLERENDER_DRAW = 1, OLERENDER_FORMAT = 2;
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 1, OLEMISC_ONLYICONIC = 2, OLEMISC_STATIC = 0x400;
constexpr DWORD TYMED_NULL = 0, TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8,
                TYMED_GDI = 16, TYMED_MFPICT = 32, TYMED_ENHMF = 64;
constexpr DWORD DATADIR_GET = 1, DATADIR_SET = 2;

struct OLEVERB {
    LONG lVerb = 0;
    WideString lpszVerbName;
    DWORD fuFlags = 0;     // menu flags
    DWORD grfAttribs = 0;  // OLEVERBATTRIB_*
};

struct FORMATETC {
    UINT cfFormat = 0;
    void* ptd = nullptr;   // no target device is ever used
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_NULL;
};

// The medium of a data transfer. A storage medium carries its storage; an HGLOBAL medium
// its block and a GDI medium its bitmap (freed by ReleaseStgMedium).
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal = nullptr;
    HBITMAP hBitmap = nullptr;   // TYMED_GDI
    std::shared_ptr<IStorage> pstg;
    void* pUnkForRelease = nullptr;
};
void ReleaseStgMedium(STGMEDIUM& Medium);

// --- Interfaces ---------------------------------------------------------------------------
class IOleObject;
class IOleInPlaceSite;
class IOleInPlaceObject;
class IOleDocumentSite;
class IOleDocument;

class IOleClientSite {
public:
    virtual ~IOleClientSite() = default;
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL Show) = 0;
    virtual HRESULT RequestNewObjectLayout() { return E_NOTIMPL; }
    // The optional sides of a site (OleInPlace.h); null: not offered.
    virtual IOleInPlaceSite* QueryInPlaceSite() { return nullptr; }
    virtual IOleDocumentSite* QueryDocumentSite() { return nullptr; }
};

class IAdviseSink {
public:
    virtual ~IAdviseSink() = default;
    virtual void OnDataChange() = 0;
    virtual void OnViewChange(DWORD Aspect, LONG Index) = 0;
    virtual void OnRename() {}
    virtual void OnSave() {}
    virtual void OnClose() {}
};

// A link's source: a file named by its display name.
class IOleLink {
public:
    virtual ~IOleLink() = default;
    virtual HRESULT SetSourceDisplayName(const WideString& Name) = 0;
    virtual HRESULT GetSourceDisplayName(WideString& Name) = 0;
    virtual HRESULT SetUpdateOptions(DWORD Options) = 0;
    virtual HRESULT GetUpdateOptions(DWORD& Options) = 0;
    virtual HRESULT Update() = 0;
};
constexpr DWORD OLEUPDATE_ALWAYS = 1, OLEUPDATE_ONCALL = 3;

class IEnumFORMATETC {
public:
    virtual ~IEnumFORMATETC() = default;
    virtual HRESULT Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) = 0;
    virtual HRESULT Skip(ULONG Count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(std::shared_ptr<IEnumFORMATETC>& Enum) = 0;
};

class IDataObject {
public:
    virtual ~IDataObject() = default;
    virtual HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) = 0;
    virtual HRESULT GetDataHere(const FORMATETC& Format, STGMEDIUM& Medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC& Format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const FORMATETC& In, FORMATETC& Out) = 0;
    virtual HRESULT SetData(const FORMATETC& Format, STGMEDIUM& Medium, BOOL Release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) = 0;
    virtual HRESULT DAdvise(const FORMATETC&, DWORD, IAdviseSink*, DWORD& Connection) {
        Connection = 0;
        return OLE_E_ADVISENOTSUPPORTED;
    }
    virtual HRESULT DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
};

// An embedded or linked object: what the system's object, its view, its cache and its
// persistence answer, gathered in one interface. Query* stand in for QueryInterface of the
// optional interfaces (null: not offered).
class IOleObject : public std::enable_shared_from_this<IOleObject> {
public:
    virtual ~IOleObject() = default;

    // IOleObject
    virtual HRESULT SetClientSite(IOleClientSite* Site) = 0;
    virtual IOleClientSite* GetClientSite() = 0;
    virtual HRESULT SetHostNames(const WideString& ContainerApp, const WideString& ContainerObj) = 0;
    virtual HRESULT Close(DWORD SaveOption) = 0;
    virtual HRESULT DoVerb(LONG Verb, const MSG* Msg, IOleClientSite* Site, LONG Index, HWND Parent,
                           const RECT* PosRect) = 0;
    virtual HRESULT EnumVerbs(std::vector<OLEVERB>& Verbs) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT IsUpToDate() = 0;
    virtual HRESULT GetUserClassID(TGUID& ClassID) = 0;
    virtual HRESULT GetUserType(DWORD Form, WideString& UserType) = 0;
    virtual HRESULT SetExtent(DWORD Aspect, const SIZEL& Size) = 0;
    virtual HRESULT GetExtent(DWORD Aspect, SIZEL& Size) = 0;
    virtual HRESULT GetMiscStatus(DWORD Aspect, DWORD& MiscStatus) = 0;

    // IPersistStorage
    virtual HRESULT InitNew(const std::shared_ptr<IStorage>& Storage) = 0;
    virtual HRESULT Load(const std::shared_ptr<IStorage>& Storage) = 0;
    virtual HRESULT Save(const std::shared_ptr<IStorage>& Storage, BOOL SameAsLoad) = 0;
    virtual HRESULT SaveCompleted(const std::shared_ptr<IStorage>& Storage) = 0;
    virtual HRESULT IsDirty() = 0;

    // IViewObject2: Bounds in logical units of DC.
    virtual HRESULT Draw(DWORD Aspect, LONG Index, HDC DC, const RECT& Bounds) = 0;
    virtual HRESULT SetAdvise(DWORD Aspect, DWORD Advf, IAdviseSink* Sink) = 0;
    virtual HRESULT GetViewExtent(DWORD Aspect, LONG Index, SIZEL& Size) = 0;

    // IOleCache: the icon aspect takes a metafile picture (CF_METAFILEPICT) of its own.
    virtual HRESULT Cache(const FORMATETC& Format, DWORD Advf, DWORD& Connection) = 0;
    virtual HRESULT Uncache(DWORD Connection) = 0;
    virtual HRESULT EnumCache(std::vector<std::pair<DWORD, FORMATETC>>& Nodes) = 0;
    virtual HRESULT SetData(const FORMATETC& Format, STGMEDIUM& Medium, BOOL Release) = 0;

    // Running (our own classes run in process; foreign ones never do).
    virtual HRESULT Run() = 0;
    virtual bool IsRunning() = 0;

    virtual IOleLink* QueryLink() { return nullptr; }
    virtual IDataObject* QueryDataObject() { return nullptr; }
    // While active in place (OleInPlace.h).
    virtual IOleInPlaceObject* QueryInPlaceObject() { return nullptr; }
    virtual IOleDocument* QueryDocument() { return nullptr; }
};

// --- The class registry -------------------------------------------------------------------
// A class of objects this process can create and run: what the system's registry and the
// server together would answer.
struct TOleClassInfo {
    TGUID ClassID;
    WideString ProgID;
    WideString FullUserType, ShortUserType, AppName;
    std::vector<OLEVERB> Verbs;
    std::vector<WideString> FileTypes;   // extensions it takes from files, lower case, no dot
    bool Insertable = true;              // offered by the insert-object dialog
    // Draws the class's icon glyph into a 32 x 32 square at R.
    std::function<void(TCanvas* Canvas, const TRect& R)> DrawIcon;
    std::function<std::shared_ptr<IOleObject>()> Factory;
};

// Registering a class a second time replaces the first registration.
void OleRegisterClass(const TOleClassInfo& Info);
void OleUnregisterClass(const TGUID& ClassID);
// Null for a class nobody registered.
const TOleClassInfo* OleFindClass(const TGUID& ClassID);
// The registered classes in registration order (the insert-object dialog's list).
std::vector<const TOleClassInfo*> OleRegisteredClasses();

HRESULT ProgIDToCLSID(const WideString& ProgID, TGUID& ClassID);   // REGDB_E_CLASSNOTREG
HRESULT ProgIDFromCLSID(const TGUID& ClassID, WideString& ProgID);
extern const TGUID GUID_NULL;
// The classes this library brings.
extern const TGUID CLSID_RyxPicture, CLSID_RyxPackage, CLSID_RyxLink;

// --- Clipboard formats of objects ----------------------------------------------------------
// Registered once per process, by the names every container knows them by.
UINT CF_OBJECTDESCRIPTOR();
UINT CF_EMBEDDEDOBJECT();
UINT CF_LINKSOURCE();

// --- Calls --------------------------------------------------------------------------------
HRESULT OleInitialize(void* Reserved);
void OleUninitialize();
bool OleInitialized();

HRESULT OleCreate(const TGUID& ClassID, DWORD Render, IOleClientSite* Site,
                  const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object);
// A picture file makes a picture object, any other file a package of it.
HRESULT OleCreateFromFile(const TGUID& ClassID, const WideString& FileName, DWORD Render,
                          IOleClientSite* Site, const std::shared_ptr<IStorage>& Storage,
                          std::shared_ptr<IOleObject>& Object);
HRESULT OleCreateLinkToFile(const WideString& FileName, DWORD Render, IOleClientSite* Site,
                            const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object);
HRESULT OleCreateFromData(IDataObject* Data, DWORD Render, IOleClientSite* Site,
                          const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object);
HRESULT OleCreateLinkFromData(IDataObject* Data, DWORD Render, IOleClientSite* Site,
                              const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object);
// A picture object of the bitmap Data offers (CF_DIB, else CF_BITMAP); DV_E_FORMATETC when
// it offers none.
HRESULT OleCreateStaticFromData(IDataObject* Data, DWORD Render, IOleClientSite* Site,
                                const std::shared_ptr<IStorage>& Storage, std::shared_ptr<IOleObject>& Object);
// S_OK when an object can be made of Data, OLE_S_STATIC when only a picture of its bitmap,
// S_FALSE when neither.
HRESULT OleQueryCreateFromData(IDataObject* Data);
// S_OK when Data offers a link source or files to link to.
HRESULT OleQueryLinkFromData(IDataObject* Data);
// The storage's class finds the factory; an unknown class loads as a foreign object.
HRESULT OleLoad(const std::shared_ptr<IStorage>& Storage, IOleClientSite* Site,
                std::shared_ptr<IOleObject>& Object);
HRESULT OleSave(IOleObject* Object, const std::shared_ptr<IStorage>& Storage, BOOL SameAsLoad);
HRESULT OleDraw(IOleObject* Object, DWORD Aspect, HDC DC, const RECT& Bounds);
HRESULT OleRun(IOleObject* Object);
BOOL OleIsRunning(IOleObject* Object);
HRESULT OleSetContainedObject(IOleObject* Object, BOOL Contained);

// Makes the object iconic (showing IconMetaPict, or its class's icon when null) or shows its
// content: the cache follows the aspect, DrawAspect takes the new one, and a content view
// is brought up to date. Answers the last call's result.
HRESULT OleSetDrawAspect(IOleObject* Object, bool Iconic, HGLOBAL IconMetaPict, DWORD& DrawAspect);
// The aspect an object is shown in by what it caches: the icon when it caches the icon
// aspect (as one made iconic, or loaded from a storage whose first presentation is its icon).
DWORD OleCachedDrawAspect(IOleObject* Object);
// The classes besides its own that can read an object's data (ours: a picture and a package
// of a picture file become each other), and a new object of class To holding that data
// (E_INVALIDARG when To cannot read it).
std::vector<TGUID> OleConvertClasses(IOleObject* Object);
HRESULT OleConvertObject(IOleObject* Object, const TGUID& To, std::shared_ptr<IOleObject>& Result);
// An object's compound file as bytes, and an object loaded from such bytes (its storage
// opened on a copy of them); the load fails with STG_E_FILENOTFOUND-like codes for bytes
// that are no compound file.
HRESULT OleSaveToBytes(IOleObject* Object, std::vector<uint8_t>& Bytes);
HRESULT OleLoadFromBytes(const std::vector<uint8_t>& Bytes, IOleClientSite* Site, std::shared_ptr<IStorage>& Storage,
                         std::shared_ptr<IOleObject>& Object);

// A METAFILEPICT block freed when the guard goes (Pict may be taken over by setting it null).
struct TMetaPictGuard {
    HGLOBAL Pict = nullptr;
    ~TMetaPictGuard();
};

// The clipboard of objects. OleSetClipboard takes the clipboard over for Data (its formats in
// global memory go onto it) and OleGetClipboard answers Data until the clipboard changes.
// Otherwise OleGetClipboard answers a data object over what the clipboard holds: its formats
// in global memory as they are (text either way, RTF, a device-independent bitmap...), a
// bitmap as CF_BITMAP and CF_DIB either way, and for a list of files (CF_HDROP) an object of
// the first file ("Embedded Object" with its "Object Descriptor": a picture or a package),
// which OleCreateLinkFromData links to. OleFlushClipboard lets Data go.
HRESULT OleSetClipboard(const std::shared_ptr<IDataObject>& Data);
HRESULT OleGetClipboard(std::shared_ptr<IDataObject>& Data);
HRESULT OleFlushClipboard();

// What an object descriptor on the clipboard ("Object Descriptor", in global memory) says of
// the object offered with it.
struct TObjectDescriptorInfo {
    TGUID ClassID{};
    DWORD DrawAspect = DVASPECT_CONTENT;
    WideString FullUserType, SourceOfCopy;
};
// Reads Data's object descriptor; false when it offers none or the block is shorter than a
// descriptor. Texts end at their terminator or the block's end.
bool ReadObjectDescriptor(IDataObject* Data, TObjectDescriptorInfo& Out);
// The object descriptor block of an object (OBJECTDESCRIPTOR with its two texts); nil when
// it can't be made.
HGLOBAL GetObjectDescriptor(IOleObject* Object);

// A METAFILEPICT block whose picture (hMF, a metafile of ours) shows the class's icon with
// Label under it (UseTypeAsLabel: the class's short user type). Null for an unknown class
// without a label.
HGLOBAL OleGetIconOfClass(const TGUID& ClassID, const WideString& Label, BOOL UseTypeAsLabel);
// The same for a class known only by its stored type name.
HGLOBAL OleMetafilePictFromIconAndLabel(const TOleClassInfo* Class, const WideString& Label);
// The same with the icon square drawn by DrawIcon (a picture made an icon, say).
using TIconDrawing = std::function<void(TCanvas* Canvas, const TRect& R)>;
HGLOBAL OleMetafilePictFromDrawingAndLabel(const TIconDrawing& DrawIcon, const WideString& Label);
// The icon of an icon picture with Label under it in place of its own; null for no picture.
HGLOBAL OleRelabelIcon(HGLOBAL IconMetaPict, const WideString& Label);
// A copy of the icon an object shows in its icon aspect (its cached one, a picture of its
// own); null when it draws none.
HGLOBAL OleGetObjectIcon(IOleObject* Object);
// The label an icon picture shows (its texts joined by spaces); empty when it has none.
WideString OleMetaPictLabel(HGLOBAL MetaPict);
// Frees a METAFILEPICT block and its metafile.
void DestroyMetaPict(HGLOBAL MetaPict);
// Copies a METAFILEPICT block with its metafile; null for anything else.
HGLOBAL DuplicateMetaPict(HGLOBAL MetaPict);
// Plays a METAFILEPICT block into R.
void DrawMetaPict(HDC DC, HGLOBAL MetaPict, const RECT& R);
// The picture's extent in HIMETRIC.
SIZEL MetaPictExtent(HGLOBAL MetaPict);

// Screen pixels per inch, read once, for HIMETRIC conversions (MulDiv(px, 2540, ppi)).
int OleScreenPixelsPerInchX();
int OleScreenPixelsPerInchY();
int PixelsToHimetric(int Pixels, int Ppi);
int HimetricToPixels(int Himetric, int Ppi);

// Error information of the last failed call on this thread (set by the objects), taken by
// OleCheck for its message.
void SetOleErrorText(const WideString& Text);
WideString TakeOleErrorText();
// Raises EOleError for a failing result: the object's error text when it left one, else
// the system's text for the code.
void OleCheck(HRESULT Result);
WideString OleErrorMessage(HRESULT Result);

}  // namespace tarvex
