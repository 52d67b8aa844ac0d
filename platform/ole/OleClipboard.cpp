// The clipboard of objects: a data object set by OleSetClipboard while the clipboard keeps
// it, else a data object over what the clipboard holds.
#include <algorithm>
#include <cstring>

#include "Ole.h"
#include "OleClasses.h"
#include "../rtl/Exceptions.h"
#include "../user/DropFiles.h"
#include "../user/GlobalMemory.h"
#include "../vcl/Graphics.h"

namespace tarvex {

std::vector<uint8_t> PackedDibOfBitmap(HBITMAP Bitmap) {
    TBitmap copy;
    if (!copy.CopyOfHandle(Bitmap)) return {};
    // SaveToClipboardFormat also answers a format and a palette; both are dropped here, so callers
    // get the bytes alone.
    UINT format = 0;
    HPALETTE palette = nullptr;
    std::vector<uint8_t> dib;
    copy.SaveToClipboardFormat(format, dib, palette);
    return dib;
}

namespace {

// The clipboard open for reading while it lives; a clipboard its caller opened already
// stays open.
class TClipboardReading {
public:
    // When the open fails, FOpened stays false and the destructor leaves the clipboard alone, so
    // it closes only what this object opened itself.
    TClipboardReading() : FOpened(OpenClipboard(nullptr) != 0) {}
    ~TClipboardReading() {
        if (FOpened) CloseClipboard();
    }
    TClipboardReading(const TClipboardReading&) = delete;
    TClipboardReading& operator=(const TClipboardReading&) = delete;

private:
    bool FOpened;
};

// Copies the block, since a handle from GetClipboardData belongs to the clipboard and may not be
// used once that is closed. The length is GlobalSize, which can exceed what was asked for at
// allocation, so bytes may trail the data. A null or unlockable block gives an empty vector.
std::vector<uint8_t> BlockBytes(HANDLE Block) {
    auto* g = static_cast<HGLOBAL>(Block);
    const auto* p = g ? static_cast<const uint8_t*>(GlobalLock(g)) : nullptr;
    if (!p) return {};
    std::vector<uint8_t> v(p, p + GlobalSize(g));
    GlobalUnlock(g);
    return v;
}

// Walks its own copy of the format list, so later changes to the clipboard don't disturb a walk
// under way. FIndex runs from 0 to the list's size and never past it.
class TEnumFormats : public IEnumFORMATETC {
public:
    TEnumFormats(std::vector<FORMATETC> Formats, size_t Index) : FFormats(std::move(Formats)), FIndex(Index) {}
    HRESULT Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) override {
        // A short fetch still hands over what is left: with 5 formats and FIndex at 3, asking for
        // 4 copies 2, sets Fetched to 2 and answers S_FALSE.
        ULONG n = 0;
        while (n < Count && FIndex < FFormats.size()) Formats[n++] = FFormats[FIndex++];
        if (Fetched) *Fetched = n;
        return n == Count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG Count) override {
        // The step is cut to what is left, so this subtraction cannot wrap: at 3 of 5, skipping 4
        // stops at 5 and answers S_FALSE.
        const size_t left = FFormats.size() - FIndex;
        FIndex += std::min<size_t>(Count, left);
        return Count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        FIndex = 0;
        return S_OK;
    }
    HRESULT Clone(std::shared_ptr<IEnumFORMATETC>& Enum) override {
        Enum = std::make_shared<TEnumFormats>(FFormats, FIndex);
        return S_OK;
    }

private:
    std::vector<FORMATETC> FFormats;
    size_t FIndex;
};

// What the clipboard holds, read when asked.
class TClipboardData : public IDataObject {
public:
    HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) override {
        Medium = STGMEDIUM{};
        // Refused formats end here, so below Format is one that Offered listed; a wrong aspect
        // also comes back as DV_E_FORMATETC.
        if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
        // The bitmap is built from the DIB, so the caller gets a handle of its own and not the
        // clipboard's; ReleaseHandle takes it out of b before b is destroyed.
        if (Format.cfFormat == CF_BITMAP) {
            TBitmap b;
            try {
                b.LoadFromClipboardFormat(CF_DIB, Dib(), nullptr);
            } catch (const Exception&) {
                return DV_E_FORMATETC;
            }
            Medium.tymed = TYMED_GDI;
            Medium.hBitmap = b.ReleaseHandle();
            return Medium.hBitmap ? S_OK : E_OUTOFMEMORY;
        }
        std::vector<uint8_t> bytes;
        if (Format.cfFormat == CF_DIB) {
            bytes = Dib();
        } else if (Format.cfFormat == CF_OBJECTDESCRIPTOR() && !HeldBlock(Format.cfFormat)) {
            std::shared_ptr<IOleObject> object;
            if (FileObject(object) != S_OK || !(Medium.hGlobal = GetObjectDescriptor(object.get()))) return DV_E_FORMATETC;
            Medium.tymed = TYMED_HGLOBAL;
            return S_OK;
        } else {
            // The clipboard is open only while its block is copied; the medium then gets a fresh
            // block of its own, as the clipboard's may not be freed by the receiver.
            TClipboardReading reading;
            bytes = BlockBytes(GetClipboardData(Format.cfFormat));
        }
        if (bytes.empty() || !(Medium.hGlobal = GlobalAllocCopy(bytes.data(), bytes.size()))) return DV_E_FORMATETC;
        Medium.tymed = TYMED_HGLOBAL;
        return S_OK;
    }

    // The object the clipboard holds as a compound file (another program's), else an object of
    // the first file, saved into the medium's storage.
    HRESULT GetDataHere(const FORMATETC& Format, STGMEDIUM& Medium) override {
        if (Format.cfFormat != CF_EMBEDDEDOBJECT() || !(Format.tymed & TYMED_ISTORAGE) || !Medium.pstg)
            return DV_E_FORMATETC;
        // A compound file already on the clipboard goes before the files, and its content is
        // copied into the caller's storage, which must exist already.
        if (HeldBlock(Format.cfFormat)) {
            std::shared_ptr<IStorage> held;
            if (HRESULT r = HeldStorage(Format.cfFormat, held); r != S_OK) return r;
            return held->CopyTo(Medium.pstg.get());
        }
        std::shared_ptr<IOleObject> object;
        if (HRESULT r = FileObject(object); r != S_OK) return r;
        return OleSave(object.get(), Medium.pstg, FALSE);
    }

    HRESULT QueryGetData(const FORMATETC& Format) override {
        if (Format.dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        // The media need only overlap: TYMED_HGLOBAL | TYMED_GDI matches CF_BITMAP, offered as
        // TYMED_GDI. The list is built afresh at each question, so the answer follows the
        // clipboard's present content.
        for (const FORMATETC& f : Offered())
            if (f.cfFormat == Format.cfFormat && (f.tymed & Format.tymed)) return S_OK;
        return DV_E_FORMATETC;
    }

    HRESULT GetCanonicalFormatEtc(const FORMATETC&, FORMATETC& Out) override {
        // The interface wants ptd cleared even when no canonical format is given.
        Out.ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetData(const FORMATETC&, STGMEDIUM&, BOOL) override { return E_NOTIMPL; }

    HRESULT EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) override {
        if (Direction != DATADIR_GET) return E_NOTIMPL;
        Enum = std::make_shared<TEnumFormats>(Offered(), 0);
        return S_OK;
    }

private:
    static FORMATETC Entry(UINT Format, DWORD Tymed) { return FORMATETC{Format, nullptr, DVASPECT_CONTENT, -1, Tymed}; }

    // The clipboard's formats with their media, and those made of them.
    static std::vector<FORMATETC> Offered() {
        TClipboardReading reading;
        std::vector<FORMATETC> v;
        bool picture = false, files = false;
        for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
            if (f == CF_BITMAP || f == CF_DIB) {
                picture = true;
            } else if (f == CF_HDROP) {
                files = !DragQueryFiles(static_cast<HDROP>(GetClipboardData(CF_HDROP))).empty();
                v.push_back(Entry(f, TYMED_HGLOBAL));
            } else if (f == CF_EMBEDDEDOBJECT()) {
                // A storage another program flattened into a compound file's bytes.
                v.push_back(Entry(f, TYMED_ISTORAGE));
            } else if (f != CF_PALETTE && f != CF_ENHMETAFILE && f != CF_METAFILEPICT) {
                v.push_back(Entry(f, TYMED_HGLOBAL));
            }
        }
        // Either picture format is enough to offer both, once each, since Dib makes a DIB of a
        // bitmap and GetData a bitmap of a DIB.
        if (picture) {
            v.push_back(Entry(CF_DIB, TYMED_HGLOBAL));
            v.push_back(Entry(CF_BITMAP, TYMED_GDI));
        }
        // Files can be embedded through FileObject, unless the clipboard holds an object, which
        // the loop has listed. The descriptor is added only when absent, so it isn't listed twice.
        if (files && !HeldBlock(CF_EMBEDDEDOBJECT())) {
            v.push_back(Entry(CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE));
            if (!IsClipboardFormatAvailable(CF_OBJECTDESCRIPTOR())) v.push_back(Entry(CF_OBJECTDESCRIPTOR(), TYMED_HGLOBAL));
        }
        return v;
    }

    static bool HeldBlock(UINT Format) { return IsClipboardFormatAvailable(Format) != 0; }

    // The compound file the clipboard holds for Format, opened; the compound-file reader's
    // error when the bytes are none.
    static HRESULT HeldStorage(UINT Format, std::shared_ptr<IStorage>& Storage) {
        std::vector<uint8_t> bytes;
        {
            TClipboardReading reading;
            bytes = BlockBytes(GetClipboardData(Format));
        }
        if (bytes.empty()) return DV_E_FORMATETC;
        std::shared_ptr<ILockBytes> lock;
        // TRUE makes the lock bytes free the block when they are released.
        if (HRESULT r = CreateILockBytesOnHGlobal(GlobalAllocCopy(bytes.data(), bytes.size()), TRUE, lock); r != S_OK)
            return r;
        return StgOpenStorageOnILockBytes(lock, STGM_READ | STGM_SHARE_EXCLUSIVE, Storage);
    }

    // The picture as a packed DIB: the clipboard's own, or made of its bitmap.
    static std::vector<uint8_t> Dib() {
        // A CF_BITMAP handle is the clipboard's, so it must be turned into bytes before reading
        // closes it.
        TClipboardReading reading;
        if (IsClipboardFormatAvailable(CF_DIB)) return BlockBytes(GetClipboardData(CF_DIB));
        return PackedDibOfBitmap(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)));
    }

    static HRESULT FileObject(std::shared_ptr<IOleObject>& Object) {
        std::vector<WideString> files;
        {
            TClipboardReading reading;
            files = DragQueryFiles(static_cast<HDROP>(GetClipboardData(CF_HDROP)));
        }
        if (files.empty()) return DV_E_FORMATETC;
        // With several files, only the first becomes the object.
        return CreateObjectOfFile(files[0], Object);
    }
};

struct TClipboardSlot {
    std::shared_ptr<IDataObject> Data;
    DWORD Sequence = 0;   // the clipboard's when Data took it over
};

TClipboardSlot& Slot() {
    static TClipboardSlot slot;
    return slot;
}

}  // namespace

namespace {

// A format the data object gives as a storage only (an embedded object) goes onto the
// clipboard as the bytes of a compound file holding that storage: the clipboard carries
// blocks of bytes, to other programs too.
void PutStorage(IDataObject* Data, FORMATETC Format) {
    // Runs between OpenClipboard and CloseClipboard in OleSetClipboard. A failure on the way to
    // the bytes returns silently and merely leaves this format off the clipboard.
    std::shared_ptr<ILockBytes> lock;
    std::shared_ptr<IStorage> storage;
    if (CreateILockBytesOnHGlobal(nullptr, TRUE, lock) != S_OK ||
        StgCreateDocfileOnILockBytes(lock, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, storage) != S_OK)
        return;
    Format.tymed = TYMED_ISTORAGE;
    STGMEDIUM m;
    m.tymed = TYMED_ISTORAGE;
    m.pstg = storage;
    // The commit comes before ReadAll so that the bytes hold the whole compound file.
    if (Data->GetDataHere(Format, m) != S_OK || storage->Commit(0) != S_OK) return;
    const std::vector<uint8_t> bytes = lock->ReadAll();
    if (!bytes.empty()) SetClipboardData(Format.cfFormat, GlobalAllocCopy(bytes.data(), bytes.size()));
}

}  // namespace

HRESULT OleSetClipboard(const std::shared_ptr<IDataObject>& Data) {
    if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
    EmptyClipboard();
    // What the data object renders in global memory goes onto the clipboard for everyone.
    std::shared_ptr<IEnumFORMATETC> formats;
    if (Data && Data->EnumFormatEtc(DATADIR_GET, formats) == S_OK && formats) {
        FORMATETC f;
        while (formats->Next(1, &f, nullptr) == S_OK) {
            if (!(f.tymed & TYMED_HGLOBAL)) {
                if (f.tymed & TYMED_ISTORAGE) PutStorage(Data.get(), f);
                continue;
            }
            f.tymed = TYMED_HGLOBAL;
            STGMEDIUM m;
            if (Data->GetData(f, m) != S_OK) continue;
            // Once SetClipboardData succeeds, the system owns the block; clearing hGlobal keeps
            // ReleaseStgMedium from freeing it. After a failure the block is still ours and is
            // freed.
            if (SetClipboardData(f.cfFormat, m.hGlobal)) m.hGlobal = nullptr;
            ReleaseStgMedium(m);
        }
    }
    CloseClipboard();
    Slot().Data = Data;
    // Read last, since writing to the clipboard changes the number; an earlier value would make
    // OleGetClipboard drop Data at once.
    Slot().Sequence = GetClipboardSequenceNumber();
    return S_OK;
}

HRESULT OleGetClipboard(std::shared_ptr<IDataObject>& Data) {
    TClipboardSlot& slot = Slot();
    // A different number means the clipboard was written since, so the kept object no longer
    // speaks for it and is let go.
    if (slot.Data && slot.Sequence != GetClipboardSequenceNumber()) slot.Data.reset();
    Data = slot.Data ? slot.Data : std::make_shared<TClipboardData>();
    return S_OK;
}

HRESULT OleFlushClipboard() {
    // The blocks written by OleSetClipboard stay on the clipboard, so the next OleGetClipboard
    // reads them through TClipboardData.
    Slot().Data.reset();
    return S_OK;
}

}  // namespace tarvex
