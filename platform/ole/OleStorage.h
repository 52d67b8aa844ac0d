// Compound storages: a tree of storages and streams kept in memory, read from and
// committed to compound files. A root storage made on lock bytes writes the whole file
// into them at Commit; its sub-storages commit with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "OleTypes.h"
#include "../rtl/Files.h"
#include "../user/UserTypes.h"

namespace tarvex {

constexpr DWORD STGM_READ = 0, STGM_WRITE = 1, STGM_READWRITE = 2, STGM_SHARE_EXCLUSIVE = 0x10,
                STGM_CREATE = 0x1000, STGM_TRANSACTED = 0x10000;
constexpr DWORD STGC_DEFAULT = 0;
constexpr DWORD STGTY_STORAGE = 1, STGTY_STREAM = 2;

// Bytes on a movable global memory block (the compound file of a container).
class ILockBytes {
public:
    ILockBytes(HGLOBAL Mem, bool DeleteOnRelease);
    ~ILockBytes();
    ILockBytes(const ILockBytes&) = delete;
    ILockBytes& operator=(const ILockBytes&) = delete;
    HGLOBAL GetHGlobal() const { return FMem; }
    // The block's bytes (GlobalSize of them).
    std::vector<uint8_t> ReadAll() const;
    // Replaces the content; the block grows or shrinks to Size.
    HRESULT WriteAll(const uint8_t* Data, size_t Size);

private:
    HGLOBAL FMem;
    bool FDeleteOnRelease;
};

HRESULT CreateILockBytesOnHGlobal(HGLOBAL Mem, BOOL DeleteOnRelease, std::shared_ptr<ILockBytes>& LockBytes);
HRESULT GetHGlobalFromILockBytes(ILockBytes* LockBytes, HGLOBAL& Mem);

struct STATSTG {
    WideString pwcsName;
    DWORD type = STGTY_STREAM;
    uint64_t cbSize = 0;
    TGUID clsid;
};

class IStorage : public std::enable_shared_from_this<IStorage> {
public:
    IStorage() = default;
    IStorage(const IStorage&) = delete;
    IStorage& operator=(const IStorage&) = delete;

    // Streams are read and written whole. CreateStream replaces an existing stream with
    // STGM_CREATE and answers STG_E_FILEALREADYEXISTS without it.
    HRESULT CreateStream(const WideString& Name, DWORD Mode, const std::vector<uint8_t>& Data);
    HRESULT WriteStream(const WideString& Name, const std::vector<uint8_t>& Data) {
        return CreateStream(Name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, Data);
    }
    HRESULT OpenStream(const WideString& Name, std::vector<uint8_t>& Data) const;
    const std::vector<uint8_t>* PeekStream(const WideString& Name) const;
    HRESULT CreateStorage(const WideString& Name, DWORD Mode, std::shared_ptr<IStorage>& Storage);
    HRESULT OpenStorage(const WideString& Name, std::shared_ptr<IStorage>& Storage) const;
    HRESULT DestroyElement(const WideString& Name);
    HRESULT EnumElements(std::vector<STATSTG>& Elements) const;
    // Copies every element and the class into Dest (elements of Dest with other names stay).
    HRESULT CopyTo(IStorage* Dest) const;
    // For the root storage on lock bytes: writes the compound file into them.
    HRESULT Commit(DWORD Flags);
    HRESULT SetClass(const TGUID& ClassID);
    const TGUID& GetClass() const { return FClass; }
    // Elements in total, this storage's included (bounds the work of a copy).
    size_t ElementCount() const;
    // Bytes of every stream below this storage.
    uint64_t TotalStreamBytes() const;

    // The compound file of this storage's tree; the root's own for a committed root.
    std::vector<uint8_t> ToCompoundFile() const;
    // Replaces the tree by the one of a compound file; STG_E_INVALIDHEADER for data that
    // is not one, STG_E_DOCFILECORRUPT for a damaged one (nothing changes then).
    HRESULT FromCompoundFile(const uint8_t* Data, size_t Size);

    void SetLockBytes(std::shared_ptr<ILockBytes> LockBytes) { FLockBytes = std::move(LockBytes); }
    void SetFileName(const WideString& FileName) { FFileName = FileName; }

private:
    struct TElement {
        WideString Name;
        std::vector<uint8_t> Data;             // a stream's bytes
        std::shared_ptr<IStorage> Storage;     // set for a storage
    };
    TElement* Find(const WideString& Name);
    const TElement* Find(const WideString& Name) const;
    std::vector<TElement> FElements;
    TGUID FClass;
    std::shared_ptr<ILockBytes> FLockBytes;
    WideString FFileName;
};

HRESULT StgCreateDocfileOnILockBytes(const std::shared_ptr<ILockBytes>& LockBytes, DWORD Mode,
                                     std::shared_ptr<IStorage>& Storage);
HRESULT StgOpenStorageOnILockBytes(const std::shared_ptr<ILockBytes>& LockBytes, DWORD Mode,
                                   std::shared_ptr<IStorage>& Storage);
// A compound file on disk, created (replacing) or opened; Commit writes it back.
HRESULT StgCreateDocfile(const WideString& FileName, DWORD Mode, std::shared_ptr<IStorage>& Storage);
HRESULT StgOpenStorage(const WideString& FileName, DWORD Mode, std::shared_ptr<IStorage>& Storage);
HRESULT WriteClassStg(IStorage* Storage, const TGUID& ClassID);
HRESULT ReadClassStg(IStorage* Storage, TGUID& ClassID);

// GUIDs as compound files store them: D1, D2, D3 little-endian, then D4.
void GuidToBytes(const TGUID& Guid, uint8_t Out[16]);
TGUID GuidFromBytes(const uint8_t In[16]);

}  // namespace tarvex
