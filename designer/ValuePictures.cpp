/*
 * Maps a property name, ignoring case, to a bitmap list and to the size of its drop-down lines.
 * The two lookups are separate, so a name added to one needs its counterpart in the other. Drawing
 * loads the entry's bitmap afresh on each call, centres it vertically and lets the canvas's brush
 * colour replace its background.
 */
#include "ValuePictures.h"

#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

struct TPictureList {
    TStringList* List;
    TPoint Key;   // the pixel that holds the picture's background
};

bool PictureListOf(const TDesignLists& L, const WideString& Name, TPictureList& Out) {
    if (SameText(Name, u"BiasDirection")) Out = {L.BiasDirection.get(), {3, 2}};
    else if (SameText(Name, u"BiasStyle")) Out = {L.LineStyleList.get(), {0, 0}};
    else if (SameText(Name, u"BrushStyle")) Out = {L.BrushStyleList.get(), {1, 0}};
    else if (SameText(Name, u"LeftFrameStyle") || SameText(Name, u"TopFrameStyle") ||
             SameText(Name, u"RightFrameStyle") || SameText(Name, u"BottomFrameStyle"))
        Out = {L.LineStyleList.get(), {0, 0}};
    else if (SameText(Name, u"Cursor")) Out = {L.CursorList.get(), {0, 0}};
    else return false;
    return true;
}

}  // namespace

void GetValuePictureItemSize(const WideString& PropName, int& ItemHeight, int& ItemWidth) {
    struct TSize2 {
        const char16_t* Name;
        int Height, Width;
    };
    static constexpr TSize2 kSizes[] = {
        {u"BiasDirection", 26, 22},   {u"BiasStyle", 22, 50},      {u"BrushStyle", 30, 30},
        {u"TopFrameStyle", 22, 50},   {u"LeftFrameStyle", 22, 50}, {u"RightFrameStyle", 22, 50},
        {u"BottomFrameStyle", 22, 50}, {u"Cursor", 32, 30},
    };
    for (const TSize2& s : kSizes)
        if (SameText(PropName, s.Name)) {
            ItemHeight = s.Height;
            ItemWidth = s.Width;
            return;
        }
}

void DrawValuePicture(const TDesignLists& Lists, TCanvas* Canvas, const WideString& PropName, int Index, bool Focused,
                      TRect Rect, int& DrawWidth) {
    TPictureList pl{};
    if (!PictureListOf(Lists, PropName, pl) || Index < 0 || Index >= pl.List->GetCount()) return;
    TBitmap bmp;
    LoadDesignerBitmap(&bmp, pl.List->Get(Index));
    if (bmp.GetEmpty()) return;
    const TRect whole{0, 0, bmp.GetWidth(), bmp.GetHeight()};
    if (Focused) {
        TCanvas* bc = bmp.GetCanvas();
        // cmDstInvert flips the destination and ignores the source, so copying the bitmap onto
        // itself inverts it in place.
        bc->SetCopyMode(cmDstInvert);
        bc->CopyRect(whole, bc, whole);
        bc->SetCopyMode(cmSrcCopy);
    }
    // Read after the inversion, so that the key matches the background as it now is, inverted or
    // not.
    const TColor key = bmp.GetCanvas()->GetPixel(pl.Key.X, pl.Key.Y);
    const int offset = (Rect.Bottom - Rect.Top - bmp.GetHeight()) / 2;
    const TRect dest{Rect.Left + 1, Rect.Top + offset, Rect.Left + 1 + bmp.GetWidth(),
                     Rect.Top + offset + bmp.GetHeight()};
    Canvas->BrushCopy(dest, &bmp, whole, key);
    DrawWidth = bmp.GetWidth() + 2;
}

}  // namespace tarvex
