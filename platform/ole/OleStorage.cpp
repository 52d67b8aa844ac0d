/*
 * Keeps a compound file as a tree in memory, where each element is either a byte stream or a
 * nested storage. Opening parses the whole file into the tree through libgsf, and edits then
 * change the tree alone. Commit on the root turns the tree back into file bytes and writes them to
 * the memory block or file the root is bound to. Nested storages are shared by pointer with their
 * parent, so changes made through them are part of the root's next commit.
 */
#include "OleStorage.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstring>

#include "../rtl/Exceptions.h"
#include "../rtl/Strings.h"
#include "../user/GlobalMemory.h"

namespace tarvex {

// --- Lock bytes ---------------------------------------------------------------------------
ILockBytes::ILockBytes(HGLOBAL Mem, bool DeleteOnRelease) : FMem(Mem), FDeleteOnRelease(DeleteOnRelease) {}

// The block is freed only if ownership was handed over at creation; otherwise it outlives this
// object and the caller frees it.
ILockBytes::~ILockBytes() {
    if (FDeleteOnRelease && FMem) GlobalFree(FMem);
}

std::vector<uint8_t> ILockBytes::ReadAll() const {
    // The allocator's size is used, so the result can end with the zero bytes that WriteAll puts
    // after the data. A block that cannot be locked reads as empty.
    const size_t n = GlobalSize(FMem);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(FMem));
    std::vector<uint8_t> out;
    if (p) out.assign(p, p + n);
    GlobalUnlock(FMem);
    return out;
}

HRESULT ILockBytes::WriteAll(const uint8_t* Data, size_t Size) {
    // Resizing may yield a different handle, so one fetched earlier should be fetched again after
    // a write. If it fails, the old block and its contents stay in FMem.
    HGLOBAL mem = FMem ? GlobalReAlloc(FMem, Size, GMEM_MOVEABLE) : GlobalAlloc(GMEM_MOVEABLE, Size);
    if (!mem) return STG_E_MEDIUMFULL;
    FMem = mem;
    auto* p = static_cast<uint8_t*>(GlobalLock(FMem));
    if (!p) return STG_E_MEDIUMFULL;
    if (Size) std::memcpy(p, Data, Size);
    // GlobalSize may round up; the rest stays zero, as compound files tolerate.
    std::memset(p + Size, 0, GlobalSize(FMem) - Size);
    GlobalUnlock(FMem);
    return S_OK;
}

HRESULT CreateILockBytesOnHGlobal(HGLOBAL Mem, BOOL DeleteOnRelease, std::shared_ptr<ILockBytes>& LockBytes) {
    // A null handle asks for a new, empty block; after that a null can only mean that memory ran
    // out.
    if (!Mem) Mem = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!Mem) return E_OUTOFMEMORY;
    LockBytes = std::make_shared<ILockBytes>(Mem, DeleteOnRelease != 0);
    return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* LockBytes, HGLOBAL& Mem) {
    // The handle is lent, not given: the lock bytes may still free it when they go.
    Mem = LockBytes ? LockBytes->GetHGlobal() : nullptr;
    return Mem ? S_OK : E_INVALIDARG;
}

// --- GUID bytes -----------------------------------------------------------------------------
void GuidToBytes(const TGUID& G, uint8_t Out[16]) {
    // The first three fields are stored low byte first whatever the machine's byte order, so a D1
    // of 0x12345678 becomes 78 56 34 12. The last eight bytes are a plain sequence and are copied
    // as they are.
    for (int i = 0; i < 4; ++i) Out[i] = static_cast<uint8_t>(G.D1 >> (8 * i));
    Out[4] = static_cast<uint8_t>(G.D2);
    Out[5] = static_cast<uint8_t>(G.D2 >> 8);
    Out[6] = static_cast<uint8_t>(G.D3);
    Out[7] = static_cast<uint8_t>(G.D3 >> 8);
    std::memcpy(Out + 8, G.D4, 8);
}

TGUID GuidFromBytes(const uint8_t In[16]) {
    TGUID g;
    // Widened before shifting, since a byte promoted to int and shifted by 24 could run into the
    // sign bit.
    g.D1 = uint32_t(In[0]) | uint32_t(In[1]) << 8 | uint32_t(In[2]) << 16 | uint32_t(In[3]) << 24;
    g.D2 = static_cast<uint16_t>(In[4] | In[5] << 8);
    g.D3 = static_cast<uint16_t>(In[6] | In[7] << 8);
    std::memcpy(g.D4, In + 8, 8);
    return g;
}

// --- The tree -------------------------------------------------------------------------------
namespace {

bool SameName(const WideString& A, const WideString& B) {
    // Element names compare without regard to case, as in compound files.
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i) {
        char16_t a = A[i], b = B[i];
        // Folds the 26 ASCII letters only: "Contents" equals "CONTENTS", but two names that differ
        // in the case of an accented letter are different elements.
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
        if (a != b) return false;
    }
    return true;
}

bool ValidName(const WideString& Name) {
    // A directory entry holds 32 UTF-16 units including the terminator, which leaves 31 for the
    // name. Control characters pass, as standard OLE stream names begin with one.
    if (Name.empty() || Name.size() > 31) return false;
    return std::none_of(Name.begin(), Name.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == u':' || c == u'!'; });
}

}  // namespace

IStorage::TElement* IStorage::Find(const WideString& Name) {
    for (TElement& e : FElements)
        if (SameName(e.Name, Name)) return &e;
    return nullptr;
}

const IStorage::TElement* IStorage::Find(const WideString& Name) const {
    return const_cast<IStorage*>(this)->Find(Name);
}

HRESULT IStorage::CreateStream(const WideString& Name, DWORD Mode, const std::vector<uint8_t>& Data) {
    if (!ValidName(Name)) return STG_E_INVALIDNAME;
    if (TElement* e = Find(Name)) {
        // An existing element is replaced only when the caller asks for it with STGM_CREATE.
        if (!(Mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
        // A non-null Storage is what marks an element as a storage, so it has to be cleared or the
        // new bytes would stay hidden behind it. The element keeps its position and the spelling
        // of its first name.
        e->Storage.reset();
        e->Data = Data;
        return S_OK;
    }
    FElements.push_back({Name, Data, nullptr});
    return S_OK;
}

HRESULT IStorage::OpenStream(const WideString& Name, std::vector<uint8_t>& Data) const {
    const std::vector<uint8_t>* p = PeekStream(Name);
    if (!p) return STG_E_FILENOTFOUND;
    Data = *p;
    return S_OK;
}

const std::vector<uint8_t>* IStorage::PeekStream(const WideString& Name) const {
    const TElement* e = Find(Name);
    // Gives the element's own bytes without a copy, so the pointer is good only until the element
    // is changed or removed. A storage of that name answers null, just as a missing element does.
    return e && !e->Storage ? &e->Data : nullptr;
}

HRESULT IStorage::CreateStorage(const WideString& Name, DWORD Mode, std::shared_ptr<IStorage>& Storage) {
    if (!ValidName(Name)) return STG_E_INVALIDNAME;
    if (TElement* e = Find(Name)) {
        if (!(Mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
        e->Data.clear();
        // The replaced storage is dropped, not emptied: anyone still holding it keeps the old
        // contents, but they no longer belong to this tree.
        e->Storage = std::make_shared<IStorage>();
        Storage = e->Storage;
        return S_OK;
    }
    FElements.push_back({Name, {}, std::make_shared<IStorage>()});
    Storage = FElements.back().Storage;
    return S_OK;
}

HRESULT IStorage::OpenStorage(const WideString& Name, std::shared_ptr<IStorage>& Storage) const {
    const TElement* e = Find(Name);
    if (!e || !e->Storage) return STG_E_FILENOTFOUND;
    // The caller gets the same object that the tree holds, so edits show up in the parent at once.
    Storage = e->Storage;
    return S_OK;
}

HRESULT IStorage::DestroyElement(const WideString& Name) {
    for (auto it = FElements.begin(); it != FElements.end(); ++it)
        if (SameName(it->Name, Name)) {
            FElements.erase(it);
            return S_OK;
        }
    return STG_E_FILENOTFOUND;
}

HRESULT IStorage::EnumElements(std::vector<STATSTG>& Elements) const {
    Elements.clear();
    for (const TElement& e : FElements) {
        STATSTG s;
        s.pwcsName = e.Name;
        s.type = e.Storage ? STGTY_STORAGE : STGTY_STREAM;
        s.cbSize = e.Storage ? 0 : e.Data.size();
        // Only storages carry a class of their own; for a stream the field keeps its default.
        if (e.Storage) s.clsid = e.Storage->FClass;
        Elements.push_back(std::move(s));
    }
    return S_OK;
}

HRESULT IStorage::CopyTo(IStorage* Dest) const {
    if (!Dest) return STG_E_INVALIDPOINTER;
    // Copying onto itself would replace elements of the very list being walked.
    if (Dest == this) return S_OK;
    Dest->FClass = FClass;
    for (const TElement& e : FElements) {
        if (e.Storage) {
            std::shared_ptr<IStorage> sub;
            // Storages present on both sides are merged, so elements that exist only in the
            // destination survive. A stream in the way is replaced by a new storage.
            if (TElement* d = Dest->Find(e.Name); d && d->Storage) sub = d->Storage;
            else if (HRESULT r = Dest->CreateStorage(e.Name, STGM_CREATE, sub); FAILED(r)) return r;
            if (HRESULT r = e.Storage->CopyTo(sub.get()); FAILED(r)) return r;
        } else if (HRESULT r = Dest->CreateStream(e.Name, STGM_CREATE, e.Data); FAILED(r)) {
            return r;
        }
    }
    return S_OK;
}

HRESULT IStorage::SetClass(const TGUID& ClassID) {
    FClass = ClassID;
    return S_OK;
}

size_t IStorage::ElementCount() const {
    // Counts this storage too: a root with one stream and one nested storage of two streams gives
    // 1 + 1 + (1 + 2) = 5.
    size_t n = 1;
    for (const TElement& e : FElements) n += e.Storage ? e.Storage->ElementCount() : 1;
    return n;
}

uint64_t IStorage::TotalStreamBytes() const {
    uint64_t n = 0;
    for (const TElement& e : FElements) n += e.Storage ? e.Storage->TotalStreamBytes() : e.Data.size();
    return n;
}

HRESULT IStorage::Commit(DWORD) {
    // A memory block takes precedence over a file name. A storage with neither, such as a nested
    // one, succeeds without writing anything; its contents go out when the root commits.
    if (FLockBytes) {
        const std::vector<uint8_t> file = ToCompoundFile();
        // Even a storage without elements produces a header, so no bytes at all means that
        // building the file failed. The target has not been touched at this point.
        if (file.empty()) return STG_E_WRITEFAULT;
        return FLockBytes->WriteAll(file.data(), file.size());
    }
    if (!FFileName.empty()) {
        const std::vector<uint8_t> file = ToCompoundFile();
        if (file.empty()) return STG_E_WRITEFAULT;
        try {
            WriteFileAtomic(FFileName, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
        } catch (const Exception&) {
            return STG_E_ACCESSDENIED;
        }
    }
    return S_OK;
}

// --- Compound files through libgsf ------------------------------------------------------------
namespace {

// Holds one GObject reference and gives it up on leaving the scope, which covers the early returns
// below. Copying is barred because two holders would release the same reference twice.
template <class T>
struct TGObject {
    T* P = nullptr;
    explicit TGObject(T* p) : P(p) {}
    ~TGObject() {
        if (P) g_object_unref(P);
    }
    TGObject(const TGObject&) = delete;
    TGObject& operator=(const TGObject&) = delete;
};

bool WriteTree(const IStorage& Storage, GsfOutfile* Dir);

// Writes one element below Dir: a non-null Sub makes it a storage, otherwise Data must point to
// the stream's bytes. Calls WriteTree for a storage, which comes back here for each of its
// elements.
bool WriteElement(GsfOutfile* Dir, const WideString& Name, const std::vector<uint8_t>* Data,
                  const IStorage* Sub) {
    const std::string name = WideToUtf8(Name);
    TGObject<GsfOutput> child(gsf_outfile_new_child(Dir, name.c_str(), Sub != nullptr));
    if (!child.P) return false;
    bool ok = true;
    if (Sub) {
        uint8_t clsid[16];
        GuidToBytes(Sub->GetClass(), clsid);
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child.P), clsid);
        ok = WriteTree(*Sub, GSF_OUTFILE(child.P));
    } else if (!Data->empty()) {
        ok = gsf_output_write(child.P, Data->size(), Data->data());
    }
    // The close comes first in the expression so that it also happens after a failed write.
    return gsf_output_close(child.P) && ok;
}

bool WriteTree(const IStorage& Storage, GsfOutfile* Dir) {
    std::vector<STATSTG> elements;
    Storage.EnumElements(elements);
    for (const STATSTG& s : elements) {
        // Keeps the nested storage alive while its subtree is being written.
        std::shared_ptr<IStorage> sub;
        if (s.type == STGTY_STORAGE) {
            Storage.OpenStorage(s.pwcsName, sub);
            if (!WriteElement(Dir, s.pwcsName, nullptr, sub.get())) return false;
        } else if (!WriteElement(Dir, s.pwcsName, Storage.PeekStream(s.pwcsName), nullptr)) {
            return false;
        }
    }
    return true;
}

// Shared by reference through the whole recursion, so the element count covers the entire file and
// not one directory.
struct TReadLimits {
    size_t FileSize;
    size_t Elements = 0;
};

// Copies the children of Dir into Into, going down into storages. A file of 4096 bytes may hold
// 4096 / 128 = 32 elements; the 33rd ends the read as corrupt. Every level of nesting uses up an
// element as well, so the same limit bounds the depth of the recursion.
HRESULT ReadTree(GsfInfile* Dir, IStorage& Into, TReadLimits& Limits) {
    const int n = gsf_infile_num_children(Dir);
    for (int i = 0; i < n; ++i) {
        // Every element takes a directory entry of 128 bytes: more than the file can hold is
        // a damaged directory.
        if (++Limits.Elements > Limits.FileSize / 128) return STG_E_DOCFILECORRUPT;
        const char* rawName = gsf_infile_name_by_index(Dir, i);
        TGObject<GsfInput> child(gsf_infile_child_by_index(Dir, i));
        if (!child.P || !rawName) return STG_E_DOCFILECORRUPT;
        const WideString name = Utf8ToWide(rawName);
        // libgsf reports a negative child count for a stream and 0 for an empty storage, so the
        // comparison has to include 0 for empty storages to survive.
        if (GSF_IS_INFILE(child.P) && gsf_infile_num_children(GSF_INFILE(child.P)) >= 0) {
            std::shared_ptr<IStorage> sub;
            // A name that ValidName rejects makes the whole file count as corrupt, while a
            // repeated name replaces the earlier element.
            if (FAILED(Into.CreateStorage(name, STGM_CREATE, sub))) return STG_E_DOCFILECORRUPT;
            uint8_t clsid[16];
            if (GSF_IS_INFILE_MSOLE(child.P) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.P), clsid))
                sub->SetClass(GuidFromBytes(clsid));
            if (HRESULT r = ReadTree(GSF_INFILE(child.P), *sub, Limits); FAILED(r)) return r;
        } else {
            const gsf_off_t size = gsf_input_size(child.P);
            // A stream cannot be larger than the file that holds it.
            if (size < 0 || static_cast<uint64_t>(size) > Limits.FileSize) return STG_E_DOCFILECORRUPT;
            // The buffer is allocated after the size check, so a damaged size field cannot ask for
            // more memory than the file's own length.
            std::vector<uint8_t> data(static_cast<size_t>(size));
            if (size > 0 && !gsf_input_read(child.P, data.size(), data.data())) return STG_E_DOCFILECORRUPT;
            if (FAILED(Into.CreateStream(name, STGM_CREATE, data))) return STG_E_DOCFILECORRUPT;
        }
    }
    return S_OK;
}

void SilenceGsfWarnings() {
    // A damaged file is reported through the result; the library's own warnings would only
    // clutter the output.
    static const bool once = [] {
        // The handlers swallow these levels for the whole process, not just for the call in
        // progress. The static initializer installs them once, however often files are read or
        // written.
        g_log_set_handler("libgsf:msole", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        g_log_set_handler("libgsf", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)once;
}

}  // namespace

std::vector<uint8_t> IStorage::ToCompoundFile() const {
    SilenceGsfWarnings();
    TGObject<GsfOutput> mem(gsf_output_memory_new());
    bool ok = false;
    {
        // The inner scope makes sure that the compound file is closed and released before the
        // memory output is read: the bytes are complete only after the close.
        TGObject<GsfOutfile> ole(gsf_outfile_msole_new(mem.P));
        if (ole.P) {
            uint8_t clsid[16];
            GuidToBytes(FClass, clsid);
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.P), clsid);
            ok = WriteTree(*this, ole.P);
            ok = gsf_output_close(GSF_OUTPUT(ole.P)) && ok;
        }
    }
    if (!ok) return {};
    const gsf_off_t size = gsf_output_size(mem.P);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem.P));
    if (!bytes || size <= 0) return {};
    return std::vector<uint8_t>(bytes, bytes + size);
}

HRESULT IStorage::FromCompoundFile(const uint8_t* Data, size_t Size) {
    static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The length is tested first, so the comparison never reads past a short or empty buffer. 512
    // bytes is the size of the compound file header.
    if (Size < 512 || std::memcmp(Data, kSignature, 8) != 0) return STG_E_INVALIDHEADER;
    SilenceGsfWarnings();
    // FALSE leaves the buffer with the caller; libgsf reads from it directly, so it has to stay in
    // place until the tree is built.
    TGObject<GsfInput> input(gsf_input_memory_new(Data, static_cast<gsf_off_t>(Size), FALSE));
    GError* error = nullptr;
    TGObject<GsfInfile> ole(gsf_infile_msole_new(input.P, &error));
    if (error) g_error_free(error);
    if (!ole.P) return STG_E_DOCFILECORRUPT;
    // Everything is read into a separate tree and moved over at the end, so a damaged file leaves
    // this storage as it was.
    IStorage tree;
    TReadLimits limits{Size};
    if (HRESULT r = ReadTree(ole.P, tree, limits); FAILED(r)) return r;
    uint8_t clsid[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.P), clsid)) tree.FClass = GuidFromBytes(clsid);
    FElements = std::move(tree.FElements);
    FClass = tree.FClass;
    return S_OK;
}

// --- Creating and opening -------------------------------------------------------------------------
HRESULT StgCreateDocfileOnILockBytes(const std::shared_ptr<ILockBytes>& LockBytes, DWORD Mode,
                                     std::shared_ptr<IStorage>& Storage) {
    if (!LockBytes) return STG_E_INVALIDPOINTER;
    auto stg = std::make_shared<IStorage>();
    stg->SetLockBytes(LockBytes);
    // Committing at once puts a valid empty compound file into the block, replacing what it held,
    // and the caller gets a storage only if that worked.
    if (HRESULT r = stg->Commit(STGC_DEFAULT); FAILED(r)) return r;
    Storage = std::move(stg);
    return S_OK;
}

HRESULT StgOpenStorageOnILockBytes(const std::shared_ptr<ILockBytes>& LockBytes, DWORD Mode,
                                   std::shared_ptr<IStorage>& Storage) {
    if (!LockBytes) return STG_E_INVALIDPOINTER;
    const std::vector<uint8_t> bytes = LockBytes->ReadAll();
    auto stg = std::make_shared<IStorage>();
    if (HRESULT r = stg->FromCompoundFile(bytes.data(), bytes.size()); FAILED(r)) return r;
    // Bound after the parse, so that later commits go back to the same block. A block without a
    // compound file in it fails above and is not changed.
    stg->SetLockBytes(LockBytes);
    Storage = std::move(stg);
    return S_OK;
}

HRESULT StgCreateDocfile(const WideString& FileName, DWORD Mode, std::shared_ptr<IStorage>& Storage) {
    auto stg = std::make_shared<IStorage>();
    stg->SetFileName(FileName);
    // Writes the empty file straight away, so a path that cannot be written is reported here and
    // not at the first real commit.
    if (HRESULT r = stg->Commit(STGC_DEFAULT); FAILED(r)) return r;
    Storage = std::move(stg);
    return S_OK;
}

HRESULT StgOpenStorage(const WideString& FileName, DWORD Mode, std::shared_ptr<IStorage>& Storage) {
    std::string bytes;
    // Every kind of read failure is reported as a missing file. The contents are read in full, and
    // the tree keeps no link to the file but its name.
    if (!ReadFileBytes(FileName, bytes)) return STG_E_FILENOTFOUND;
    auto stg = std::make_shared<IStorage>();
    if (HRESULT r = stg->FromCompoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); FAILED(r))
        return r;
    stg->SetFileName(FileName);
    Storage = std::move(stg);
    return S_OK;
}

HRESULT WriteClassStg(IStorage* Storage, const TGUID& ClassID) {
    // Changes the tree in memory; the class reaches the file with the next commit.
    return Storage ? Storage->SetClass(ClassID) : STG_E_INVALIDPOINTER;
}

HRESULT ReadClassStg(IStorage* Storage, TGUID& ClassID) {
    if (!Storage) return STG_E_INVALIDPOINTER;
    ClassID = Storage->GetClass();
    return S_OK;
}

}  // namespace tarvex
