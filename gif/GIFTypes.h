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
/// The GIF version a picture needs (TGIFImage::GetVersion()).
enum TGIFVersion : uint8_t {
    gvUnknown,  ///< no frame yet
    gv87a,      ///< GIF87a: no extension needs more
    gv89a       ///< GIF89a: transparency, delays, comments or loops
};
/// How serious a reader's warning is (TGIFImage::OnWarning).
enum TGIFSeverity : uint8_t {
    gsInfo,     ///< for information
    gsWarning,  ///< data cut short or wrong was mended or skipped (a frame's codes, a colour
                ///< index); what could be read is kept
    gsError     ///< an error reported without raising
};
/// What becomes of a frame's area before the next frame is drawn.
enum TDisposalMethod : uint8_t {
    dmNone,        ///< not said: left as it is
    dmNoDisposal,  ///< left as it is
    dmBackground,  ///< cleared to the background
    dmPrevious     ///< put back as it was before the frame
};

/// How a picture is drawn (TGIFImage::SetDrawOptions(), TGIFImage::Paint()).
enum TGIFDrawOption : uint8_t {
    goAsync,            ///< animate in a thread of its own
    goTransparent,      ///< honour transparent pixels
    goAnimate,          ///< play all frames
    goLoop,             ///< honour the loop extension
    goLoopContinously,  ///< loop for ever
    goValidateCanvas,   ///< stop when the target device context dies
    goDirectDraw,       ///< paint straight onto the target instead of into the cached bitmap
    goClearOnLoop,      ///< clear to the background at the start of each pass
    goTile,             ///< repeat the picture over the target rectangle
    goDither,           ///< dither on palette devices
    goAutoDither        ///< dither only when the screen is a palette device
};
/// A set of TGIFDrawOption.
using TGIFDrawOptions = TSet<TGIFDrawOption, uint16_t>;

/// The colours a bitmap is reduced to when it becomes a frame (at most 256).
enum TColorReduction : uint8_t {
    rmNone,             ///< no reduction: the bitmap must have 256 colours or fewer
    rmWindows20,        ///< the 20 colours of the system palette
    rmWindows256,       ///< the 256-colour halftone palette
    rmWindowsGray,      ///< four greys: black, dark and light grey, white
    rmMonochrome,       ///< black and white
    rmGrayScale,        ///< 256 greys
    rmNetscape,         ///< the 216 colours of the web palette
    rmQuantize,         ///< the best 2^ReductionBits colours of the bitmap
    rmQuantizeWindows,  ///< the best 256 colours of the bitmap, the system's 20 among them
    rmPalette           ///< the colours of a palette the program gives
};
/// How a bitmap's colours are mapped to the reduced ones.
enum TDitherMode : uint8_t {
    dmNearest,         ///< each pixel takes the nearest colour: no dithering
    dmFloydSteinberg,  ///< Floyd-Steinberg error diffusion
    dmStucki,          ///< Stucki error diffusion
    dmSierra,          ///< Sierra error diffusion
    dmJaJuNI,          ///< Jarvis, Judice and Ninke error diffusion
    dmSteveArche,      ///< Stevenson and Arce error diffusion
    dmBurkes           ///< Burkes error diffusion
};
/// How frames are compressed when written.
enum TGIFCompression : uint8_t {
    gcLZW,  ///< LZW, as GIF readers expect
    gcRLE   ///< runs of equal pixels in plain LZW codes: any GIF reader reads them; larger files
};
/// What TGIFImage::Optimize() does.
enum TGIFOptimizeOption : uint8_t {
    ooCrop,         ///< crops transparent borders of transparent frames; drops frames left empty
    ooMerge,        ///< merges each frame with the one it is drawn over
    ooCleanup,      ///< drops comments, texts, unknown extensions and needless control blocks
    ooColorMap,     ///< sorts and shrinks the colour tables
    ooReduceColors  ///< with a reduction other than rmNone, refused (TGIFImage::Optimize())
};
/// A set of TGIFOptimizeOption.
using TGIFOptimizeOptions = TSet<TGIFOptimizeOption, uint8_t>;

/// \cond INTERNAL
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

/// \endcond

// --- Errors and warnings ------------------------------------------------------------------------
/// What the GIF codec raises: bad or cut-short data, a size a frame does not fit, a colour
/// index outside its table.
class GIFException : public EInvalidGraphic {
public:
    /// Makes the exception with its message.
    using EInvalidGraphic::EInvalidGraphic;
};

/// A reader's warning: Severity and Message (in English) say what was found.
using TGIFWarning = std::function<void(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message)>;

/// \cond INTERNAL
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
extern const char* const sOptimizeReducesNoColors;
extern const char* const sGIFImageFile;
extern const char* const sProgressLoading;
extern const char* const sProgressSaving;
extern const char* const sProgressConverting;
extern const char* const sProgressRendering;
extern const char* const sProgressCopying;
extern const char* const sProgressOptimizing;

/// \endcond

// --- Unit settings ------------------------------------------------------------------------------
/// \name Settings of the GIF pictures
/// Process-wide; a picture takes the GIFImageDefault... values when it is made.
///@{
extern int GIFDelayExp;          ///< milliseconds per delay unit of a frame (12)
extern int GIFDefaultDelay;      ///< delay units of a frame that has no delay (10)
extern int GIFMinimumDelay;      ///< the shortest delay a frame is shown, in delay units (3)
extern int GIFMaximumDelay;      ///< the longest wait of a synchronous animation, in delay units (1000)
/// \cond INTERNAL
extern const char GIFVersions[3][4];   // "", "87a", "89a" by TGIFVersion
/// \endcond
extern TGIFDrawOptions GIFImageDefaultDrawOptions;   ///< goAsync, goTransparent, goAnimate, goLoop, goDither, goAutoDither
extern TColorReduction GIFImageDefaultColorReduction;   ///< rmNetscape
extern int GIFImageDefaultColorReductionBits;   ///< 8 (3 to 8)
extern TDitherMode GIFImageDefaultDitherMode;   ///< dmNearest
extern TGIFCompression GIFImageDefaultCompression;   ///< gcLZW
extern uint8_t GIFImageDefaultThreadPriority;   ///< the animation thread's TThreadPriority (3, normal)
extern int GIFImageDefaultAnimationSpeed;   ///< 100 (per cent)
extern bool DoAutoDither;   ///< goAutoDither dithers: set by StartGIFUnit() when the screen is a palette device
extern bool PaletteDevice;   ///< the screen has 256 colours or fewer (StartGIFUnit())
extern bool GIFImageRenderOnLoad;   ///< loading redraws the picture's progress as frames come (false)
extern bool GIFImageOptimizeOnStream;   ///< Optimize() runs before a picture is stored in a form stream (false)
extern Word CF_GIF;   ///< the "GIF Image" clipboard format, registered by StartGIFUnit()
///@}
/// \cond INTERNAL

// Most pixels that the frames of a picture whose codes cannot fill them (MostLZWPixels) may
// hold together: a picture cut short shows what came, at a cost bounded whatever the data.
constexpr Int64 GIFMaxUnjustifiedPixels = 4 * 1024 * 1024;
// Most pixels of a logical screen however small its frames; above it, a screen holds at most
// so many times the pixels of its frames.
constexpr Int64 GIFMaxScreenPixels = 16 * 1024 * 1024;
constexpr Int64 GIFScreenPerFramePixels = 16;
// The most pixels so many bytes of LZW codes can decode to.
Int64 MostLZWPixels(Int64 DataBytes, int CodeSize);
// Scales W x H down, both sides alike, to what a bitmap can hold (32 767 pixels a side); a
// side never drops below one pixel.
void FitBitmapSides(int& W, int& H);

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

/// \endcond

/// Registers TGIFImage with TPicture for ".gif" files and the "GIF Image" clipboard format, and
/// notes whether the screen is a palette device; once per process (later calls do nothing).
/// Making a grid calls it.
void StartGIFUnit();
/// For a form designer: animations do not loop at design time (goLoop leaves
/// GIFImageDefaultDrawOptions).
void Register();

}  // namespace tarvex
