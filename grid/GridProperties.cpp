// Setters of the grid's look and of its remaining published properties: focus, title and
// shadow colours, the background and scroll-bar pictures, column titles, the print zoom,
// the ledger currency look and the data sources.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

void TCustomRyxGrid::SetTitleColor(TColor Value) {
    if (Value == FTitleColor) return;
    FTitleColor = Value;
    for (Integer i = 0; i < FColumns->GetCount(); ++i) Columns(i)->GetTitle()->InternalSetColor(Value);
    if (FLeftPanel) FLeftPanel->Invalidate();
    if (FTopPanel) FTopPanel->Invalidate();
    if (FUpdateCount == 0) Invalidate();
}

void TCustomRyxGrid::SetShadowColor(TColor Value) {
    if (Value == FShadowColor) return;
    FShadowColor = Value;
    Invalidate();
}

void TCustomRyxGrid::SetBackGround(TPicture* Value) { FBackGround->Assign(Value); }

void TCustomRyxGrid::SetTileBackGround(bool Value) {
    if (Value == FTileBackGround) return;
    FTileBackGround = Value;
    BackGroundChange(nullptr);
}

/// \details The background stays in place in gtExcel and gtGrid (true by default); the page of gtInvoice always carries
/// it along.
void TCustomRyxGrid::SetLockBackGround(bool Value) {
    if (Value == FLockBackGround) return;
    FLockBackGround = Value;
    if (FUpdateCount == 0) Invalidate();
}

/// \details With both strips set the grid and its editors draw skinned bars.
void TCustomRyxGrid::SetScroll16Bitmap(TPicture* Value) { FScroll16Bitmap->Assign(Value); }
void TCustomRyxGrid::SetScroll18Bitmap(TPicture* Value) { FScroll18Bitmap->Assign(Value); }

void TCustomRyxGrid::SetColumnTitleFont(TFont* Value) { FColumnTitleFont->Assign(Value); }

/// \details The grid keeps the font for as long as it lives.
TFont* TCustomRyxGrid::SharedFont(TFont* Like) {
    auto same = [Like](const TFont& F) {
        return F.GetName() == Like->GetName() && F.GetHeight() == Like->GetHeight() &&
               F.GetPixelsPerInch() == Like->GetPixelsPerInch() && F.GetColor() == Like->GetColor() &&
               F.GetStyle() == Like->GetStyle() && F.GetCharset() == Like->GetCharset() &&
               F.GetPitch() == Like->GetPitch();
    };
    for (const auto& f : FSharedFonts)
        if (same(*f)) return f.get();
    FSharedFonts.push_back(std::make_unique<TFont>());
    FSharedFonts.back()->Assign(Like);
    return FSharedFonts.back().get();
}

/// \details The list is the grid's, refilled at each call.
TRyxStrings* TCustomRyxGrid::GetColumnTitles() {
    {
        TUpdateHold hold(this);
        FColumnTitles->Clear();
        bool any = false;
        for (Integer i = 0; i < FColumns->GetCount(); ++i) {
            const WideString& caption = Columns(i)->GetTitle()->GetCaption();
            any = any || !caption.empty();
            FColumnTitles->Add(caption);
        }
        if (!any) FColumnTitles->Clear();
    }
    return FColumnTitles.get();
}

void TCustomRyxGrid::SetColumnTitles(TStrings* Value) {
    FColumnTitles->Assign(Value);
    if (FTopPanel) FTopPanel->Invalidate();
}

void TCustomRyxGrid::TitleChange(TObject*) {}

void TCustomRyxGrid::SetColumnTitleAlign(TAlignment Value) {
    if (Value != FColumnTitleAlign) FColumnTitleAlign = Value;
}

namespace {
Integer Zoomed(Integer Value, Integer Zoom) {
    return static_cast<Integer>(Round(static_cast<double>(static_cast<Int64>(Value) * Zoom) / 100.0));
}
}  // namespace

/// \details The scaled row heights and column widths are the ones the print engine lays pages out with.
void TCustomRyxGrid::SetZoom(Integer Value) {
    FPrintZoom = Value;
    FPrintRowHeights.assign(FRowHeights.size(), TRowInfo{});
    Integer total = 0;
    for (size_t i = 0; i < FRowHeights.size(); ++i) {
        FPrintRowHeights[i] = FRowHeights[i];
        FPrintRowHeights[i].Height = Zoomed(FRowHeights[i].Height, FPrintZoom);
        total += FPrintRowHeights[i].Height;
        FPrintRowHeights[i].TotalHeight = total;
    }
    FPrintColWidths.assign(static_cast<size_t>(std::max(FCols, 0)), TPrintColWidth{});
    total = 0;
    for (Integer i = 0; i < FCols; ++i) {
        TPrintColWidth& w = FPrintColWidths[static_cast<size_t>(i)];
        w.Width = Zoomed(Columns(i)->FWidth, FPrintZoom);
        total += w.Width;
        w.TotalWidth = total;
    }
}

Integer TCustomRyxGrid::GetPrintTitleHeight() const {
    return FPrintZoom == 100 ? FTitleHeight : Zoomed(FTitleHeight, FPrintZoom);
}

Integer TCustomRyxGrid::GetPrintTitleWidth() const {
    return FPrintZoom == 100 ? FTitleWidth : Zoomed(FTitleWidth, FPrintZoom);
}

void TCustomRyxGrid::SetCurrencySymbol(const WideString& Value) {
    if (Value == FCurrencySymbol) return;
    FCurrencySymbol = Value;
    if (FUpdateCount == 0) Invalidate();
}

void TCustomRyxGrid::SetDecimalSeparatorColor(TColor Value) {
    if (Value == FDecimalSeparatorColor) return;
    FDecimalSeparatorColor = Value;
    if (FUpdateCount == 0) Invalidate();
}

void TCustomRyxGrid::SetThousandSeparatorColor(TColor Value) {
    if (Value == FThousandSeparatorColor) return;
    FThousandSeparatorColor = Value;
    if (FUpdateCount == 0) Invalidate();
}

void TCustomRyxGrid::SetCurrencySeparatorColor(TColor Value) {
    if (Value == FCurrencySeparatorColor) return;
    FCurrencySeparatorColor = Value;
    if (FUpdateCount == 0) Invalidate();
}

void TCustomRyxGrid::SetCurrencyCellWidth(Integer Value) {
    // A digit column is at least one pixel wide, or the ruling would never end.
    Value = std::max<Integer>(Value, 1);
    if (Value == FCurrencyCellWidth) return;
    FCurrencyCellWidth = Value;
    if (FUpdateCount == 0) Invalidate();
}

void TCustomRyxGrid::SetCurrencyDigits(Integer Value) {
    if (Value == FCurrencyDigits) return;
    FCurrencyDigits = Value;
    if (FUpdateCount == 0) Invalidate();
}

/// \details The grand-total row goes under the grouped rows.
void TCustomRyxGrid::SetShowGroupFooter(bool Value) {
    if (Value == FShowGroupFooter) return;
    FShowGroupFooter = Value;
    ReGroup();
}

}  // namespace tarvex
