// The class library's drawing objects: colours, fonts, pens, brushes, the canvas, and the
// graphic base class with the bitmap. Pictures of other formats are in Pictures.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "../gdi/Gdi.h"
#include "../rtl/Persistent.h"
#include "../rtl/Streams.h"
#include "../rtl/Types.h"
#include "../user/UserTypes.h"

namespace tarvex {

/// \cond INTERNAL
// Colours, colour names and fonts' types: the reference gives TColor with the controls.
struct TDib;

// --- Colours ----------------------------------------------------------------------------
// A colour: $00BBGGRR, or a system colour $FF0000nn (nn = COLOR_ index), kept in that form
// in fields and streams and resolved only for drawing.
using TColor = int32_t;

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor clScrollBar = TColor(0xFF000000);
constexpr TColor clBackground = TColor(0xFF000001);
constexpr TColor clActiveCaption = TColor(0xFF000002);
constexpr TColor clInactiveCaption = TColor(0xFF000003);
constexpr TColor clMenu = TColor(0xFF000004);
constexpr TColor clWindow = TColor(0xFF000005);
constexpr TColor clWindowFrame = TColor(0xFF000006);
constexpr TColor clMenuText = TColor(0xFF000007);
constexpr TColor clWindowText = TColor(0xFF000008);
constexpr TColor clCaptionText = TColor(0xFF000009);
constexpr TColor clActiveBorder = TColor(0xFF00000A);
constexpr TColor clInactiveBorder = TColor(0xFF00000B);
constexpr TColor clAppWorkSpace = TColor(0xFF00000C);
constexpr TColor clHighlight = TColor(0xFF00000D);
constexpr TColor clHighlightText = TColor(0xFF00000E);
constexpr TColor clBtnFace = TColor(0xFF00000F);
constexpr TColor clBtnShadow = TColor(0xFF000010);
constexpr TColor clGrayText = TColor(0xFF000011);
constexpr TColor clBtnText = TColor(0xFF000012);
constexpr TColor clInactiveCaptionText = TColor(0xFF000013);
constexpr TColor clBtnHighlight = TColor(0xFF000014);
constexpr TColor cl3DDkShadow = TColor(0xFF000015);
constexpr TColor cl3DLight = TColor(0xFF000016);
constexpr TColor clInfoText = TColor(0xFF000017);
constexpr TColor clInfoBk = TColor(0xFF000018);
constexpr TColor clHotLight = TColor(0xFF00001A);
constexpr TColor clGradientActiveCaption = TColor(0xFF00001B);
constexpr TColor clGradientInactiveCaption = TColor(0xFF00001C);
constexpr TColor clMenuHighlight = TColor(0xFF00001D);
constexpr TColor clMenuBar = TColor(0xFF00001E);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The RGB a colour shows: system colours through the system colour table, others as they
// are (clNone and clDefault keep their values).
COLORREF ColorToRGB(TColor Color);
// "clBtnFace", or "$00C08080" for colours without a name.
WideString ColorToString(TColor Color);
// A colour name or a number ("$FF00", "255"); EConvertError otherwise.
TColor StringToColor(const WideString& S);
bool IdentToColor(const WideString& Ident, TColor& Color);
bool ColorToIdent(TColor Color, WideString& Ident);

// --- Drawing objects --------------------------------------------------------------------
enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, uint8_t>;
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
using TFontName = WideString;

/// \endcond

/// The style of a pen: of a cell's frames and diagonal line (TCellInfo::SetLeftFrameStyle,
/// SetBiasStyle).
enum TPenStyle : uint8_t {
    psSolid,        ///< a solid line
    psDash,         ///< dashes
    psDot,          ///< dots
    psDashDot,      ///< dash and dot
    psDashDotDot,   ///< dash and two dots
    psClear,        ///< no line
    psInsideFrame,  ///< a solid line, inside the frame of the shape drawn
    psUserStyle,    ///< a solid line
    psAlternate     ///< every other pixel
};
/// \cond INTERNAL
// How a pen combines with what is drawn already.
enum TPenMode : uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
/// \endcond

/// The style of a brush: of a cell's background fill (TCellInfo::SetBrushStyle), whose hatch
/// lines take the cell's bias colour over its background colour.
enum TBrushStyle : uint8_t {
    bsSolid,        ///< a solid fill
    bsClear,        ///< no fill (a cell is filled solid all the same)
    bsHorizontal,   ///< horizontal hatch lines
    bsVertical,     ///< vertical hatch lines
    bsFDiagonal,    ///< diagonal hatch lines falling from left to right
    bsBDiagonal,    ///< diagonal hatch lines rising from left to right
    bsCross,        ///< horizontal and vertical hatch lines
    bsDiagCross     ///< both diagonal hatch lines
};

/// \cond INTERNAL
// The drawing objects, the canvas and the graphics: the platform's own, outside the reference.
// A new palette with the entries of Palette (null for null); the caller owns it.
HPALETTE CopyPalette(HPALETTE Palette);
// The 16 colours of the standard VGA palette, owned by the library (never delete it).
HPALETTE SystemPalette16();

// The face a font named "Default" stands for, and the look of a new TFont.
WideString DefFontName();
constexpr int DefFontHeight = -11;  // 8 pt at 96 dpi

// A change handler in one word: nothing, a handler of its own on the heap, or a listener it
// does not own. A grid's cells each own a font, and a TNotifyEvent in every one of them would
// cost more than the font's look; a cell listens to its font without a block.
class TChangeHandler {
public:
    TChangeHandler() noexcept = default;
    TChangeHandler(std::nullptr_t) noexcept {}
    TChangeHandler(TNotifyEvent Handler);
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TChangeHandler> &&
                                                !std::is_same_v<std::decay_t<F>, TNotifyEvent> &&
                                                std::is_constructible_v<TNotifyEvent, F&&>>>
    TChangeHandler(F&& Handler) : TChangeHandler(TNotifyEvent(std::forward<F>(Handler))) {}
    // Listener must outlive the handler or be taken out of it first.
    TChangeHandler(TChangeListener* Listener) noexcept;
    TChangeHandler(const TChangeHandler& Other);
    TChangeHandler(TChangeHandler&& Other) noexcept : FBits(Other.FBits) { Other.FBits = 0; }
    TChangeHandler& operator=(TChangeHandler Other) noexcept {
        std::swap(FBits, Other.FBits);
        return *this;
    }
    ~TChangeHandler();

    explicit operator bool() const noexcept { return FBits != 0; }
    void operator()(TObject* Sender) const;

private:
    static constexpr uintptr_t kListener = 1;
    bool Owned() const noexcept { return FBits && !(FBits & kListener); }
    uintptr_t FBits = 0;   // a TNotifyEvent*, or a TChangeListener* with kListener set
};

class TGraphicsObject : public TPersistent {
public:
    TChangeHandler OnChange;

protected:
    virtual void Changed();
};

// What a font draws with, shared by every font of that face and kept once: the properties a
// font handle is made from, and that handle, made on first use and freed with the face. A
// face adopted with a handle (TFont::SetHandle) is the adopting font's alone.
struct TFontFace {
    TFontName Name;
    int Height;
    TFontStyles Style;
    TFontCharset Charset;
    TFontPitch Pitch;
    bool Adopted;
    size_t Hash;
    int Refs;   // the looks that use it; under the table's lock
    std::atomic<HFONT> Handle{nullptr};
};

// A face in a colour, at a device's resolution: what a TFont holds. Looks are kept once and
// shared by every font that has them, so that a font costs one word for its properties.
struct TFontLook {
    TFontFace* Face;
    TColor Color;
    int PixelsPerInch;
    size_t Hash;
    std::atomic<uint32_t> Refs{1};
};

class TFont : public TGraphicsObject {
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    void Assign(TPersistent* Source) override;

    // Made from the properties on first use and shared by every font of the same face;
    // valid while the font keeps that face.
    HFONT GetHandle();
    // Adopts a font handle (its logical font becomes the properties); the font owns it.
    void SetHandle(HFONT Value);
    // Takes Source's look as it is, an adopted handle too, which the fonts then share until
    // the last of them lets it go (Assign makes a handle from the properties instead).
    void ShareLook(const TFont* Source);
    // The same look for fonts that look the same, an adopted handle's aside; valid while the
    // font keeps it.
    const TFontLook* GetLook() const { return FLook; }
    const TFontName& GetName() const { return FLook->Face->Name; }
    void SetName(const TFontName& Value);  // an empty name is ignored
    int GetSize() const;
    void SetSize(int Value);
    int GetHeight() const { return FLook->Face->Height; }
    void SetHeight(int Value);
    TColor GetColor() const { return FLook->Color; }
    void SetColor(TColor Value);
    TFontStyles GetStyle() const { return FLook->Face->Style; }
    void SetStyle(TFontStyles Value);
    TFontCharset GetCharset() const { return FLook->Face->Charset; }
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const { return FLook->Face->Pitch; }
    void SetPitch(TFontPitch Value);
    // Pixels per inch of the device the height is counted in; Size converts with it.
    int GetPixelsPerInch() const { return FLook->PixelsPerInch; }
    void SetPixelsPerInch(int Value);

private:
    struct TLookKey;
    // Takes the look of Key (the one the font has when equal) and reports a change.
    void Become(const TLookKey& Key);
    // Look, counted once more, in place of the one held.
    void Hold(TFontLook* Look);
    TFontLook* FLook;
};

class TPen : public TGraphicsObject {
public:
    TPen() = default;
    ~TPen() override;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    void Assign(TPersistent* Source) override;

    HPEN GetHandle();
    void SetHandle(HPEN Value);  // adopts it
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);  // below 1 is ignored
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    void FreeHandle();
    HPEN FHandle = nullptr;
    bool FShared = false;   // FHandle is the look's shared object
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class TBitmap;

class TBrush : public TGraphicsObject {
public:
    TBrush() = default;
    ~TBrush() override;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    void Assign(TPersistent* Source) override;

    HBRUSH GetHandle();
    void SetHandle(HBRUSH Value);  // adopts it
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);  // a colour makes a clear brush solid
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // A pattern bitmap, not owned: it must outlive its use by the brush.
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);

private:
    void FreeHandle();
    HBRUSH FHandle = nullptr;
    bool FShared = false;   // FHandle is the look's shared object
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
};

// Raster operation of the canvas's copies.
using TCopyMode = DWORD;
constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                    cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                    cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT,
                    cmSrcAnd = SRCAND, cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE,
                    cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT, cmWhiteness = WHITENESS;

enum TCanvasStates : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStates, uint8_t>;
constexpr TCanvasState csAllValid{csHandleValid, csFontValid, csPenValid, csBrushValid};

class TGraphic;

// Drawing on a device context with a font, a pen and a brush kept in step with it. A bare
// canvas draws on whatever HDC it is given; control and bitmap canvases make their own.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The DC with font, pen and brush selected; raises EInvalidOperation when there is none.
    HDC GetHandle();
    // Attaches a DC (not owned); null detaches.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }
    // Selects whatever of the font, pen and brush is not yet selected.
    void RequiredState(TCanvasState ReqState);
    // Forgets what is selected, so that the next drawing selects again.
    void Refresh();

    TFont* GetFont() { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* GetPen() { return FPen.get(); }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() { return FBrush.get(); }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TPoint GetPenPos();
    void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
    TCopyMode GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
    // ExtTextOut options of TextOut and TextRect (ETO_RTLREADING and the like).
    int GetTextFlags() const { return FTextFlags; }
    void SetTextFlags(int Value) { FTextFlags = Value; }
    TRect GetClipRect();
    TColor GetPixel(int X, int Y);
    void SetPixel(int X, int Y, TColor Value);

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
    void Polygon(const std::vector<TPoint>& Points);
    void Polyline(const std::vector<TPoint>& Points);
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void DrawFocusRect(const TRect& R);
    void TextOut(int X, int Y, const WideString& Text);
    void TextRect(const TRect& R, int X, int Y, const WideString& Text);
    int TextWidth(const WideString& Text);
    int TextHeight(const WideString& Text);
    TSize TextExtent(const WideString& Text);
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    // Copies Source of Bitmap to Dest, showing the brush where the bitmap has Color.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

    // Painting brackets: OnChanging before and OnChange after each drawing call.
    void Lock() { ++FLockCount; }
    void Unlock() { if (FLockCount > 0) --FLockCount; }
    int GetLockCount() const { return FLockCount; }
    virtual void Changing();
    virtual void Changed();
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Subclasses make their DC here on first use.
    virtual void CreateHandle() {}
    // Drops the DC: the selected objects are put back first.
    void DeselectHandles();
    HDC RawHandle() const { return FHandle; }

private:
    void FontChanged();
    void PenChanged();
    void BrushChanged();
    HDC FHandle = nullptr;
    TCanvasState FState;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    TCopyMode FCopyMode = cmSrcCopy;
    int FTextFlags = 0;
    int FLockCount = 0;
    HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
};

// --- Graphics ---------------------------------------------------------------------------
class TGraphic;
// A graphic class for registries: creates instances and recognises them.
struct TGraphicClassInfo {
    std::unique_ptr<TGraphic> (*Create)();
    bool (*IsInstance)(const TGraphic*);
};
using TGraphicClass = const TGraphicClassInfo*;
template <class T> TGraphicClass GraphicClassOf();

enum TProgressStage : uint8_t { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, Byte PercentDone,
                                          bool RedrawNow, const TRect& R, const WideString& Msg)>;

class TGraphic : public TPersistent {
public:
    ~TGraphic() override = default;
    virtual TGraphicClass ClassType() const = 0;

    // Draws the whole picture stretched into R (TCanvas::Draw and StretchDraw call it).
    virtual void Draw(TCanvas* ACanvas, const TRect& R) = 0;
    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    virtual HPALETTE GetPalette() { return nullptr; }
    virtual void SetPalette(HPALETTE) {}
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    void LoadFromFile(const WideString& FileName);
    void SaveToFile(const WideString& FileName);
    // Clipboard data as bytes of the given format; EInvalidGraphic for a format the class
    // does not take.
    virtual void LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette);
    virtual void SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette);
    // Same class and the same saved bytes.
    virtual bool Equals(TGraphic* Graphic);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value);
    virtual void Changed(TObject* Sender);

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

protected:
    void Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                  const WideString& Msg);
    bool FTransparent = false;
    bool FModified = false;
};

// The class record of T; an abstract T (TGraphic itself) creates nothing.
template <class T> TGraphicClass GraphicClassOf() {
    static const TGraphicClassInfo info{
        []() -> std::unique_ptr<TGraphic> {
            if constexpr (std::is_abstract_v<T>) return nullptr;
            else return std::make_unique<T>();
        },
        [](const TGraphic* G) { return dynamic_cast<const T*>(G) != nullptr; }};
    return &info;
}

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType : uint8_t { bmDIB, bmDDB };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    TGraphicClass ClassType() const override { return GraphicClassOf<TBitmap>(); }

    void Assign(TPersistent* Source) override;
    void Draw(TCanvas* ACanvas, const TRect& R) override;
    bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetWidth(int Value) override { SetSize(Value, FHeight); }
    void SetHeight(int Value) override { SetSize(FWidth, Value); }
    // Keeps the picture; new area takes the canvas brush colour (white).
    void SetSize(int AWidth, int AHeight);
    // BMP: reads one bitmap file image from the stream's position; EInvalidGraphic when it
    // is not one.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // The module's bitmap resource of that name (any case); EResNotFound when there is none.
    void LoadFromResourceName(HINSTANCE Instance, std::u16string_view ResName);
    // CF_DIB (8) and CF_BITMAP (2) as a packed DIB.
    void LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette) override;
    void SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) override;

    TCanvas* GetCanvas();
    HBITMAP GetHandle();
    // Adopts a bitmap handle; its size and depth become the bitmap's.
    void SetHandle(HBITMAP Value);
    // Becomes a 24-bit copy of a bitmap that stays its owner's (the clipboard's, another
    // picture's); false, and the bitmap as it was, for a handle that is no bitmap or is empty.
    bool CopyOfHandle(HBITMAP Source);
    HBITMAP ReleaseHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    TBitmapHandleType GetHandleType() const { return FMonochrome ? bmDDB : bmDIB; }
    void SetHandleType(TBitmapHandleType) {}
    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    // Converts the picture in place.
    void SetPixelFormat(TPixelFormat Value);
    bool GetMonochrome() const { return FMonochrome || FPixelFormat == pf1bit; }
    void SetMonochrome(bool Value);
    // Row 0 is the top row; rows hold B, G, R (24 bits) or B, G, R, x (32 bits). Raises
    // EInvalidGraphicOperation for a row outside the bitmap. Drawing on the canvas between
    // writes through a row pointer needs the pointer fetched again.
    void* ScanLine(int Row);
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);
    HPALETTE GetPalette() override;
    void Dormant() {}
    void FreeImage() {}
    // The picture as a DIB of its pixel format (what SaveToStream writes).
    void GetDib(TDib& Out);
    void SetDib(const TDib& Dib);
    // Writes the picture to a PNG file; false on failure.
    bool SaveToPngFile(const std::string& Utf8FileName);

private:
    friend class TBitmapCanvas;
    void NewImage(int W, int H, TPixelFormat PF, HBITMAP CopyFrom);
    void FreeHandle();
    HBITMAP FHandle = nullptr;
    int FWidth = 0, FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    bool FMonochrome = false;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    HPALETTE FPalette = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
};

// The text height (tmHeight) of Font on the screen.
int FontTextHeight(TFont* Font);
/// \endcond

}  // namespace tarvex
