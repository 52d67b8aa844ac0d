// Result codes of the OLE layer, with the numeric values of the originals (they are shown
// in error messages and compared by callers).
#pragma once

#include <cstdint>

namespace tarvex {

using HRESULT = int32_t;
constexpr bool SUCCEEDED(HRESULT R) { return R >= 0; }
constexpr bool FAILED(HRESULT R) { return R < 0; }
constexpr HRESULT HResult(uint32_t Code) { return static_cast<HRESULT>(Code); }

constexpr HRESULT S_OK = 0, S_FALSE = 1;
constexpr HRESULT OLE_S_STATIC = 0x00040001;
// General failures.
constexpr HRESULT E_UNEXPECTED = HResult(0x8000FFFF), E_NOTIMPL = HResult(0x80004001),
                  E_NOINTERFACE = HResult(0x80004002), E_POINTER = HResult(0x80004003),
                  E_FAIL = HResult(0x80004005), E_OUTOFMEMORY = HResult(0x8007000E),
                  E_INVALIDARG = HResult(0x80070057);
// Failures of objects, data transfer and the class registry.
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HResult(0x80040003), OLE_E_NOTRUNNING = HResult(0x80040005),
                  OLE_E_BLANK = HResult(0x80040007), OLE_E_STATIC = HResult(0x8004000B),
                  DV_E_FORMATETC = HResult(0x80040064), DV_E_DVASPECT = HResult(0x8004006B),
                  OLEOBJ_E_NOVERBS = HResult(0x80040180), OLEOBJ_E_INVALIDVERB = HResult(0x80040181),
                  INPLACE_E_NOTOOLSPACE = HResult(0x800401A1), REGDB_E_CLASSNOTREG = HResult(0x80040154),
                  CO_E_APPNOTFOUND = HResult(0x800401F5), MK_E_CANTOPENFILE = HResult(0x800401EA),
                  CLIPBRD_E_BAD_DATA = HResult(0x800401D3), CLIPBRD_E_CANT_OPEN = HResult(0x800401D0);
// Failures of storages.
constexpr HRESULT STG_E_FILENOTFOUND = HResult(0x80030002), STG_E_ACCESSDENIED = HResult(0x80030005),
                  STG_E_INVALIDPOINTER = HResult(0x80030009), STG_E_INVALIDNAME = HResult(0x800300FC),
                  STG_E_INVALIDHEADER = HResult(0x800300FB), STG_E_FILEALREADYEXISTS = HResult(0x80030050),
                  STG_E_READFAULT = HResult(0x8003001E), STG_E_WRITEFAULT = HResult(0x8003001D),
                  STG_E_DOCFILECORRUPT = HResult(0x80030109), STG_E_MEDIUMFULL = HResult(0x80030070);

}  // namespace tarvex
