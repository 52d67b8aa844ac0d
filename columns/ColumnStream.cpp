// The column record: a byte count and a payload beginning "_Col" ("ACol" in older files)
// with the title, every cell default, the picture, width and visibility, the filters, the
// field, grouping and print settings. Older, shorter records end early.
#include <algorithm>
#include <cmath>

#include "../cells/RecordIO.h"
#include "../cells/StreamText.h"
#include "RyxColumn.h"
#include "../grid/GridCellRecords.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// Tests the upper end only, since a Byte is never negative. For value types the last is
// vtChineseDate, 12, so 12 passes and 13 does not.
template <class E>
bool InRange(Byte V, E Last) {
    return V <= static_cast<Byte>(Last);
}

}  // namespace

// Appends one record to Out. The fields have no marks of their own, so their order and sizes must
// stay in step with ReadPayload; a new field belongs at the end, where older records simply stop.
void TRyxColumn::SaveToRecord(std::string& Out) {
    TRecordWriter w(Out);
    const size_t lengthAt = w.Size();
    // Holds the place of the byte count, which is known only when the last field is written.
    w.I32(0);
    w.Tag("_Col");
    w.U8(FTitle->GetAlignment());
    w.Text(FTitle->GetCaption());
    w.I32(FTitle->GetColor());
    TFontRecord font;
    FontToRecord(FTitle->GetFont(), font);
    SaveFontRecord(font, w);
    w.Bool(FReadOnly);
    w.U8(FAlignment);
    w.U8(FVerAlignment);
    w.I32(FBackColor);
    w.Bool(FFixCell);
    w.Bool(FWordWrap);
    w.Text(FMask);
    w.Bool(FAutoHeight);
    w.U8(FCellType);
    w.Text(FItems->GetText());
    w.Blob(TCustomRyxGrid::TCellRecords::StoredPictureBytes(FGraphic.get()));
    w.I32(FBiasColor);
    w.U8(FValueType);
    w.I32(FDigits);
    w.Bool(FThousandSeparators);
    w.U8(static_cast<Byte>(FPasswordChar));
    w.I32(FMaxLength);
    w.Bool(FDirectInput);
    w.Bool(FTileGraphic);
    w.Bool(FStretch);
    w.Bool(FStretchFine);
    w.Bool(FVerticalText);
    w.U8(FBiasDirection);
    w.I32(FBiasWidth);
    w.U8(FBiasStyle);
    w.I32(FTransparentColor);
    w.Bool(FTransparent);
    w.I32(FComboItemHeight);
    w.U8(FGraphicHorAlignment);
    w.U8(FGraphicVerAlignment);
    // Each margin takes 32 bits in the record, though the field is a Word; the loader reads them
    // back in this order.
    for (Word m : {FTextLMargin, FTextTMargin, FTextRMargin, FTextBMargin, FGraphicLMargin, FGraphicTMargin,
                   FGraphicRMargin, FGraphicBMargin})
        w.I32(m);
    w.I32(FImageIndex);
    // The cast keeps the low 16 bits, so a cursor of -21 is stored as 65515 and not as a negative
    // number.
    w.I32(static_cast<Word>(FCursor));
    w.Text(FHint);
    w.F80(FIncrement);
    w.U8(FBrushStyle);
    w.I32(FWidth);
    w.Bool(FVisible);
    w.I32(TotalWidth);
    w.I32(CloneWidth);
    w.I32(FilterType);
    w.I32(CustomFilter.Condition1);
    w.Text(CustomFilter.Value1);
    w.Bool(CustomFilter.And2);
    w.I32(CustomFilter.Condition2);
    w.Text(CustomFilter.Value2);
    w.Bool(CustomFilter.IsNumber);
    w.Bool(Top10Filter.MaxTop);
    w.I32(Top10Filter.Value);
    w.Bool(Top10Filter.Item);
    w.Text(FFieldName);
    w.Bool(FColGrouped);
    w.Bool(FGroupedASC);
    w.Text(FTag);
    w.U8(FFormulaType);
    w.Text(FValueChecked);
    w.Text(FValueUnChecked);
    w.Bool(FTrimZero);
    w.Text(FName);
    w.I32(FFontAngle);
    w.Bool(FShrinkToFit);
    w.Bool(FPrintable);
    w.Bool(FPrintCurrencyLine);
    w.I32(FVerticalTextSpace);
    w.F64(FPhyWidth);
    w.Bool(FShowCurrencyLine);
    w.I32(FDropDownCount);
    w.U8(FCharCase);
    // The count leaves out its own 4 bytes: with the count at 100 and the end at 700 it is 596.
    w.PatchI32(lengthAt, static_cast<Integer>(w.Size() - lengthAt - 4));
}

// The record is built in memory first, so the count can be patched without moving back in the
// stream.
void TRyxColumn::SaveToStream(TStream* Stream) {
    std::string record;
    SaveToRecord(record);
    Stream->WriteBuffer(record.data(), static_cast<Integer>(record.size()));
}

// Returns the bytes used, count included. The whole payload is passed over even if ReadPayload
// stops early, so the caller lands on whatever follows the record.
size_t TRyxColumn::LoadFromRecord(const void* Data, size_t Size) {
    TRecordReader outer(Data, Size);
    Integer length;
    if (!outer.I32(length)) return outer.Position();
    // A length past the data leaves a shorter record.
    const size_t payload = std::min(size_t(std::max(length, 0)), outer.Left());
    TRecordReader r(outer.Here(), payload);
    ReadPayload(r);
    return outer.Position() + payload;
}

void TRyxColumn::LoadFromStream(TStream* Stream) {
    std::string buffer;
    const std::string_view data = StreamRest(Stream, buffer);
    // The view may point into buffer, which therefore has to live until the record is read. Only
    // the bytes the record used are then taken from the stream.
    TakeBytes(Stream, LoadFromRecord(data.data(), data.size()));
}

// Reads the fields in the order SaveToRecord writes them. The first read that fails ends the work:
// fields read before it keep their new values and later ones stay as they were.
void TRyxColumn::ReadPayload(TRecordReader& r) {
    const Integer version = GridFileVersion;
    char tag[4];
    if (!r.Tag(tag)) return;
    // The older tag changes one thing below: the column's tag is a number there and not a text.
    const bool old = r.IsTag(tag, "ACol");
    if (!old && !r.IsTag(tag, "_Col")) return;
    Byte b;
    Integer i;
    WideString t;
    double d;

    // The title, through its setters.
    if (!r.U8(b)) return;
    if (InRange(b, taCenter)) FTitle->SetAlignment(static_cast<TAlignment>(b));
    if (!r.Text(t, version)) return;
    FTitle->SetCaption(t);
    if (!r.I32(i)) return;
    FTitle->SetColor(i);
    TFontRecord font;
    // The record starts with the font's present values, so a font cut short can still be written
    // back whole: what was not read stays the same. Only then does the missing rest end the load.
    FontToRecord(FTitle->GetFont(), font);
    const bool fontWhole = LoadFontRecord(font, r);
    RecordToFont(font, FTitle->GetFont());
    if (FTitle->GetFont()->GetName() == u"MS Sans Serif") FTitle->GetFont()->SetName(u"Arial");
    if (!fontWhole) return;

    // The cell defaults, stored as they are: no cell is rewritten, nothing repainted.
    auto enumField = [&](auto& Field, auto Last) {
        if (!r.U8(b)) return false;
        if (InRange(b, Last)) Field = static_cast<std::remove_reference_t<decltype(Field)>>(b);
        return true;
    };
    auto text = [&](WideString& Field) {
        if (!r.Text(t, version)) return false;
        Field = t;
        return true;
    };
    auto margin = [&](Word& Field) {
        if (!r.I32(i)) return false;
        Field = static_cast<Word>(i);
        return true;
    };
    // The || chain stops at the first failed read, so the order of the terms is the order of the
    // bytes and must not be changed.
    if (!r.Bool(FReadOnly) || !enumField(FAlignment, taCenter) || !enumField(FVerAlignment, vtaCenter) ||
        !r.I32(FBackColor) || !r.Bool(FFixCell) || !r.Bool(FWordWrap) || !text(FMask) || !r.Bool(FAutoHeight) ||
        !enumField(FCellType, ctMemo))
        return;
    if (!r.Text(t, version)) return;
    FItems->SetText(t);
    std::string_view picture;
    if (!r.Blob(picture)) return;
    // An empty picture is a stored value too: it clears the picture the column had.
    if (!picture.empty())
        TCustomRyxGrid::TCellRecords::LoadStoredPicture(FGraphic.get(), picture.data(), picture.size());
    else FGraphic->SetGraphic(nullptr);
    if (!r.I32(FBiasColor) || !enumField(FValueType, vtChineseDate) || !r.I32(FDigits) ||
        !r.Bool(FThousandSeparators) || !r.U8(b))
        return;
    FPasswordChar = static_cast<AnsiChar>(b);
    if (!r.I32(FMaxLength) || !r.Bool(FDirectInput) || !r.Bool(FTileGraphic) || !r.Bool(FStretch) ||
        !r.Bool(FStretchFine) || !r.Bool(FVerticalText) || !enumField(FBiasDirection, bdUp) || !r.I32(FBiasWidth) ||
        !enumField(FBiasStyle, psInsideFrame) || !r.I32(FTransparentColor) || !r.Bool(FTransparent) ||
        !r.I32(FComboItemHeight) || !enumField(FGraphicHorAlignment, taCenter) ||
        !enumField(FGraphicVerAlignment, vtaCenter) || !margin(FTextLMargin) || !margin(FTextTMargin) ||
        !margin(FTextRMargin) || !margin(FTextBMargin) || !margin(FGraphicLMargin) || !margin(FGraphicTMargin) ||
        !margin(FGraphicRMargin) || !margin(FGraphicBMargin) || !r.I32(FImageIndex) || !r.I32(i))
        return;
    FCursor = static_cast<TCursor>(static_cast<Word>(i));
    if (!text(FHint) || !r.F80(FIncrement) || !enumField(FBrushStyle, bsDiagCross)) return;
    // Width and the sheet's running total: a size no sheet can hold is not taken.
    if (!r.I32(i)) return;
    // A refused width is still consumed; the column then keeps the width it has.
    if (i >= 0 && i <= MaxStoredPixels) FWidth = i;
    if (!r.Bool(FVisible) || !r.I32(i)) return;
    if (i >= 0) TotalWidth = i;
    if (!r.I32(i)) return;
    if (i >= 0 && i <= MaxStoredPixels) CloneWidth = i;

    // Records written before auto-filtering existed end here.
    if (!r.I32(i)) return;
    if (InRange(Byte(i), ftNonBlanks)) FilterType = static_cast<TFilterType>(Byte(i));
    if (!r.I32(i)) return;
    if (InRange(Byte(i), fcDoesNotContain)) CustomFilter.Condition1 = static_cast<TFilterCondition>(Byte(i));
    if (!r.Text(t, version)) return;
    // An empty stored text leaves the present value in place, here and for Value2.
    if (!t.empty()) CustomFilter.Value1 = t;
    if (!r.Bool(CustomFilter.And2) || !r.I32(i)) return;
    if (InRange(Byte(i), fcDoesNotContain)) CustomFilter.Condition2 = static_cast<TFilterCondition>(Byte(i));
    if (!r.Text(t, version)) return;
    if (!t.empty()) CustomFilter.Value2 = t;
    if (!r.Bool(CustomFilter.IsNumber) || !r.Bool(Top10Filter.MaxTop) || !r.I32(Top10Filter.Value) ||
        !r.Bool(Top10Filter.Item))
        return;

    if (!r.Text(t, version)) return;
    SetFieldName(t);
    // If this read fails no bytes are left, so the formula type read after the block fails as well
    // and ends the load.
    if (r.Bool(FColGrouped)) {
        if (!r.Bool(FGroupedASC)) return;
        if (old) {
            if (!r.I32(i)) return;
            // A stored number 42 becomes the text "42".
            FTag = IntToStr(i);
        } else {
            if (!r.Text(t, version)) return;
            if (!t.empty()) FTag = t;
        }
    }
    if (!enumField(FFormulaType, ftAvg)) return;
    // With fewer than 4 bytes left the two texts are passed over and the next byte is read as
    // FTrimZero. The name below is guarded in the same way.
    if (r.Left() >= 4) {
        if (!text(FValueChecked) || !text(FValueUnChecked)) return;
    }
    if (!r.Bool(FTrimZero)) return;
    if (r.Left() >= 4) {
        if (!r.Text(t, version)) return;
        SetName(t);
    }
    if (!r.I32(FFontAngle) || !r.Bool(FShrinkToFit) || !r.Bool(FPrintable) || !r.Bool(FPrintCurrencyLine) ||
        !r.I32(FVerticalTextSpace) || !r.F64(d))
        return;
    // A physical width that converts to no pixel width is taken from the pixels instead.
    FPhyWidth = std::isfinite(d) && d >= 0 && d < 1e7 ? d : (FGrid ? FGrid->PixelToPhyWidth(FWidth) : FWidth);
    // Outside an assignment the width goes through its setter. During one, data of version 11 or
    // below takes the pixel width as the physical width, and newer data keeps the value set above.
    if (!GridAssigning()) SetPhyWidth(FPhyWidth);
    else if (version <= 11) FPhyWidth = FWidth;
    if (!r.Bool(FShowCurrencyLine) || !r.I32(FDropDownCount)) return;
    // The result is not needed, as no field follows.
    enumField(FCharCase, ecLowerCase);
}

}  // namespace tarvex
