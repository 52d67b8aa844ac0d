// Device contexts and drawing objects, shaped like the classic graphics device interface:
// typed opaque handles, COLORREF colours, logical structures and the drawing calls with
// their pixel conventions (rectangles exclude right and bottom, LineTo excludes its end
// pixel, hatches align to the device origin). Drawing goes to cairo surfaces; cairo and
// pango stay out of this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../rtl/Types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tarvex {

// --- Handles ----------------------------------------------------------------------------
// Every drawing object converts to HGDIOBJ; a cast brings it back, as SelectObject's result
// is used.
struct HGDIOBJ__ { HGDIOBJ__() = delete; };
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
struct HPALETTE__ : HGDIOBJ__ {};
struct HDC__ { HDC__() = delete; };
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
using HDC = HDC__*;

using BOOL = int32_t;
using UINT = uint32_t;
using LONG = int32_t;
using WCHAR = char16_t;
using COLORREF = uint32_t;

// --- Colours ----------------------------------------------------------------------------
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(uint8_t(r)) | (COLORREF(uint8_t(g)) << 8) | (COLORREF(uint8_t(b)) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return uint8_t(c); }
constexpr uint8_t GetGValue(COLORREF c) { return uint8_t(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return uint8_t(c >> 16); }
// A palette-relative colour ($02000000 added); on our true-colour devices it is the RGB part.
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000 | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(int i) { return 0x01000000 | uint16_t(i); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// --- Structures -------------------------------------------------------------------------
using RECT = TRect;
using POINT = TPoint;
using SIZE = TSize;

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
    LONG lfHeight;          // < 0: em height in pixels; > 0: cell height; 0: default
    LONG lfWidth;           // average character width; 0: the font's own
    LONG lfEscapement;      // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight;          // 400 normal, 700 bold
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTW) == 92);

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // x is the width
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;  // hatch style, or the HBITMAP of a pattern brush
};

struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    uintptr_t elpHatch;
    DWORD elpNumEntries;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    void* bmBits;
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // > 0: rows bottom-up; < 0: top-down
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // followed by the rest of the colour table
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    void* dshSection;
    DWORD dsOffset;
};

struct PALETTEENTRY {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
};

struct LOGPALETTE {
    uint16_t palVersion;  // 0x300
    uint16_t palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    uint8_t tmItalic;
    uint8_t tmUnderlined;
    uint8_t tmStruckOut;
    uint8_t tmPitchAndFamily;
    uint8_t tmCharSet;
};

// --- Constants --------------------------------------------------------------------------
// Object types (GetObjectType)
enum : int {
    OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_METADC = 4, OBJ_PAL = 5, OBJ_FONT = 6,
    OBJ_BITMAP = 7, OBJ_REGION = 8, OBJ_METAFILE = 9, OBJ_MEMDC = 10, OBJ_EXTPEN = 11,
    OBJ_ENHMETADC = 12, OBJ_ENHMETAFILE = 13
};

// Stock objects
enum : int {
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
    NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
    OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19
};

// Pen styles
enum : int {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
    PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
    PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000,
    PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000
};

// Brush styles and hatches
enum : UINT {
    BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3,
    BS_DIBPATTERN = 5, BS_PATTERN8X8 = 7
};
enum : int {
    HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
    HS_DIAGCROSS = 5
};

// Background modes, ROP2 codes, polygon fill and stretch modes
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int {
    R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
    R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10,
    R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15,
    R2_WHITE = 16
};
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int {
    BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4,
    STRETCH_ANDSCANS = 1, STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3, STRETCH_HALFTONE = 4
};
enum : int { MM_TEXT = 1 };

// Ternary raster operations
enum : DWORD {
    SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049, DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062
};
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000) | fore; }

// Region results and combine modes
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// Text alignment
enum : UINT {
    TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256
};

// ExtTextOut options
enum : UINT { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_RTLREADING = 0x0080 };

// DrawText formats
enum : UINT {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
    DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
    DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
    DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};

// Font weights, character sets, pitch and family
enum : int {
    FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
    FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900
};
enum : uint8_t {
    ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136, OEM_CHARSET = 255
};
enum : uint8_t {
    DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50
};
enum : uint8_t { TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4, TMPF_DEVICE = 8 };
enum : uint8_t { OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, CLIP_CHARACTER_PRECIS = 1,
                 DEFAULT_QUALITY = 0, NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4 };

// GetDeviceCaps
enum : int {
    DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
    BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18, NUMFONTS = 22, NUMCOLORS = 24,
    RASTERCAPS = 38, ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44, LOGPIXELSX = 88,
    LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108,
    PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
    SCALINGFACTORX = 114, SCALINGFACTORY = 115
};
enum : int {
    DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_RASCAMERA = 3,
    DT_CHARSTREAM = 4, DT_METAFILE = 5, DT_DISPFILE = 6
};
enum : int { RC_BITBLT = 1, RC_BITMAP64 = 8, RC_DI_BITMAP = 0x80, RC_DIBTODEV = 0x200,
             RC_STRETCHBLT = 0x800, RC_STRETCHDIB = 0x2000, RC_PALETTE = 0x100 };

// DIBs
enum : UINT { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
enum : UINT { PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4 };

// DrawEdge
enum : UINT {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    BDR_OUTER = 0x3, BDR_INNER = 0xC, EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6,
    EDGE_BUMP = 0x9,
    BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_TOPLEFT = 0x3,
    BF_BOTTOMRIGHT = 0xC, BF_RECT = 0xF, BF_DIAGONAL = 0x10, BF_MIDDLE = 0x800,
    BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000
};

// --- Colour conversion ------------------------------------------------------------------
// The RGB a device shows for a colour (palette-relative and palette-index bits dropped).
COLORREF ColorRefToRGB(COLORREF Color);

// --- Device contexts --------------------------------------------------------------------
enum TDeviceKind : uint8_t {
    dkDisplay,   // a window's backing surface (or the screen information context)
    dkMemory,    // a memory DC drawing into the bitmap selected into it
    dkPrinter,   // a paged vector device at the printer's resolution
    dkMetafile   // a recording device
};

// A memory DC; its first bitmap is a 1x1 monochrome one, as the original keeps it. The
// reference DC is only consulted for its resolution.
HDC CreateCompatibleDC(HDC Ref);
BOOL DeleteDC(HDC DC);
// A paged PDF device of Width x Height pixels at Dpi (a printer's page), writing to a
// file; NextPdfPage ends a page, DeleteDC ends the document.
HDC CreatePdfDC(const std::string& Utf8FileName, int Width, int Height, int Dpi);
BOOL NextPdfPage(HDC DC);
// A display DC drawing into Surface (an RGB24 or ARGB32 image surface owned by the caller).
// The DC's device point (0,0) is Origin on the surface, and drawing is limited to SysClip
// (device coordinates) within the surface. Windows use it for their client and window DCs.
HDC CreateSurfaceDC(cairo_surface_t* Surface, TPoint Origin, const TRect& SysClip);
// Moves the device origin and replaces the system clip of a surface DC (BeginPaint passes
// the update region; Rgn is copied and may be null for the whole of SysClip).
BOOL SetSurfaceDCClip(HDC DC, TPoint Origin, const TRect& SysClip, HRGN Rgn);
cairo_surface_t* GetDCSurface(HDC DC);  // the surface drawn into (no reference added)
TDeviceKind GetDCKind(HDC DC);
int GetObjectType(HGDIOBJ Obj);
int GetDCObjectType(HDC DC);  // OBJ_DC or OBJ_MEMDC; 0 for an invalid handle
inline int GetObjectType(HDC DC) { return GetDCObjectType(DC); }
int GetDeviceCaps(HDC DC, int Index);
// The screen the display devices report: 96 dpi and its size in pixels by default.
void SetScreenMetrics(int Width, int Height, int Dpi);
void GetScreenMetrics(int* Width, int* Height, int* Dpi);

int SaveDC(HDC DC);
BOOL RestoreDC(HDC DC, int SavedDC);  // negative: relative to the current level

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj);  // a region selects a copy and returns a region type
HGDIOBJ GetCurrentObject(HDC DC, UINT ObjType);
BOOL DeleteObject(HGDIOBJ Obj);
HGDIOBJ GetStockObject(int Index);
int GetObjectW(HGDIOBJ Obj, int Size, void* Buffer);
inline int GetObject(HGDIOBJ Obj, int Size, void* Buffer) { return GetObjectW(Obj, Size, Buffer); }
// An object that DeleteObject leaves alone (stock-like brushes made by the window layer).
void MakeGdiObjectPermanent(HGDIOBJ Obj);

COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF GetTextColor(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
int SetBkMode(HDC DC, int Mode);
int GetBkMode(HDC DC);
int SetROP2(HDC DC, int Rop2);
int GetROP2(HDC DC);
int SetStretchBltMode(HDC DC, int Mode);
int GetStretchBltMode(HDC DC);
int SetPolyFillMode(HDC DC, int Mode);
int GetPolyFillMode(HDC DC);
UINT SetTextAlign(HDC DC, UINT Align);
UINT GetTextAlign(HDC DC);
int SetTextCharacterExtra(HDC DC, int Extra);
int GetTextCharacterExtra(HDC DC);
int SetMapMode(HDC DC, int Mode);  // only MM_TEXT exists
int GetMapMode(HDC DC);
COLORREF SetDCBrushColor(HDC DC, COLORREF Color);
COLORREF SetDCPenColor(HDC DC, COLORREF Color);

// Coordinates: device = logical - window origin + viewport origin.
BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Old);
BOOL GetViewportOrgEx(HDC DC, POINT* Pt);
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Old);
BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Old);
BOOL GetWindowOrgEx(HDC DC, POINT* Pt);
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* Old);
BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* Old);  // device coordinates
BOOL GetBrushOrgEx(HDC DC, POINT* Pt);
BOOL LPtoDP(HDC DC, POINT* Pts, int Count);
BOOL DPtoLP(HDC DC, POINT* Pts, int Count);
BOOL GetDCOrgEx(HDC DC, POINT* Pt);  // the device origin on the surface
BOOL MoveToEx(HDC DC, int X, int Y, POINT* Old);
BOOL GetCurrentPositionEx(HDC DC, POINT* Pt);

// --- Drawing objects --------------------------------------------------------------------
HPEN CreatePen(int Style, int Width, COLORREF Color);  // width 0 or 1 is a cosmetic pen
HPEN CreatePenIndirect(const LOGPEN* LogPen);
HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount,
                  const DWORD* StyleEntries);
HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color);
HBRUSH CreatePatternBrush(HBITMAP Bitmap);  // copies the bitmap; monochrome: text/bk colours
HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush);
HFONT CreateFontIndirectW(const LOGFONTW* LogFont);
inline HFONT CreateFontIndirect(const LOGFONTW* LogFont) { return CreateFontIndirectW(LogFont); }
HFONT CreateFontW(int Height, int Width, int Escapement, int Orientation, int Weight,
                  DWORD Italic, DWORD Underline, DWORD StrikeOut, DWORD CharSet,
                  DWORD OutPrecision, DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily,
                  const WCHAR* FaceName);
HPALETTE CreatePalette(const LOGPALETTE* LogPalette);
HPALETTE CreateHalftonePalette(HDC DC);
UINT GetPaletteEntries(HPALETTE Pal, UINT Start, UINT Count, PALETTEENTRY* Entries);
UINT SetPaletteEntries(HPALETTE Pal, UINT Start, UINT Count, const PALETTEENTRY* Entries);
HPALETTE SelectPalette(HDC DC, HPALETTE Pal, BOOL ForceBackground);
UINT RealizePalette(HDC DC);
UINT GetNearestPaletteIndex(HPALETTE Pal, COLORREF Color);

// --- Bitmaps ----------------------------------------------------------------------------
// Bitmaps compatible with a display are 32-bit; with a memory DC, of the selected bitmap.
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
// Planes x BitsPerPixel must be 1 (monochrome, rows 16-bit aligned, MSB first, 1 = white)
// or 32; Bits may be null.
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits);
// A device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel with direct access to
// its bits (BitsOut), laid out as the header says (bottom-up unless the height is negative).
// Drawing into it and writing its bits are kept coherent: call GdiFlush (or the next
// drawing call does it) between writing bits and drawing, as on the original platform.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** BitsOut,
                         void* Section, DWORD Offset);
HBITMAP CreateDIBitmap(HDC DC, const BITMAPINFOHEADER* Header, DWORD Init, const void* Bits,
                       const BITMAPINFO* Info, UINT Usage);
enum : DWORD { CBM_INIT = 4 };
int GetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage);
int SetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage);
int StretchDIBits(HDC DC, int XDest, int YDest, int DestWidth, int DestHeight, int XSrc,
                  int YSrc, int SrcWidth, int SrcHeight, const void* Bits,
                  const BITMAPINFO* Info, UINT Usage, DWORD Rop);
int SetDIBitsToDevice(HDC DC, int XDest, int YDest, DWORD Width, DWORD Height, int XSrc,
                      int YSrc, UINT StartScan, UINT Lines, const void* Bits,
                      const BITMAPINFO* Info, UINT Usage);
LONG GetBitmapBits(HBITMAP Bitmap, LONG Size, void* Bits);
UINT GetDIBColorTable(HDC DC, UINT Start, UINT Count, RGBQUAD* Colors);
UINT SetDIBColorTable(HDC DC, UINT Start, UINT Count, const RGBQUAD* Colors);
BOOL GdiFlush();
// The image surface of a bitmap (RGB24), brought up to date with its bits; no reference is
// added. Pixel writes through it must be followed by cairo_surface_mark_dirty.
cairo_surface_t* GetBitmapSurface(HBITMAP Bitmap);
// The bits of a DIB section after pending drawing has been written back (also GdiFlush).
void* GetBitmapBitsPointer(HBITMAP Bitmap);
// Tells a DIB section that its bits were written (drawing will use them next).
void BitmapBitsChanged(HBITMAP Bitmap);

// PNG output of a DC's surface (the whole surface) or of a bitmap; false on failure.
bool SaveDCToPng(HDC DC, const std::string& Utf8FileName);
bool SaveBitmapToPng(HBITMAP Bitmap, const std::string& Utf8FileName);

// --- Drawing ----------------------------------------------------------------------------
BOOL LineTo(HDC DC, int X, int Y);
BOOL Polyline(HDC DC, const POINT* Pts, int Count);
BOOL PolylineTo(HDC DC, const POINT* Pts, DWORD Count);
BOOL PolyPolyline(HDC DC, const POINT* Pts, const DWORD* Counts, DWORD Polys);
BOOL Polygon(HDC DC, const POINT* Pts, int Count);
BOOL PolyPolygon(HDC DC, const POINT* Pts, const int* Counts, int Polys);
BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom);
BOOL RoundRect(HDC DC, int Left, int Top, int Right, int Bottom, int Width, int Height);
BOOL Ellipse(HDC DC, int Left, int Top, int Right, int Bottom);
// Curves of the ellipse in the box, counter-clockwise from where the line from its centre
// to (XStart, YStart) meets it to where the one to (XEnd, YEnd) does (equal points: the
// whole ellipse). Arc strokes the curve; Chord closes it with a straight line and Pie with
// the two radii, both filled with the brush and outlined with the pen.
BOOL Arc(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
BOOL Chord(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
BOOL Pie(HDC DC, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
// Colour blends: rectangles shaded from their first vertex's colour to their second's
// (left to right or top to bottom), or triangles shaded between their three vertices.
struct TRIVERTEX {
    int32_t x, y;
    uint16_t Red, Green, Blue, Alpha;  // 0 to 0xFF00
};
struct GRADIENT_RECT { uint32_t UpperLeft, LowerRight; };
struct GRADIENT_TRIANGLE { uint32_t Vertex1, Vertex2, Vertex3; };
enum : uint32_t { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };
// Mesh points at GRADIENT_RECT or GRADIENT_TRIANGLE records; vertex indexes outside the
// vertex array fail the call.
BOOL GradientFill(HDC DC, const TRIVERTEX* Vertices, uint32_t VertexCount, const void* Mesh, uint32_t MeshCount,
                  uint32_t Mode);
int FillRect(HDC DC, const RECT* Rect, HBRUSH Brush);
int FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush);
BOOL InvertRect(HDC DC, const RECT* Rect);
BOOL DrawFocusRect(HDC DC, const RECT* Rect);  // dotted XOR frame: twice restores
BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop);
BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush);
BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, int Width, int Height);
BOOL PaintRgn(HDC DC, HRGN Rgn);
BOOL InvertRgn(HDC DC, HRGN Rgn);
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color);
BOOL SetPixelV(HDC DC, int X, int Y, COLORREF Color);
COLORREF GetPixel(HDC DC, int X, int Y);  // CLR_INVALID outside the clip or surface

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc,
            DWORD Rop);
BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc,
                int SrcWidth, int SrcHeight, DWORD Rop);
// Foreground raster operation where Mask has a 1 bit, background one where it has 0.
BOOL MaskBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc,
             HBITMAP Mask, int XMask, int YMask, DWORD Rop);

// Paints 32-bit 0xAARRGGBB pixels (straight alpha, rows top-down) into Dest, scaled, over
// what is there; HALFTONE smooths, other modes pick the nearest pixel.
BOOL DrawArgbPixels(HDC DC, const RECT& Dest, int Width, int Height, const uint32_t* Pixels, int StretchMode);

// Paths: between BeginPath and EndPath, lines and shapes are recorded instead of drawn
// (a rectangle adds its four corners as given). PathToRegion fills the figures with the
// polygon fill mode; the region is in device units.
BOOL BeginPath(HDC DC);
BOOL EndPath(HDC DC);
BOOL AbortPath(HDC DC);
BOOL CloseFigure(HDC DC);
HRGN PathToRegion(HDC DC);
BOOL FillPath(HDC DC);
BOOL StrokePath(HDC DC);
BOOL StrokeAndFillPath(HDC DC);

// --- Regions and clipping ---------------------------------------------------------------
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const RECT* Rect);
HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int Width, int Height);
HRGN CreatePolygonRgn(const POINT* Pts, int Count, int FillMode);
BOOL SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom);
int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode);
BOOL EqualRgn(HRGN A, HRGN B);
int OffsetRgn(HRGN Rgn, int DX, int DY);
int GetRgnBox(HRGN Rgn, RECT* Rect);
BOOL PtInRegion(HRGN Rgn, int X, int Y);
BOOL RectInRegion(HRGN Rgn, const RECT* Rect);
// The rectangles of a region, top to bottom then left to right (none for an invalid one).
std::vector<TRect> GetRegionRects(HRGN Rgn);

// The clip region is kept in device coordinates (origins do not move it).
int SelectClipRgn(HDC DC, HRGN Rgn);  // null removes the clip
int ExtSelectClipRgn(HDC DC, HRGN Rgn, int Mode);
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);  // logical
int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom);    // logical
int OffsetClipRgn(HDC DC, int DX, int DY);
// 1 with a copy of the clip in Rgn, 0 when the DC has no clip, -1 on error.
int GetClipRgn(HDC DC, HRGN Rgn);
int GetClipBox(HDC DC, RECT* Rect);  // logical bounds of what can be drawn
BOOL PtVisible(HDC DC, int X, int Y);
BOOL RectVisible(HDC DC, const RECT* Rect);

// --- Text -------------------------------------------------------------------------------
BOOL TextOutW(HDC DC, int X, int Y, const WCHAR* Text, int Count);
BOOL ExtTextOutW(HDC DC, int X, int Y, UINT Options, const RECT* Rect, const WCHAR* Text,
                 UINT Count, const int* Dx);
// Count -1: up to the terminating zero. Returns the text height (0 on failure); with
// DT_VCENTER or DT_BOTTOM the offset of the bottom from the top of the rectangle.
int DrawTextW(HDC DC, const WCHAR* Text, int Count, RECT* Rect, UINT Format);
// The lines DrawText with DT_WORDBREAK makes of one paragraph (no line breaks in it) at
// Width in the DC's font, DT_EDITCONTROL's breaking of over-long words when BreakWords:
// UTF-16 offsets of each line's text and its width without trailing blanks. Blanks that a
// break swallows lie between one line's End and the next line's Start.
struct TTextSpan {
    int Start = 0;
    int End = 0;
    int Width = 0;
};
int WrapParagraph(HDC DC, const WCHAR* Text, int Count, int Width, bool BreakWords, std::vector<TTextSpan>& Lines);
BOOL GetTextExtentPoint32W(HDC DC, const WCHAR* Text, int Count, SIZE* Size);
// Fit and per-character extents (the Dx array of cumulative widths, as the original).
BOOL GetTextExtentExPointW(HDC DC, const WCHAR* Text, int Count, int MaxExtent, int* Fit,
                           int* Dx, SIZE* Size);
BOOL GetTextMetricsW(HDC DC, TEXTMETRICW* Metrics);
BOOL GetCharWidth32W(HDC DC, UINT First, UINT Last, int* Widths);
int GetTextFaceW(HDC DC, int Count, WCHAR* Face);
// ANSI forms: the text is in code page 936.
BOOL TextOutA(HDC DC, int X, int Y, const char* Text, int Count);
BOOL ExtTextOutA(HDC DC, int X, int Y, UINT Options, const RECT* Rect, const char* Text,
                 UINT Count, const int* Dx);
int DrawTextA(HDC DC, const char* Text, int Count, RECT* Rect, UINT Format);
BOOL GetTextExtentPoint32A(HDC DC, const char* Text, int Count, SIZE* Size);

// Font enumeration. The LOGFONTW handed to the callback is the start of an
// ENUMLOGFONTEXW, the TEXTMETRICW that of a NEWTEXTMETRICW. Families are the alias names
// (宋体, Tahoma, Arial, ...) and then the installed outline fonts; a family that covers
// simplified Chinese is listed for GB2312_CHARSET as well as ANSI_CHARSET.
struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[64];
    WCHAR elfStyle[32];
    WCHAR elfScript[32];
};
struct NEWTEXTMETRICW : TEXTMETRICW {
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};
enum : DWORD { RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4 };
using FONTENUMPROCW = int (*)(const LOGFONTW* LogFont, const TEXTMETRICW* Metrics, DWORD FontType,
                              intptr_t LParam);
// Filter: an empty face name lists every family once per character set, a face name that
// family's character sets; DEFAULT_CHARSET takes every set, another value only that one.
// Stops when Proc returns 0, and returns Proc's last result.
int EnumFontFamiliesExW(HDC DC, const LOGFONTW* Filter, FONTENUMPROCW Proc, intptr_t LParam, DWORD Flags);
// Every family once (Family null), or the styles of one family.
int EnumFontFamiliesW(HDC DC, const WCHAR* Family, FONTENUMPROCW Proc, intptr_t LParam);
// The face names EnumFontFamiliesW(DC, nullptr, ...) reports, in its order, without the
// metrics it measures for each: a list of names opens no font file.
std::vector<std::u16string> FontFamilyNames();
// The same names once each, in the order of the system's text comparison, as font lists show
// them; made on the first call and shared by every list.
const std::vector<std::u16string>& SortedFontFamilyNames();

// The font family pango resolves for a face name (after the alias file), for diagnostics.
std::string ResolveFontFamily(const std::u16string& FaceName);
// The file of the font that draws the Latin text of a logical font.
std::string ResolveFontFile(const LOGFONTW& LogFont);

// Rect helpers with the original's semantics (empty means Right <= Left or Bottom <= Top).
BOOL IntersectRect(RECT* Dest, const RECT* A, const RECT* B);
BOOL UnionRect(RECT* Dest, const RECT* A, const RECT* B);
BOOL SubtractRect(RECT* Dest, const RECT* A, const RECT* B);
BOOL OffsetRect(RECT* Rect, int DX, int DY);
BOOL InflateRect(RECT* Rect, int DX, int DY);
BOOL IsRectEmpty(const RECT* Rect);
BOOL PtInRect(const RECT* Rect, POINT Pt);
BOOL SetRect(RECT* Rect, int Left, int Top, int Right, int Bottom);
BOOL SetRectEmpty(RECT* Rect);
BOOL EqualRect(const RECT* A, const RECT* B);
BOOL CopyRect(RECT* Dest, const RECT* Src);

}  // namespace tarvex
