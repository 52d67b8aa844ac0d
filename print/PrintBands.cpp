// Band heights, text heights, the zoomed fonts of printed text and the page-number macros.
#include <algorithm>
#include <cmath>

#include "../grid/GridCellPictures.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// The largest height a zoomed font is given, in pixels either way.
constexpr double kMaxZoomedHeight = 1 << 20;

}  // namespace

// Returns a new GDI font that the caller must hand on or delete; the callers here pass it straight
// to a font's SetHandle. The sign of the height survives the zoom: -16 at 150 becomes -24, so a
// character height stays one.
HFONT CreateZoomFont(TCanvas* Canvas, TFont* Font, Integer Zoom) {
    // Zeroed, so every field not set below keeps the GDI default and the face name is terminated
    // whatever its length.
    LOGFONTW lf{};
    // In floating point: a font of any height under any zoom gives a height a font can have.
    lf.lfHeight = LONG(std::clamp(RoundHalfAway(double(Font->GetHeight()) * Zoom / 100.0), -kMaxZoomedHeight, kMaxZoomedHeight));
    const TFontStyles st = Font->GetStyle();
    lf.lfWeight = st.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = st.Contains(fsItalic);
    lf.lfUnderline = st.Contains(fsUnderline);
    lf.lfStrikeOut = st.Contains(fsStrikeOut);
    // Only another zoom asks about the canvas's font: realising it costs a font a cell.
    bool trueType = true;
    // The metrics describe the font selected in the canvas, not Font. If the call fails, tm stays
    // zero and the font counts as not TrueType.
    if (Zoom != 100) {
        TEXTMETRICW tm{};
        GetTextMetricsW(Canvas->GetHandle(), &tm);
        trueType = (tm.tmPitchAndFamily & 0x0F & TMPF_TRUETYPE) != 0;
    }
    // At zoom 100 the font's own charset is always used; at another zoom it is kept only when the
    // canvas holds a TrueType font.
    lf.lfCharSet = trueType ? Font->GetCharset() : uint8_t(OEM_CHARSET);
    WideString face = Font->GetName();
    if (CompareText(face, u"Default") == 0) face = DefFontName();
    // At most 31 characters are copied, which leaves the zeroed last element of lfFaceName as the
    // terminator.
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    return CreateFontIndirectW(&lf);
}

namespace {

// The font's pixel height for a scale: size at 96 dpi times the scale, rounded half away
// from zero at scale 1 and cut otherwise.
Integer ScaledHeight(Integer Size, double Scale) {
    // Size 11 gives 14.67: at scale 1 that rounds to 15, while at 6.25 the product 91.67 is cut to
    // 91. Clamping comes before the conversion, so the value always fits an Integer.
    const double h = std::clamp(Size * 96.0 / 72.0 * Scale, -kMaxZoomedHeight, kMaxZoomedHeight);
    return Integer(Scale == 1.0 ? RoundHalfAway(h) : std::trunc(h));
}

// The search resumes after the inserted text, so a With that itself contains What is not expanded
// again. What must not be empty.
WideString ReplaceAll(WideString S, std::u16string_view What, const WideString& With) {
    size_t at = 0;
    while ((at = S.find(What, at)) != WideString::npos) {
        S.replace(at, What.size(), With);
        at += With.size();
    }
    return S;
}

}  // namespace

// The device lives for this one call at origin 0, 0, so its cache of zoomed fonts is not shared
// with the device that PaperPainter keeps.
void TRyxPrint::AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) {
    TPaperCellDevice(this, 0, 0, ScaleX, ScaleY, FPrintZoom).AssignFont(Canvas, Font, Data);
}

// Copies the print's settings into the device, where AssignFont and ZoomedFont read them. After a
// change of scale, zoom or Printing they are out of date until this runs again.
void TPaperCellDevice::TakeSizes() {
    FLineScaleX = FPrint->Line_Scale(FScaleX);
    FLineScaleY = FPrint->Line_Scale(FScaleY);
    FSizeFonts = !FPrint->Printing;
    FFontScale = FPrint->ScaleY;
    const TCustomRyxGrid* grid = FPrint->GetRyxGrid();
    const Integer zoom = grid ? grid->GetPrintZoom() : 100;
    // FZoomed is keyed by the look alone, not by the zoom, so fonts made for another zoom have to
    // go before the new zoom is stored.
    if (zoom != FFontZoom) FZoomed.clear();
    FFontZoom = zoom;
}

// The order matters: the cell's own font data go over the base font, then the height is set for
// the page scale, and only the finished look is used to find the zoomed font. While Printing is
// set, the height is left as assigned.
void TPaperCellDevice::AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const {
    TFont* f = Canvas->GetFont();
    f->Assign(Font);
    TCustomRyxGrid::TCellPictures::ApplyCellDataFont(f, Data, true);
    if (FSizeFonts) f->SetHeight(-ScaledHeight(f->GetSize(), FFontScale));
    f->ShareLook(ZoomedFont(Canvas, f));
}

// Makes each zoomed font once and gives it out again for the same look. The result belongs to the
// cache and is valid until TakeSizes clears it for a new zoom, so callers share its look rather
// than keep the pointer.
const TFont* TPaperCellDevice::ZoomedFont(TCanvas* Canvas, const TFont* Font) const {
    std::unique_ptr<TZoomed>& z = FZoomed[Font->GetLook()];
    if (!z) {
        z = std::make_unique<TZoomed>();
        z->Plain.ShareLook(Font);
        // The zoomed handle keeps the font's colour and resolution.
        z->Zoomed.ShareLook(Font);
        // The handle is built from Zoomed's own height and style, so the look must be shared
        // before this. The new font is created before SetHandle replaces the old one.
        z->Zoomed.SetHandle(CreateZoomFont(Canvas, &z->Zoomed, FFontZoom));
    }
    return &z->Zoomed;
}

// Sums the lines between CR LF pairs, each with 2 pixels added: two lines of 16 give 36. A pair at
// the end of the text counts one more, empty line. A lone line feed does not split.
Integer TRyxPrint::GetTextHeight(const WideString& Text, TFont* Font) {
    if (!FRyxGrid || Text.empty() || !Font) return 0;
    TBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas* c = scratch.GetCanvas();
    c->GetFont()->Assign(Font);
    // Sized by the same rule as in TPaperCellDevice::AssignFont, so that a band is measured with
    // the height its font is drawn in.
    if (!Printing) c->GetFont()->SetHeight(-ScaledHeight(c->GetFont()->GetSize(), ScaleY));
    SetTextCharacterExtra(c->GetHandle(), 0);
    // Comes after SetHeight because CreateZoomFont starts from the height the font has at that
    // moment.
    c->GetFont()->SetHandle(CreateZoomFont(c, c->GetFont(), FRyxGrid->GetPrintZoom()));
    Integer sum = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find(u"\r\n", start);
        sum += CanvasTextHeight(c, Text.substr(start, end == WideString::npos ? WideString::npos : end - start)) + 2;
        if (end == WideString::npos) break;
        start = end + 2;
    }
    return sum;
}

Integer TRyxPrint::GetTitleHeight() {
    // No text means no band at all, not even the 10 pixels of spacing.
    if (FTitle->GetText().empty()) return 0;
    return GetTextHeight(FTitle->GetText(), FTitle->GetFont()) + 10;
}

Integer TRyxPrint::GetPageHeaderHeight() {
    TPageHeaderParams* h = FPageHeader.get();
    if (h->GetText().empty() && h->GetLeftText().empty() && h->GetMiddleText().empty() && h->GetRightText().empty())
        return 0;
    TFont* d = h->GetDetailFont();
    // The left, middle and right texts share one row, so the tallest decides its height.
    const Integer detail = std::max({GetTextHeight(h->GetLeftText(), d), GetTextHeight(h->GetMiddleText(), d),
                                     GetTextHeight(h->GetRightText(), d), 0});
    const Integer main = GetTextHeight(h->GetText(), h->GetFont());
    // The 10 pixels under the main text are added only when there is one. With details of 20 and a
    // main text of 30 the band is 20 + 40 + 10 = 70; without a main text it is 30.
    return detail + (main > 0 ? main + 10 : 0) + 10;
}

namespace {

// As in the page header, the three texts stand side by side and the tallest counts. Extra is the
// band's spacing and is dropped with the band when all three are empty.
Integer ThreeTexts(TRyxPrint* P, TFooterParams* F, Integer Extra) {
    if (F->GetLeftText().empty() && F->GetMiddleText().empty() && F->GetRightText().empty()) return 0;
    TFont* f = F->GetFont();
    return std::max({P->GetTextHeight(F->GetLeftText(), f), P->GetTextHeight(F->GetMiddleText(), f),
                     P->GetTextHeight(F->GetRightText(), f), 0}) +
           Extra;
}

}  // namespace

Integer TRyxPrint::GetFooterHeight() { return ThreeTexts(this, FFooter.get(), 20); }
Integer TRyxPrint::GetSummayHeight() { return ThreeTexts(this, FSummary.get(), 10); }
Integer TRyxPrint::GetPageFooterHeight() { return ThreeTexts(this, FPageFooter.get(), 10); }

// The macros are matched with their brackets and in exact case, so [PAGE#] does not hit the tail
// of [OWNERPAGE#]. On page 2 of 5, "[PAGE#]/[TOTALPAGES]" becomes "2/5". GetPageCount is asked for
// every text that isn't empty, whether it holds the macro or not.
WideString TRyxPrint::ReplaceText(const WideString& Text, Integer PageNo, Integer OwnerPageCount, Integer OwnerPageNo) {
    if (Text.empty()) return Text;
    WideString s = ReplaceAll(Text, u"[PAGE#]", IntToStr(PageNo));
    s = ReplaceAll(s, u"[TOTALPAGES]", IntToStr(GetPageCount()));
    s = ReplaceAll(s, u"[OWNERPAGE#]", IntToStr(OwnerPageNo));
    return ReplaceAll(s, u"[OWNERTOTALPAGES]", IntToStr(OwnerPageCount));
}

}  // namespace tarvex
