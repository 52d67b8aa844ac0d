// The GIF codec's shared types, settings, messages and small stream routines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TStringList;

// --- Enumerations ---------------------------------------------------------------------------
enum TGIFVersion : uint8_t { gvUnknown, gv87a, gv89a };
enum TGIFSeverity : uint8_t { gsInfo, gsWarning, gsError };
enum TDisposalMethod : uint8_t { dmNone, dmNoDisposal, dmBackground, dmPrevious };

enum TGIFDrawOption : uint8_t {
    goAsync,            // animate in a thread of its own
    goTransparent,      // honour transparent pixels
    goAnimate,          // play all frames
    goLoop,             // honour the loop extension
    goLoopContinously,  // loop for ever
    goValidateCanvas,   // stop when the target device context dies
    goDirectDraw,       // paint straight onto the target instead of into the cached bitmap
    goClearOnLoop,      // clear to the background at the start of each pass
    goTile,             // repeat the picture over the target rectangle
    goDither,           // dither on palette devices
    goAutoDither        // dither only when the screen is a palette device
};
using TGIFDrawOptions = TSet<TGIFDrawOption, uint16_t>;

enum TColorReduction : uint8_t {
    rmNone, rmWindows20, rmWindows256, rmWindowsGray, rmMonochrome, rmGrayScale, rmNetscape, rmQuantize,
    rmQuantizeWindows, rmPalette
};
enum TDitherMode : uint8_t {
    dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes
};
enum TGIFCompression : uint8_t { gcLZW, gcRLE };
enum TGIFOptimizeOption : uint8_t { ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors };
using TGIFOptimizeOptions = TSet<TGIFOptimizeOption, uint8_t>;

// --- Colours ------------------------------------------------------------------------------------
struct TGIFColor {
    uint8_t Red = 0, Green = 0, Blue = 0;
    constexpr bool operator==(const TGIFColor&) const = default;
};
static_assert(sizeof(TGIFColor) == 3);
using TColorMap = TGIFColor[256];

struct TUsageCount {
    int Count = 0;
    int Index = 0;
};
using TColormapHistogram = TUsageCount[256];
using TColormapReverse = uint8_t[256];

// --- Errors and warnings ------------------------------------------------------------------------
class GIFException : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

using TGIFWarning = std::function<void(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message)>;

[[noreturn]] void RaiseGIFError(const char* Message);

// The unit's messages.
extern const char* const sOutOfData;
extern const char* const sTooManyColors;
extern const char* const sBadColorIndex;
extern const char* const sBadVersion;
extern const char* const sBadSignature;
extern const char* const sScreenBadColorSize;
extern const char* const sImageBadColorSize;
extern const char* const sUnknownExtension;
extern const char* const sBadExtensionLabel;
extern const char* const sOutOfMemDIB;
extern const char* const sDIBCreate;
extern const char* const sDecodeTooFewBits;
extern const char* const sDecodeCircular;
extern const char* const sBadTrailer;
extern const char* const sBadExtensionInstance;
extern const char* const sBadBlockSize;
extern const char* const sBadBlock;
extern const char* const sUnsupportedClass;
extern const char* const sInvalidData;
extern const char* const sBadHeight;
extern const char* const sBadWidth;
extern const char* const sFailedPaste;
extern const char* const sScreenSizeExceeded;
extern const char* const sNoColorTable;
extern const char* const sBadPixelCoordinates;
extern const char* const sUnsupportedBitmap;
extern const char* const sInvalidPixelFormat;
extern const char* const sBadDimension;
extern const char* const sNoDIB;
extern const char* const sInvalidStream;
extern const char* const sInvalidColor;
extern const char* const sInvalidBitSize;
extern const char* const sEmptyColorMap;
extern const char* const sEmptyImage;
extern const char* const sInvalidBitmapList;
extern const char* const sInvalidReduction;
extern const char* const sGIFImageFile;
extern const char* const sProgressLoading;
extern const char* const sProgressSaving;
extern const char* const sProgressConverting;
extern const char* const sProgressRendering;
extern const char* const sProgressCopying;
extern const char* const sProgressOptimizing;

// --- Unit settings ------------------------------------------------------------------------------
extern int GIFDelayExp;          // milliseconds per delay unit
extern int GIFDefaultDelay;      // delay units of a frame without a delay
extern int GIFMinimumDelay;
extern int GIFMaximumDelay;      // synchronous painting only
extern const char GIFVersions[3][4];   // "", "87a", "89a" by TGIFVersion
extern TGIFDrawOptions GIFImageDefaultDrawOptions;
extern TColorReduction GIFImageDefaultColorReduction;
extern int GIFImageDefaultColorReductionBits;
extern TDitherMode GIFImageDefaultDitherMode;
extern TGIFCompression GIFImageDefaultCompression;
extern uint8_t GIFImageDefaultThreadPriority;   // a TThreadPriority
extern int GIFImageDefaultAnimationSpeed;
extern bool DoAutoDither;
extern bool PaletteDevice;
extern bool GIFImageRenderOnLoad;
extern bool GIFImageOptimizeOnStream;
extern Word CF_GIF;

// Most pixels that the frames of a picture whose codes cannot fill them (MostLZWPixels) may
// hold together: a picture cut short shows what came, at a cost bounded whatever the data.
constexpr Int64 GIFMaxUnjustifiedPixels = 4 * 1024 * 1024;
// Most pixels of a logical screen however small its frames; above it, a screen holds at most
// so many times the pixels of its frames.
constexpr Int64 GIFMaxScreenPixels = 16 * 1024 * 1024;
constexpr Int64 GIFScreenPerFramePixels = 16;
// The most pixels so many bytes of LZW codes can decode to.
Int64 MostLZWPixels(Int64 DataBytes, int CodeSize);

// --- Small routines -----------------------------------------------------------------------------
int ColorCountToBits(int ColorCount);
int ScanlineBytes(int Width, int BitsPerPixel, int Alignment);
void WriteStreamByte(TStream* Stream, uint8_t Value);
// -1 at the end of the stream.
int ReadStreamByte(TStream* Stream);
// Raises sOutOfData when fewer than Count bytes come.
void ReadStreamExact(TStream* Stream, void* Buffer, int Count);
// Each string in data sub-blocks of at most 255 bytes, then a 0 byte.
void WriteSubBlocks(TStream* Stream, const std::vector<AnsiString>& Lines);
// Each sub-block's bytes up to a first NUL become one line, until a 0 length or the end.
// False when the data ended before the terminator (what came is kept).
bool ReadSubBlocks(TStream* Stream, std::vector<AnsiString>& Lines);
// Skips data sub-blocks up to and including their terminator; false when the data ended
// first.
bool SkipSubBlocks(TStream* Stream);

// Start-up of the unit, once per process: the "GIF" file format and the "GIF Image"
// clipboard format of TGIFImage, and whether the screen is a palette device.
void StartGIFUnit();
// The design-time entry point: animations do not loop at design time.
void Register();

}  // namespace tarvex
