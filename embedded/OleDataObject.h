// What a container puts on the clipboard: its object as "Embedded Object" (saved into the
// receiver's storage) and its "Object Descriptor"; and the enumerator of those formats.
#pragma once

#include "../platform/ole/Ole.h"

namespace tarvex {

// The two entries offered for reading: "Embedded Object" (storage), "Object Descriptor".
const FORMATETC* OleContainerFormats();
constexpr int OleContainerFormatCount = 2;

class TNewEnumFormatEtc : public IEnumFORMATETC {
public:
    TNewEnumFormatEtc(const FORMATETC* FormatList, int FormatCount, int Index)
        : FFormatList(FormatList), FFormatCount(FormatCount), FIndex(Index) {}
    HRESULT Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) override;
    HRESULT Skip(ULONG Count) override;
    HRESULT Reset() override;
    HRESULT Clone(std::shared_ptr<IEnumFORMATETC>& Enum) override;
    int GetIndex() const { return FIndex; }

private:
    const FORMATETC* FFormatList;
    int FFormatCount;
    int FIndex;
};

class TNewDataObject : public IDataObject {
public:
    explicit TNewDataObject(std::shared_ptr<IOleObject> OleObject) : FOleObject(std::move(OleObject)) {}
    HRESULT GetData(const FORMATETC& Format, STGMEDIUM& Medium) override;
    HRESULT GetDataHere(const FORMATETC& Format, STGMEDIUM& Medium) override;
    HRESULT QueryGetData(const FORMATETC& Format) override;
    HRESULT GetCanonicalFormatEtc(const FORMATETC& In, FORMATETC& Out) override;
    HRESULT SetData(const FORMATETC&, STGMEDIUM&, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) override;

private:
    std::shared_ptr<IOleObject> FOleObject;
};

}  // namespace tarvex
