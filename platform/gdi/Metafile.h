// Enhanced metafiles: a metafile DC records the drawing calls made on it as enhanced
// metafile records; playing a metafile into a rectangle of another DC makes those calls
// again at that scale (cosmetic pens stay one pixel wide, text is laid out anew at the
// scaled font, hatches keep the target's size). The records are stored and exchanged in
// the enhanced metafile format; records this layer does not know are skipped. Placeable
// Windows metafiles convert to and from it for the subset of records that drawing uses.
#pragma once

#include <cstdint>
#include <vector>

#include "Gdi.h"

namespace tarvex {

struct HENHMETAFILE__ : HGDIOBJ__ {};
using HENHMETAFILE = HENHMETAFILE__*;

struct RECTL {
    int32_t left, top, right, bottom;
};
struct SIZEL {
    int32_t cx, cy;
};

// The first record of every enhanced metafile (its first 100 bytes are what older readers
// ask for; szlMicrometers follows).
struct ENHMETAHEADER {
    DWORD iType;           // EMR_HEADER
    DWORD nSize;           // bytes of this record, description included
    RECTL rclBounds;       // what is drawn, in device units of the reference device, inclusive
    RECTL rclFrame;        // the picture, in hundredths of a millimetre, inclusive
    DWORD dSignature;      // ENHMETA_SIGNATURE
    DWORD nVersion;
    DWORD nBytes;          // the whole metafile
    DWORD nRecords;
    uint16_t nHandles;     // object table size (index 0 reserved)
    uint16_t sReserved;
    DWORD nDescription;    // characters, terminators included
    DWORD offDescription;  // from the start of the record
    DWORD nPalEntries;
    SIZEL szlDevice;       // the reference device in pixels
    SIZEL szlMillimeters;  // and in millimetres
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);
constexpr DWORD EMR_HEADER = 1;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"

// A metafile DC recording against Ref (null: the screen). Frame is the picture in
// hundredths of a millimetre; null makes it the bounds of what is drawn. Description is
// "CreatedBy\0Title\0\0" or null. File must be null (memory metafiles only).
HDC CreateEnhMetaFileW(HDC Ref, const WCHAR* File, const RECT* Frame, const WCHAR* Description);
HENHMETAFILE CloseEnhMetaFile(HDC DC);
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE Metafile, const WCHAR* File);
BOOL DeleteEnhMetaFile(HENHMETAFILE Metafile);
// Plays the records with the picture's frame mapped onto Rect (logical units of DC).
BOOL PlayEnhMetaFile(HDC DC, HENHMETAFILE Metafile, const RECT* Rect);
UINT GetEnhMetaFileHeader(HENHMETAFILE Metafile, UINT Size, ENHMETAHEADER* Header);
// Characters of the description (with its terminators); Buffer may be null.
UINT GetEnhMetaFileDescriptionW(HENHMETAFILE Metafile, UINT Count, WCHAR* Buffer);
UINT GetEnhMetaFileBits(HENHMETAFILE Metafile, UINT Size, uint8_t* Buffer);
// A metafile from its bytes; null when they are not a well-formed enhanced metafile (the
// header's sizes, the signature and every record's size are checked against Size).
HENHMETAFILE SetEnhMetaFileBits(UINT Size, const uint8_t* Data);
// How many of Size bytes hold an enhanced metafile's header and the well-formed records
// after it, up to its end record; 0 when the header is not whole. Of a file cut short, or
// whose header claims more bytes than were written, these are the records it has.
UINT GetEnhMetaFileWholeBytes(UINT Size, const uint8_t* Data);
UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE Metafile, UINT Count, PALETTEENTRY* Entries);
// The characters of each text record, in the order they are drawn (a record whose string
// lies outside it is left out).
std::vector<WideString> GetEnhMetaFileTexts(HENHMETAFILE Metafile);
// A copy of the metafile without its text records (a picture whose caption is drawn anew).
HENHMETAFILE CopyEnhMetaFileWithoutText(HENHMETAFILE Metafile);

// Windows metafiles (without the placeable header).
constexpr int MM_ANISOTROPIC = 8;
struct METAFILEPICT {
    LONG mm;
    LONG xExt;
    LONG yExt;
    void* hMF;
};
// The enhanced metafile of a Windows metafile's records; Pict's extents give the picture's
// size in logical units of its window. Null for data that is not a Windows metafile.
HENHMETAFILE SetWinMetaFileBits(UINT Size, const uint8_t* Data, HDC Ref, const METAFILEPICT* Pict);
// The Windows metafile records of a metafile, in the reference device's pixels of its
// frame; 0 when it cannot be converted.
UINT GetWinMetaFileBits(HENHMETAFILE Metafile, UINT Size, uint8_t* Buffer, int MapMode, HDC Ref);

}  // namespace tarvex
