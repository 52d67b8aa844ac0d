/*
 * Serves an OLE object to a data receiver through two channels that don't overlap. A descriptor is
 * handed out by GetData in newly returned global memory, while the object itself is written by
 * GetDataHere into a storage the receiver supplies. QueryGetData accepts just those two pairings,
 * and EnumFormatEtc lists them from one static table. Enumerators point into that table and keep
 * nothing of their own but a position.
 */
#include "OleDataObject.h"

#include <cstring>

#include "../platform/rtl/Format.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/GlobalMemory.h"

namespace tarvex {

const FORMATETC* OleContainerFormats() {
    static const FORMATETC table[OleContainerFormatCount] = {
        {CF_EMBEDDEDOBJECT(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE},
        {CF_OBJECTDESCRIPTOR(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
    };
    return table;
}

// --- Enumerator ------------------------------------------------------------------------------
HRESULT TNewEnumFormatEtc::Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) {
    ULONG n = 0;
    while (n < Count && FIndex < FFormatCount) Formats[n++] = FFormatList[FIndex++];
    if (Fetched) *Fetched = n;
    return n == Count ? S_OK : S_FALSE;
}

HRESULT TNewEnumFormatEtc::Skip(ULONG Count) {
    // Comparing with what remains before adding keeps FIndex from passing FFormatCount; too large
    // a skip parks it at the end.
    if (static_cast<ULONG>(FFormatCount - FIndex) < Count) {
        FIndex = FFormatCount;
        return S_FALSE;
    }
    FIndex += static_cast<int>(Count);
    return S_OK;
}

HRESULT TNewEnumFormatEtc::Reset() {
    FIndex = 0;
    return S_OK;
}

HRESULT TNewEnumFormatEtc::Clone(std::shared_ptr<IEnumFORMATETC>& Enum) {
    // The copy starts at the current position, then advances independently.
    Enum = std::make_shared<TNewEnumFormatEtc>(FFormatList, FFormatCount, FIndex);
    return S_OK;
}

// --- Data object -----------------------------------------------------------------------------
namespace {

bool Is(const FORMATETC& F, UINT Format, DWORD Tymed) {
    // tymed is a bit mask, so a request naming several media matches if the wanted one is among
    // them.
    return F.cfFormat == Format && F.dwAspect == DVASPECT_CONTENT && (F.tymed & Tymed) != 0;
}

}  // namespace

HRESULT TNewDataObject::GetData(const FORMATETC& Format, STGMEDIUM& Medium) {
    // Cleared first, so a refused request leaves no stale handle in Medium.
    Medium = STGMEDIUM{};
    if (!Is(Format, CF_OBJECTDESCRIPTOR(), TYMED_HGLOBAL)) return DV_E_FORMATETC;
    HGLOBAL desc = GetObjectDescriptor(FOleObject.get());
    if (!desc) return DV_E_FORMATETC;
    Medium.tymed = TYMED_HGLOBAL;
    Medium.hGlobal = desc;
    return S_OK;
}

HRESULT TNewDataObject::GetDataHere(const FORMATETC& Format, STGMEDIUM& Medium) {
    if (!Is(Format, CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE)) return DV_E_FORMATETC;
    Medium.pUnkForRelease = nullptr;
    // FALSE says the target isn't the storage the object was loaded from.
    const HRESULT r = OleSave(FOleObject.get(), Medium.pstg, FALSE);
    // Ends the save with no new storage, so the object carries on with the one it has; the save's
    // own result is still what gets returned.
    FOleObject->SaveCompleted(nullptr);
    return r;
}

HRESULT TNewDataObject::QueryGetData(const FORMATETC& Format) {
    return Is(Format, CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE) || Is(Format, CF_OBJECTDESCRIPTOR(), TYMED_HGLOBAL)
               ? S_OK
               : DV_E_FORMATETC;
}

HRESULT TNewDataObject::GetCanonicalFormatEtc(const FORMATETC&, FORMATETC& Out) {
    Out.ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TNewDataObject::EnumFormatEtc(DWORD Direction, std::shared_ptr<IEnumFORMATETC>& Enum) {
    // SetData isn't implemented, so there are no formats to list for the other direction.
    if (Direction != DATADIR_GET) {
        Enum.reset();
        return E_NOTIMPL;
    }
    Enum = std::make_shared<TNewEnumFormatEtc>(OleContainerFormats(), OleContainerFormatCount, 0);
    return S_OK;
}

}  // namespace tarvex
