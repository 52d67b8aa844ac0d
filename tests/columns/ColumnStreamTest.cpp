// The column record: the documented bytes of a default column, a round trip into another
// grid, older and shorter records.
#include "RecordBytes.h"
#include "cells/StreamText.h"
#include "grid/GridFixture.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Builds the expected payload field by field, without the length in front. Fonts, colours and
// widths are read from the live grid and column because they depend on the setup; the other values
// are literals, so the column must still have its defaults. The order of the calls is the file
// format, and the offsets in the older-record test are counted from the end of this list.
TBytes DefaultPayload(TCustomRyxGrid* G, TRyxColumn* C) {
    TBytes p;
    p.Raw("_Col").U8(taCenter).I32(0).I32(G->GetTitleColor());
    TFont* f = C->GetTitle()->GetFont();
    const std::string name = WideToAnsi(f->GetName());
    // The name's length counts its ANSI bytes, not its characters, so it has to be taken after the
    // conversion.
    p.I32(Integer(name.size())).Raw(name).I32(f->GetSize()).U8(f->GetCharset()).I32(f->GetColor());
    p.U8(0).U8(0).U8(0).U8(0);
    p.U8(0).U8(taLeftJustify).U8(vtaCenter).I32(C->GetBackColor()).U8(0).U8(0).I32(0).U8(0).U8(ctEdit);
    p.I32(0).I32(0);                                   // items, picture
    p.I32(0).U8(vtString).I32(2).U8(1).U8(0).I32(0).U8(1);
    p.U8(0).U8(0).U8(0).U8(0);                         // tile, stretch, stretch fine, vertical
    p.U8(bdDown).I32(1).U8(psSolid).I32(0).U8(0).I32(13).U8(taCenter).U8(vtaCenter);
    p.I32(3).I32(2).I32(4).I32(2).I32(4).I32(2).I32(4).I32(2);
    p.I32(-1).I32(0).I32(0).F80(1.0).U8(bsSolid);     // image index, cursor, hint, increment
    p.I32(C->GetWidth()).U8(1).I32(C->TotalWidth).I32(C->CloneWidth);
    p.I32(ftAll).I32(fcNone).I32(0).U8(0).I32(fcNone).I32(0).U8(0);
    p.U8(0).I32(0).U8(0);                               // top 10
    p.I32(0).U8(0).U8(0).I32(0).U8(ftNone).I32(0).I32(0).U8(0).I32(0);
    p.I32(0).U8(0).U8(1).U8(1).I32(3).F64(C->GetPhyWidth()).U8(1).I32(7).U8(ecNormal);
    return p;
}

// The leading length covers the payload only, not its own 4 bytes: a payload of 6 bytes makes a
// record of 10.
std::string Record(const TBytes& Payload) {
    TBytes r;
    r.I32(Integer(Payload.Size())).Append(Payload);
    return r.Str();
}

std::string Saved(TRyxColumn* C) {
    TMemoryStream s;
    C->SaveToStream(&s);
    return Contents(s);
}

// Bytes must be a complete record whose length is true. The five bytes written behind it stand for
// whatever follows a column in a stream, so a reader that runs too far is caught by its position.
void Load(TRyxColumn* C, const std::string& Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    s.WriteBuffer("after", 5);
    s.SetPosition(0);
    C->LoadFromStream(&s);
    // The reader moves past the whole record, whatever it used of it.
    EXPECT_EQ(s.GetPosition(), Int64(Bytes.size()));
}

// Adds a second grid to receive the records, so that a value found there can only have come
// through the stream or from that grid's own defaults.
class ColumnStream : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Other = new TRyxGrid(Form);
        Other->SetParent(Form);
    }
    TRyxGrid* Other = nullptr;
};

}  // namespace

TEST_F(ColumnStream, ADefaultColumnIsTheDocumentedFields) {
    TRyxColumn* c = Column(1);
    EXPECT_EQ(Saved(c), Record(DefaultPayload(Grid, c)));
}

TEST_F(ColumnStream, EverythingButTheGroupFooterComesBackInAnotherGrid) {
    // The values are chosen to differ from a fresh column, so a field that is skipped shows up.
    // The drop-down count, for example, is 11 where a default record holds 7.
    TRyxColumn* c = Column(0);
    c->GetTitle()->SetCaption(u"金额");
    c->GetTitle()->SetAlignment(taRightJustify);
    c->GetTitle()->SetColor(0x00CCDD);
    c->GetTitle()->GetFont()->SetName(u"宋体");
    c->GetTitle()->GetFont()->SetStyle(TFontStyles{fsBold});
    c->SetReadOnly(true);
    c->SetAlignment(taCenter);
    c->SetVerAlignment(vtaTop);
    c->SetBackColor(0x112233);
    c->SetWordWrap(true);
    c->SetMask(u"0.00");
    c->SetCellType(ctCombo);
    c->GetItems()->SetText(u"一\r\n二\r\n");
    TBitmap bmp;
    bmp.SetSize(4, 2);
    c->GetGraphic()->SetBitmap(&bmp);
    c->SetValueType(vtCurrency);
    c->SetDigits(3);
    c->SetPasswordChar('#');
    c->SetMaxLength(9);
    c->SetBiasStyle(psDot);
    c->SetTextLMargin(6);
    c->SetGraphicBMargin(8);
    c->SetImageIndex(2);
    c->SetCursor(-3);
    c->SetHint(u"列提示");
    c->SetIncrement(0.5);
    c->SetBrushStyle(bsFDiagonal);
    // Custom and top 10 settings are both filled in while FilterType names just one of them; the
    // record has to carry both sets whichever is active.
    c->SetCustomFilter(fcContains, u"北", true, fcEndsWith, u"市", false);
    c->FilterType = ftCustom;
    c->SetTop10Filter(true, 10, true);
    c->SetFieldName(u"CITY");
    // The grouping flags are set directly in the fields, so the grid's rows need not be grouped
    // for this test.
    c->FColGrouped = true;
    c->FGroupedASC = true;
    c->FGroupHasFooter = true;
    c->SetTag(u"tag");
    c->SetFormulaType(ftSum);
    c->SetValueChecked(u"Y");
    c->SetValueUnChecked(u"N");
    c->SetTrimZero(true);
    c->SetName(u"City");
    c->SetFontAngle(90);
    c->SetShrinkToFit(true);
    c->SetPrintable(false);
    c->SetPrintCurrencyLine(false);
    c->SetVerticalTextSpace(6);
    c->SetShowCurrencyLine(false);
    c->SetDropDownCount(11);
    c->SetCharCase(ecLowerCase);
    // The width is set through the grid, by column index, and is read back below from the
    // receiving column as both its width and its physical width.
    Grid->SetColWidth(0, 123);
    TRyxColumn* d = Other->Columns(2);
    Load(d, Saved(c));
    EXPECT_EQ(d->GetTitle()->GetCaption(), u"金额");
    EXPECT_EQ(d->GetTitle()->GetAlignment(), taRightJustify);
    EXPECT_EQ(d->GetTitle()->GetColor(), 0x00CCDD);
    EXPECT_EQ(d->GetTitle()->GetFont()->GetName(), u"宋体");
    EXPECT_EQ(d->GetTitle()->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_TRUE(d->GetReadOnly());
    EXPECT_EQ(d->GetAlignment(), taCenter);
    EXPECT_EQ(d->GetVerAlignment(), vtaTop);
    EXPECT_EQ(d->GetBackColor(), 0x112233);
    EXPECT_TRUE(d->GetWordWrap());
    EXPECT_EQ(d->GetMask(), u"0.00");
    EXPECT_EQ(d->GetCellType(), ctCombo);
    // The line break after the last item does not add a third, empty one.
    EXPECT_EQ(d->GetItems()->GetCount(), 2);
    EXPECT_EQ(d->GetGraphic()->GetWidth(), 4);
    EXPECT_EQ(d->GetValueType(), vtCurrency);
    EXPECT_EQ(d->GetDigits(), 3);
    EXPECT_EQ(d->GetPasswordChar(), '#');
    EXPECT_EQ(d->GetMaxLength(), 9);
    EXPECT_EQ(d->GetBiasStyle(), psDot);
    EXPECT_EQ(d->GetTextLMargin(), 6);
    EXPECT_EQ(d->GetGraphicBMargin(), 8);
    EXPECT_EQ(d->GetImageIndex(), 2);
    EXPECT_EQ(d->GetCursor(), -3);
    EXPECT_EQ(d->GetHint(), u"列提示");
    EXPECT_EQ(d->GetIncrement(), 0.5);
    EXPECT_EQ(d->GetBrushStyle(), bsFDiagonal);
    EXPECT_EQ(d->FilterType, ftCustom);
    EXPECT_EQ(d->CustomFilter.Condition1, fcContains);
    EXPECT_EQ(d->CustomFilter.Value1, u"北");
    EXPECT_TRUE(d->CustomFilter.And2);
    EXPECT_EQ(d->CustomFilter.Condition2, fcEndsWith);
    EXPECT_EQ(d->CustomFilter.Value2, u"市");
    EXPECT_TRUE(d->Top10Filter.MaxTop);
    EXPECT_EQ(d->Top10Filter.Value, 10);
    EXPECT_EQ(d->GetFieldName(), u"CITY");
    EXPECT_TRUE(d->GetColGrouped());
    EXPECT_TRUE(d->FGroupedASC);
    // The source column had this set to true; the receiving column still shows false, as the
    // footer flag is not restored from the record.
    EXPECT_FALSE(d->FGroupHasFooter);
    EXPECT_EQ(d->GetTag(), u"tag");
    EXPECT_EQ(d->GetFormulaType(), ftSum);
    EXPECT_EQ(d->GetValueChecked(), u"Y");
    EXPECT_EQ(d->GetValueUnChecked(), u"N");
    EXPECT_TRUE(d->GetTrimZero());
    EXPECT_EQ(d->GetName(), u"City");
    EXPECT_EQ(d->GetFontAngle(), 90);
    EXPECT_TRUE(d->GetShrinkToFit());
    EXPECT_FALSE(d->GetPrintable());
    EXPECT_FALSE(d->GetPrintCurrencyLine());
    EXPECT_EQ(d->GetVerticalTextSpace(), 6);
    EXPECT_FALSE(d->GetShowCurrencyLine());
    EXPECT_EQ(d->GetDropDownCount(), 11);
    EXPECT_EQ(d->GetCharCase(), ecLowerCase);
    EXPECT_EQ(d->GetWidth(), 123);
    EXPECT_DOUBLE_EQ(d->GetPhyWidth(), 123.0);
}

TEST_F(ColumnStream, AnOlderRecordKeepsWhatItDoesNotHold) {
    TBytes full = DefaultPayload(Grid, Column(0));
    // "ACol": the tag is a number.
    std::string acol = full.Str();
    acol.replace(0, 4, "ACol");
    // The tag is found by counting back from the end: 39 bytes follow it and it takes 4 itself, so
    // it starts 43 bytes before the end. Counting from the front would depend on the length of the
    // title's font name. A field added to the end of the payload shifts this sum and the one for
    // widthsEnd.
    const size_t tagAt = acol.size() - (1 + 4 + 4 + 1 + 4 + 4 + 1 + 1 + 1 + 4 + 8 + 1 + 4 + 1) - 4;
    // The number takes the place of the empty tag's 4-byte length, so the record keeps its size.
    // The explicit 4 is needed because the literal contains zero bytes, which would otherwise end
    // the string after the first byte.
    acol.replace(tagAt, 4, std::string("\x07\x00\x00\x00", 4));
    TBytes a;
    a.Raw(acol);
    TRyxColumn* d = Other->Columns(0);
    Load(d, Record(a));
    EXPECT_EQ(d->GetTag(), u"7");

    // A record that ends after the widths (field 52) leaves filter, field, grouping and print
    // settings alone.
    TRyxColumn* e = Other->Columns(1);
    // These three are moved off their defaults first; otherwise a reader that reset the absent
    // fields would go unnoticed.
    e->FilterType = ftBlanks;
    e->SetFieldName(u"KEEP");
    e->SetPrintable(false);
    // Takes off 28 bytes for the custom and top 10 filters, 24 from the field name up to the
    // column's name, and 25 for the rest, 77 in all. What remains ends right after the clone
    // width.
    const size_t widthsEnd = full.Size() - (4 + 4 + 4 + 1 + 4 + 4 + 1 + 1 + 4 + 1) - (4 + 1 + 1 + 4 + 1 + 4 + 4 + 1 + 4) -
                             (4 + 1 + 1 + 1 + 4 + 8 + 1 + 4 + 1);
    TBytes cut;
    cut.Raw(full.Str().substr(0, widthsEnd));
    Load(e, Record(cut));
    EXPECT_EQ(e->FilterType, ftBlanks);
    EXPECT_EQ(e->GetFieldName(), u"KEEP");
    EXPECT_FALSE(e->GetPrintable());
}

TEST_F(ColumnStream, TitleFontsOfTheOldDefaultBecomeArial) {
    for (const char16_t* name : {u"MS Sans Serif", u"Courier New"}) {
        Column(0)->GetTitle()->GetFont()->SetName(name);
        TRyxColumn* d = Other->Columns(0);
        Load(d, Saved(Column(0)));
        // Courier New is the counter-check that other font names pass unchanged. Wrapping one side
        // in a u16string makes this compare the characters instead of the pointers.
        EXPECT_EQ(d->GetTitle()->GetFont()->GetName(), name == std::u16string(u"MS Sans Serif") ? u"Arial" : name);
    }
}

TEST_F(ColumnStream, Version8TextsAreAnsi) {
    // GridFileVersion is a global that other tests also read. The old value is taken when keep is
    // constructed, so keep must stand before the assignment below, and the destructor restores it
    // even if the test is left by an exception.
    struct TVersion {
        Integer Saved = GridFileVersion;
        ~TVersion() { GridFileVersion = Saved; }
    } keep;
    TBytes p;
    // The payload stops after the title colour, so this also reads a record with only its first
    // few fields.
    p.Raw("_Col").U8(taLeftJustify).Text(u"标题", true).I32(0);
    GridFileVersion = 8;
    TRyxColumn* d = Other->Columns(0);
    Load(d, Record(p));
    EXPECT_EQ(d->GetTitle()->GetCaption(), u"标题");
    EXPECT_EQ(d->GetTitle()->GetAlignment(), taLeftJustify);
}

TEST_F(ColumnStream, NoPictureIsFourZeroBytesAndClearsTheReceivingColumns) {
    const std::string bytes = Saved(Column(0));
    TBitmap bmp;
    bmp.SetSize(3, 3);
    TRyxColumn* d = Other->Columns(0);
    // The receiving column gets a picture first, so the null below proves that an empty picture
    // field clears it and is not treated as a field that is absent.
    d->GetGraphic()->SetBitmap(&bmp);
    Load(d, bytes);
    EXPECT_EQ(d->GetGraphic()->GetGraphic(), nullptr);
}

TEST_F(ColumnStream, UnknownMagicAndCutRecordsAreShorterRecords) {
    TRyxColumn* d = Other->Columns(0);
    d->SetDigits(5);
    TBytes junk;
    junk.Raw("XXXX").U8(0).I32(0);
    // Load also checks the position here, so a record with an unknown magic must still be skipped
    // to its end.
    Load(d, Record(junk));
    EXPECT_EQ(d->GetDigits(), 5);
    // A length past the data: the bytes that are there are the record.
    TBytes p;
    p.Raw("_Col").U8(taRightJustify);
    TBytes r;
    // The length claims 1000 bytes but only 5 follow, so reading ends at 4 + 5 = 9. The Load
    // helper cannot be used for this: its trailing bytes would fall within the claimed length and
    // be read as fields.
    r.I32(1000).Append(p);
    TMemoryStream s;
    r.Into(s);
    d->LoadFromStream(&s);
    EXPECT_EQ(s.GetPosition(), Int64(r.Size()));
    EXPECT_EQ(d->GetTitle()->GetAlignment(), taRightJustify);
    // Still the 5 set at the top, since neither record reaches the digits field.
    EXPECT_EQ(d->GetDigits(), 5);
}
