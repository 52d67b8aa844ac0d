// The background picture with its focus-tinted copy, the focus colour that tints it, the
// scroll-bar glyph pictures that switch the skin, and the column title font's change.
#include "../controls/RyxScroll.h"
#include "GridScrolling.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "InplaceRichEdit.h"
#include "PopupEditListbox.h"
#include "RyxGrid.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/user/Messages.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// A bitmap of at least one pixel each way held by the picture, or nil.
TBitmap* GlyphStrip(TPicture* Picture) {
    auto* b = Picture ? dynamic_cast<TBitmap*>(Picture->GetGraphic()) : nullptr;
    return b && b->GetWidth() >= 1 && b->GetHeight() >= 1 ? b : nullptr;
}

}  // namespace

void TCustomRyxGrid::BackGroundChange(TObject*) {
    if (FCreating || !FBackGround) return;
    TGraphic* graphic = FBackGround->GetGraphic();
    if (!graphic || graphic->GetEmpty()) {
        if (FUpdateCount == 0) Invalidate();
        return;
    }
    FBackBmp->SetSize(graphic->GetWidth(), graphic->GetHeight());
    FBackBmp->GetCanvas()->Draw(0, 0, graphic);
    FBackFocusBmp->Assign(FBackBmp.get());
    FBackFocusBmp->SetPixelFormat(pf24bit);
    AlphaBlendColor(FBackFocusBmp.get());
    if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) {
        SendMessage(FHandle, WM_SETREDRAW, 1, 0);
        Invalidate();
    }
}

void TCustomRyxGrid::SetFocusColor(TColor Value) {
    FFocusColor = Value;
    // The tint blends with the colour shown: a system colour counts as its RGB.
    const COLORREF rgb = ColorToRGB(Value);
    FRValue = static_cast<Byte>(rgb & 0xFF);
    FGValue = static_cast<Byte>((rgb >> 8) & 0xFF);
    FBValue = static_cast<Byte>((rgb >> 16) & 0xFF);
    FBackFocusBmp->Assign(FBackBmp.get());
    FBackFocusBmp->SetPixelFormat(pf24bit);
    AlphaBlendColor(FBackFocusBmp.get());
    if (FUpdateCount != 0) return;
    if (FMultiSelBegin.Row == -1) RefreshCell(GetRealRow(), GetRealCol());
    else Invalidate();
}

void TCustomRyxGrid::ColumnTitleFontChange(TObject*) {}

void TCustomRyxGrid::Scroll16BitmapChange(TObject*) {
    if (TBitmap* own = GlyphStrip(FScroll16Bitmap.get())) FWScroll->SetScrollGlyph16(own);
    TScrolling::ApplyScrollSkin(*this);
}

void TCustomRyxGrid::Scroll18BitmapChange(TObject*) {
    if (TBitmap* own = GlyphStrip(FScroll18Bitmap.get())) FWScroll->SetScrollGlyph18(own);
    TScrolling::ApplyScrollSkin(*this);
}

// Off while either glyph picture is missing; editors made later join when they are made.
void TCustomRyxGrid::TScrolling::ApplyScrollSkin(TCustomRyxGrid& G) {
    if (!G.FWScroll || G.FDestroying) return;
    const bool on = GlyphStrip(G.FScroll16Bitmap.get()) && GlyphStrip(G.FScroll18Bitmap.get());
    auto apply = [&](TWinControl* W, TWndType Type) {
        if (!W || (!W->HandleAllocated() && !W->GetParent())) return;
        if (on) G.FWScroll->InitWnd(W->GetHandle(), Type);
        else if (W->HandleAllocated()) G.FWScroll->UnInitWnd(W->GetHandle());
    };
    apply(&G, wtGrid);
    TInplaceEditorList* edit = G.FEditors.GetInplaceEditor();
    apply(edit, wtNormal);
    apply(edit ? edit->PeekPickList() : nullptr, wtNormal);
    apply(G.FEditors.EditorControl(ectMemo), wtNormal);
    apply(G.FEditors.EditorControl(ectRichEdit), wtNormal);
}

}  // namespace tarvex
