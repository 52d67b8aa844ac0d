// The cell record: its documented bytes, a round trip per attribute, the three readers
// (whole record, grid file, texts only), shorter and damaged records.
#include <functional>

#include "AllocationProbe.h"
#include "RecordBytes.h"
#include "cells/CellRecord.h"
#include "cells/RecordIO.h"
#include "grid/GridFixture.h"
#include "grid/GridShape.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// The record of a cell that has nothing of its own, from the documented field table.
TBytes FreshRecord(TCustomRyxGrid* G, Integer Col, const char* Tag = "Cel_") {
    // A cell without a font of its own writes an empty font name but the size, charset, colour and
    // styles of the grid's font, so the expected bytes follow the grid instead of constants.
    TFont* f = G->GetFont();
    TBytes b;
    b.Raw(Tag);
    for (int i = 0; i < 6; ++i) b.I32(0);   // Text .. Mask
    b.I32(0).I32(0).I32(0);                 // Items, Picture, FontName
    b.I32(f->GetSize()).U8(f->GetCharset()).I32(f->GetColor());
    b.U8(f->GetStyle().Contains(fsBold)).U8(f->GetStyle().Contains(fsItalic));
    b.U8(f->GetStyle().Contains(fsUnderline)).U8(f->GetStyle().Contains(fsStrikeOut));
    // The back colour is the column's, as the cell has no record to answer from. From here to the
    // transparency mark the fields take 96 bytes, a figure the offsets in later tests depend on.
    b.U8(0).U8(taLeftJustify).U8(vtaCenter).I32(G->Columns(Col)->GetBackColor());
    b.I32(1).I32(1).U8(0).U8(0).U8(0).U8(ctEdit).U8(taCenter).I32(0).U8(0);
    b.U8(1).U8(1).U8(1).U8(1);                       // top, left, right, bottom lines
    b.U8(vtString).I32(2).U8(1).U8(0).I32(0).U8(1);  // value type .. direct input
    b.U8(0).U8(0).U8(0).U8(0);                       // frames
    b.U8(0).U8(0).U8(0).U8(0);                       // tile, stretch, stretch fine, vertical
    b.I32(1).I32(1).I32(1).I32(1);                   // frame widths
    b.I32(0).I32(0).I32(0).I32(0);                   // frame colours: left, right, top, bottom
    b.U8(psSolid).U8(psSolid).U8(psSolid).U8(psSolid);
    b.U8(bdDown).I32(1).U8(psSolid).I32(0).U8(0);
    // The pixel width and height stand next to each other, 8 bytes in all; the test of damaged
    // sizes finds them by that pair.
    b.I32(G->GetColWidth(Col)).I32(G->GetDefaultRowHeight());
    b.I32(13).U8(vtaCenter);
    b.I32(4).I32(2).I32(4).I32(2);   // picture margins
    b.I32(3).I32(2).I32(4).I32(2);   // text margins
    b.I32(-1).U8(0).I16(0);          // image index, 3-D, cursor
    b.I32(0).I32(-1).F80(1.0);       // hint, item index, increment
    // The formula value is always a float of 10 bytes, never a text or an integer. The is-number
    // mark closes this group, and the test of a shortened record cuts right after it.
    b.I32(0).F80(0).U8(bsSolid).U8(0);   // rich text, formula value, brush, is-number
    b.I32(0).I32(0).I32(0);              // value checked, unchecked, field name
    b.U8(0).I32(0).U8(0).U8(1).U8(1).I32(3);
    // The physical sizes equal the pixel sizes here because the grid still measures in pixels; in
    // millimetres they carry their own values.
    b.F64(G->GetColWidth(Col)).F64(G->GetDefaultRowHeight());
    b.I32(-1).I32(-1).U8(1).I32(7).U8(ecNormal);
    return b;
}

// Saving has to leave the stream at its start, so that a caller can read the record back without
// moving it first.
std::string Saved(TCellInfo* C) {
    TMemoryStream s;
    C->SaveToStream(&s);
    EXPECT_EQ(s.GetPosition(), 0);
    return Contents(s);
}

// Writes the bytes to a stream, rewinds it and hands it to one of two readers: LoadFromStream for
// the whole record, or InternalLoadFromStream2, which can leave a cell without a record when the
// bytes hold nothing that needs one.
void LoadInto(TCellInfo* C, const std::string& Bytes, bool ApplySize = false, bool GridFile = false) {
    TMemoryStream s;
    if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    s.SetPosition(0);
    if (GridFile) C->InternalLoadFromStream2(&s, ApplySize);
    else C->LoadFromStream(&s, ApplySize);
}

// A record cut to its first N bytes.
std::string Cut(const std::string& S, size_t N) { return S.substr(0, N); }

}  // namespace

TEST_F(GridTest, NewCellRecordIsTheDocumentedFields) {
    // The expected record has 289 bytes when all texts, lists and blobs are empty. A field added
    // to the writer changes EmptyCellRecordSize, FreshRecord and the offsets in the tests below
    // together.
    const std::string bytes = Saved(Cell(1, 2));
    EXPECT_EQ(bytes.size(), EmptyCellRecordSize);
    EXPECT_EQ(bytes, FreshRecord(Grid, 2).Str());
    // Writing made nothing.
    EXPECT_EQ(Peek(1, 2)->GetData(), nullptr);
    // Peek is used so that the look itself makes nothing; GetFont would make the font it is asked
    // for.
    EXPECT_FALSE(Peek(1, 2)->PeekFont());
}

TEST_F(GridTest, AnEmptyTextIsWrittenAsTheGridSuppliesIt) {
    Grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& Text) { Text = u"x"; };
    TCellInfo* c = Cell(0, 0);
    const std::string bytes = Saved(c);
    // Offset 4 skips the tag. A text is a 4-byte count of bytes, not characters, then UTF-16: "x"
    // is count 2 and the bytes 78 00. The explicit length 6 keeps the zero bytes in the string.
    EXPECT_EQ(bytes.substr(4, 6), std::string("\x02\x00\x00\x00x\x00", 6));
    // The handler's text goes into the record only; the cell's own text stays empty.
    EXPECT_EQ(c->GetText(), u"");
    Grid->OnGetText = nullptr;
}

// Each case changes one group of attributes on a fresh cell, saves it and loads the bytes through
// both readers, then asks the loaded cell. An attribute added to the record needs a case here, or
// a reader that skips it goes unnoticed.
TEST_F(GridTest, EveryAttributeComesBackThroughTheRecord) {
    struct Case {
        const char* Name;
        std::function<void(TCellInfo*)> Set;
        std::function<bool(TCellInfo*)> Same;   // on the loaded cell
    };
    // The picture case holds this bitmap by reference, so it has to live until the loop over the
    // cases is done.
    TBitmap bmp;
    bmp.SetSize(5, 3);
    bmp.GetCanvas()->GetBrush()->SetColor(clRed);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 5, 3));
    const Case cases[] = {
        {"Text", [](TCellInfo* c) { c->SetText(u"文本 text"); }, [](TCellInfo* c) { return c->GetText() == u"文本 text"; }},
        {"LeftText", [](TCellInfo* c) { c->SetLeftText(u"左"); }, [](TCellInfo* c) { return c->GetLeftText() == u"左"; }},
        {"RightText", [](TCellInfo* c) { c->SetRightText(u"右"); }, [](TCellInfo* c) { return c->GetRightText() == u"右"; }},
        {"Name", [](TCellInfo* c) { c->SetName(u"Total"); }, [](TCellInfo* c) { return c->GetName() == u"Total"; }},
        {"Tag", [](TCellInfo* c) { c->SetTag(u"t9"); }, [](TCellInfo* c) { return c->GetTag() == u"t9"; }},
        {"Mask", [](TCellInfo* c) { c->SetMask(u"999"); }, [](TCellInfo* c) { return c->GetMask() == u"999"; }},
        {"Items", [](TCellInfo* c) { c->GetItems()->SetText(u"甲\r\n乙\r\n"); },
         [](TCellInfo* c) { return c->PeekItems() && c->GetItems()->GetCount() == 2 && c->GetItems()->Get(1) == u"乙"; }},
        {"Picture", [&](TCellInfo* c) { c->GetGraphic()->SetBitmap(&bmp); },
         [](TCellInfo* c) { return c->PeekGraphic() && c->GetGraphic()->GetWidth() == 5 && c->GetGraphic()->GetHeight() == 3; }},
        {"Font",
         [](TCellInfo* c) {
             c->GetFont()->SetName(u"宋体");
             c->GetFont()->SetSize(14);
             c->GetFont()->SetColor(clBlue);
             c->GetFont()->SetStyle(TFontStyles{fsItalic, fsStrikeOut});
         },
         [](TCellInfo* c) {
             // PeekFont is asked first because GetFont would make a font on the spot; the order
             // shows that the record brought one. The items and picture cases do the same.
             return c->PeekFont() && c->GetFont()->GetName() == u"宋体" && c->GetFont()->GetSize() == 14 &&
                    c->GetFont()->GetColor() == clBlue && c->GetFont()->GetStyle() == TFontStyles{fsItalic, fsStrikeOut};
         }},
        {"ReadOnly", [](TCellInfo* c) { c->SetReadOnly(true); }, [](TCellInfo* c) { return c->GetReadOnly(); }},
        {"Alignment", [](TCellInfo* c) { c->SetAlignment(taRightJustify); }, [](TCellInfo* c) { return c->GetAlignment() == taRightJustify; }},
        {"VerAlignment", [](TCellInfo* c) { c->SetVerAlignment(vtaBottom); }, [](TCellInfo* c) { return c->GetVerAlignment() == vtaBottom; }},
        {"BackColor", [](TCellInfo* c) { c->SetBackColor(0x123456); }, [](TCellInfo* c) { return c->GetBackColor() == 0x123456; }},
        {"Merge", [](TCellInfo* c) { c->SetRows(2), c->SetCols(2); }, [](TCellInfo* c) { return c->GetRows() == 2 && c->GetCols() == 2; }},
        {"FixCell", [](TCellInfo* c) { c->SetFixCell(true); }, [](TCellInfo* c) { return c->GetFixCell(); }},
        {"WordWrap", [](TCellInfo* c) { c->SetWordWrap(true); }, [](TCellInfo* c) { return c->GetWordWrap(); }},
        {"AutoHeight", [](TCellInfo* c) { c->SetAutoHeight(true); }, [](TCellInfo* c) { return c->GetAutoHeight(); }},
        {"CellType", [](TCellInfo* c) { c->SetCellType(ctSpinEdit); }, [](TCellInfo* c) { return c->GetCellType() == ctSpinEdit; }},
        {"GraphicHorAlignment", [](TCellInfo* c) { c->SetGraphicHorAlignment(taLeftJustify); }, [](TCellInfo* c) { return c->GetGraphicHorAlignment() == taLeftJustify; }},
        {"BiasColor", [](TCellInfo* c) { c->SetBiasColor(clRed); }, [](TCellInfo* c) { return c->GetBiasColor() == clRed; }},
        {"Checked", [](TCellInfo* c) { c->SetChecked(true); }, [](TCellInfo* c) { return c->GetChecked(); }},
        {"Lines", [](TCellInfo* c) { c->SetTopLine(false), c->SetLeftLine(false); },
         [](TCellInfo* c) { return !c->GetTopLine() && !c->GetLeftLine() && c->GetRightLine() && c->GetBottomLine(); }},
        {"ValueType", [](TCellInfo* c) { c->SetValueType(vtChineseDate); }, [](TCellInfo* c) { return c->GetValueType() == vtChineseDate; }},
        {"Digits", [](TCellInfo* c) { c->SetDigits(4); }, [](TCellInfo* c) { return c->GetDigits() == 4; }},
        {"ThousandSeparators", [](TCellInfo* c) { c->SetThousandSeparators(false); }, [](TCellInfo* c) { return !c->GetThousandSeparators(); }},
        {"PasswordChar", [](TCellInfo* c) { c->SetPasswordChar('*'); }, [](TCellInfo* c) { return c->GetPasswordChar() == '*'; }},
        {"MaxLength", [](TCellInfo* c) { c->SetMaxLength(12); }, [](TCellInfo* c) { return c->GetMaxLength() == 12; }},
        {"DirectInput", [](TCellInfo* c) { c->SetDirectInput(false); }, [](TCellInfo* c) { return !c->GetDirectInput(); }},
        {"Frames",
         [](TCellInfo* c) {
             // Only the left and bottom sides are set, and the check also asks the untouched top
             // side, so a value stored under the wrong side shows up.
             c->SetLeftFrame(true), c->SetBottomFrame(true), c->SetLeftFrameWidth(3), c->SetBottomFrameWidth(2);
             c->SetLeftFrameColor(0x0000AA), c->SetBottomFrameColor(0x00BB00), c->SetLeftFrameStyle(psDot),
                 c->SetBottomFrameStyle(psDashDot);
         },
         [](TCellInfo* c) {
             return c->GetLeftFrame() && c->GetBottomFrame() && !c->GetTopFrame() && c->GetLeftFrameWidth() == 3 &&
                    c->GetBottomFrameWidth() == 2 && c->GetLeftFrameColor() == 0x0000AA &&
                    c->GetBottomFrameColor() == 0x00BB00 && c->GetLeftFrameStyle() == psDot &&
                    c->GetBottomFrameStyle() == psDashDot && c->GetTopFrameWidth() == 1;
         }},
        {"TopRightFrames",
         [](TCellInfo* c) {
             // The remaining two sides get values that differ from each other. This matters
             // because the record orders sides differently by field: lines go top, left, right,
             // bottom, but frame colours go left, right, top, bottom.
             c->SetTopFrame(true), c->SetRightFrame(true), c->SetTopFrameColor(0x0A0B0C), c->SetRightFrameColor(0x0D0E0F);
             c->SetTopFrameStyle(psDash), c->SetRightFrameStyle(psInsideFrame), c->SetTopFrameWidth(2);
         },
         [](TCellInfo* c) {
             return c->GetTopFrame() && c->GetRightFrame() && c->GetTopFrameColor() == 0x0A0B0C &&
                    c->GetRightFrameColor() == 0x0D0E0F && c->GetTopFrameStyle() == psDash &&
                    c->GetRightFrameStyle() == psInsideFrame && c->GetTopFrameWidth() == 2;
         }},
        {"PictureLook", [](TCellInfo* c) { c->SetTileGraphic(true), c->SetStretch(true), c->SetStretchFine(true); },
         [](TCellInfo* c) { return c->GetTileGraphic() && c->GetStretch() && c->GetStretchFine(); }},
        {"VerticalText", [](TCellInfo* c) { c->SetVerticalText(true); }, [](TCellInfo* c) { return c->GetVerticalText(); }},
        {"Bias", [](TCellInfo* c) { c->SetBiasDirection(bdUp), c->SetBiasWidth(3), c->SetBiasStyle(psDash); },
         [](TCellInfo* c) { return c->GetBiasDirection() == bdUp && c->GetBiasWidth() == 3 && c->GetBiasStyle() == psDash; }},
        {"Transparency", [](TCellInfo* c) { c->SetTransparentColor(0xABCDEF), c->SetTransparent(true); },
         [](TCellInfo* c) { return c->GetTransparentColor() == 0xABCDEF && c->GetTransparent(); }},
        {"ComboItemHeight", [](TCellInfo* c) { c->SetComboItemHeight(21); }, [](TCellInfo* c) { return c->GetComboItemHeight() == 21; }},
        {"GraphicVerAlignment", [](TCellInfo* c) { c->SetGraphicVerAlignment(vtaTop); }, [](TCellInfo* c) { return c->GetGraphicVerAlignment() == vtaTop; }},
        {"Margins",
         [](TCellInfo* c) {
             // Eight different numbers, 7 to 14, so that two margins swapped between writer and
             // reader cannot pass.
             c->SetGraphicLMargin(7), c->SetGraphicTMargin(8), c->SetGraphicRMargin(9), c->SetGraphicBMargin(10);
             c->SetTextLMargin(11), c->SetTextTMargin(12), c->SetTextRMargin(13), c->SetTextBMargin(14);
         },
         [](TCellInfo* c) {
             return c->GetGraphicLMargin() == 7 && c->GetGraphicTMargin() == 8 && c->GetGraphicRMargin() == 9 &&
                    c->GetGraphicBMargin() == 10 && c->GetTextLMargin() == 11 && c->GetTextTMargin() == 12 &&
                    c->GetTextRMargin() == 13 && c->GetTextBMargin() == 14;
         }},
        {"ImageIndex", [](TCellInfo* c) { c->SetImageIndex(5); }, [](TCellInfo* c) { return c->GetImageIndex() == 5; }},
        {"Ctl3D", [](TCellInfo* c) { c->SetCtl3D(true); }, [](TCellInfo* c) { return c->GetCtl3D(); }},
        {"Cursor", [](TCellInfo* c) { c->SetCursor(-21); }, [](TCellInfo* c) { return c->GetCursor() == -21; }},
        {"Hint", [](TCellInfo* c) { c->SetHint(u"提示 hint"); }, [](TCellInfo* c) { return c->GetHint() == u"提示 hint"; }},
        {"ItemIndex", [](TCellInfo* c) { c->SetCellType(ctCombo), c->GetItems()->SetText(u"a\r\nb\r\n"), c->SetItemIndex(1); },
         [](TCellInfo* c) { return c->GetItemIndex() == 1 && c->GetText() == u"b"; }},
        {"Increment", [](TCellInfo* c) { c->SetIncrement(0.25); }, [](TCellInfo* c) { return c->GetIncrement() == 0.25; }},
        {"RichText",
         [](TCellInfo* c) {
             TMemoryStream rtf;
             // The 9 bytes are the text without its closing zero, and the stream has to be rewound
             // before the cell reads it.
             rtf.WriteBuffer("{\\rtf1 x}", 9);
             rtf.SetPosition(0);
             c->LoadRichTextFromStream(&rtf);
         },
         [](TCellInfo* c) { return c->HasRichText() && Contents(*c->GetRichStream()) == "{\\rtf1 x}"; }},
        {"FormulaValue", [](TCellInfo* c) { c->SetFormulaValue(Variant(7.5)); },
         [](TCellInfo* c) { return c->GetFormulaValue().AsDouble() == 7.5; }},
        {"BrushStyle", [](TCellInfo* c) { c->SetBrushStyle(bsCross); }, [](TCellInfo* c) { return c->GetBrushStyle() == bsCross; }},
        {"IsNumber", [](TCellInfo* c) { c->SetNumber(true); }, [](TCellInfo* c) { return c->GetIsNumber(); }},
        {"CheckValues", [](TCellInfo* c) { c->SetValueChecked(u"是"), c->SetValueUnChecked(u"否"); },
         [](TCellInfo* c) { return c->GetValueChecked() == u"是" && c->GetValueUnChecked() == u"否"; }},
        {"FieldName", [](TCellInfo* c) { c->SetFieldName(u"AMOUNT"); }, [](TCellInfo* c) { return c->GetFieldName() == u"AMOUNT"; }},
        {"TrimZero", [](TCellInfo* c) { c->SetTrimZero(true); }, [](TCellInfo* c) { return c->GetTrimZero(); }},
        {"FontAngle", [](TCellInfo* c) { c->SetFontAngle(45); }, [](TCellInfo* c) { return c->GetFontAngle() == 45; }},
        {"ShrinkToFit", [](TCellInfo* c) { c->SetShrinkToFit(true); }, [](TCellInfo* c) { return c->GetShrinkToFit(); }},
        {"Printable", [](TCellInfo* c) { c->SetPrintable(false); }, [](TCellInfo* c) { return !c->GetPrintable(); }},
        {"PrintCurrencyLine", [](TCellInfo* c) { c->SetPrintCurrencyLine(false); }, [](TCellInfo* c) { return !c->GetPrintCurrencyLine(); }},
        {"VerticalTextSpace", [](TCellInfo* c) { c->SetVerticalTextSpace(9); }, [](TCellInfo* c) { return c->GetVerticalTextSpace() == 9; }},
        {"TabTargets", [](TCellInfo* c) { c->SetTabNextRow(3), c->SetTabNextCol(1); },
         [](TCellInfo* c) { return c->GetTabNextRow() == 3 && c->GetTabNextCol() == 1; }},
        {"ShowCurrencyLine", [](TCellInfo* c) { c->SetShowCurrencyLine(false); }, [](TCellInfo* c) { return !c->GetShowCurrencyLine(); }},
        {"DropDownCount", [](TCellInfo* c) { c->SetDropDownCount(12); }, [](TCellInfo* c) { return c->GetDropDownCount() == 12; }},
        {"CharCase", [](TCellInfo* c) { c->SetCharCase(ecUpperCase); }, [](TCellInfo* c) { return c->GetCharCase() == ecUpperCase; }},
    };
    // Twelve rows and six columns leave room for the targets in rows 4 and 8 and for the merge
    // case, which spreads over two rows and two columns from there.
    Grid->SetRows(12);
    Grid->SetCols(6);
    for (const Case& k : cases) {
        TCellInfo* src = Cell(0, 0);
        k.Set(src);
        const std::string bytes = Saved(src);
        for (bool gridFile : {false, true}) {
            // The two readers get separate target cells, so what one of them sets cannot make the
            // other one pass.
            TCellInfo* dst = Cell(gridFile ? 8 : 4, 2);
            LoadInto(dst, bytes, false, gridFile);
            EXPECT_TRUE(k.Same(dst)) << k.Name << (gridFile ? " (grid file)" : "");
            // DeleteItem2 takes the cell's running number, row times columns plus column: with 6
            // columns the target at row 4, column 2 is 26 and the one at row 8 is 50.
            TCustomRyxGrid::TShape::DeleteItem2(*Grid, dst->GetRow() * Grid->GetCols() + dst->GetCol());
        }
        // Dropping all rows and adding them again gives the next case a source cell without the
        // attributes of this one.
        Grid->SetRows(0);
        Grid->SetRows(12);
    }
}

TEST_F(GridTest, ARecordThatEndsEarlyIsAppliedUpToItsEnd) {
    TCellInfo* src = Cell(0, 0);
    src->SetText(u"abc");
    src->SetDigits(5);
    src->SetNumber(true);
    src->SetValueChecked(u"Y");
    src->SetAutoHeight(true);
    const std::string whole = Saved(src);
    // Up to IsNumber (field 87): ValueChecked and later keep the cell's values. After it come
    // ValueChecked ("Y"), two empty texts and 42 fixed bytes.
    const size_t tail = 4 + 2 + 4 + 4 + 1 + 4 + 1 + 1 + 1 + 4 + 8 + 8 + 4 + 4 + 1 + 4 + 1;
    // The tail is 56 bytes: 6 for "Y" with its count, 8 for two empty texts and 42 fixed ones. The
    // cut record therefore ends exactly after the is-number mark.
    const std::string shorter = Cut(whole, whole.size() - tail);
    TCellInfo* dst = Cell(2, 1);
    // The target needs a value of its own here; otherwise a field that was kept could not be told
    // from one that was read as empty.
    dst->SetValueChecked(u"keep");
    LoadInto(dst, shorter);
    EXPECT_EQ(dst->GetText(), u"abc");
    EXPECT_EQ(dst->GetDigits(), 5);
    EXPECT_TRUE(dst->GetIsNumber());
    EXPECT_EQ(dst->GetValueChecked(), u"keep");
    EXPECT_TRUE(dst->GetAutoHeight());
    // A record that ends inside its Text count changes nothing.
    TCellInfo* other = Cell(3, 1);
    other->SetText(u"stays");
    // Six bytes are the tag and half of the 4-byte text count, so not even the first field is
    // complete.
    LoadInto(other, Cut(whole, 6));
    EXPECT_EQ(other->GetText(), u"stays");
    EXPECT_FALSE(other->GetAutoHeight());
    // An update begun by the reader has to be closed on the early way out as well; a count left
    // above 0 would fail here.
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

TEST_F(GridTest, AnUnknownTagChangesNothing) {
    TCellInfo* src = Cell(0, 0);
    src->SetText(u"x");
    std::string bytes = Saved(src);
    // The tag is compared with its case: "CELL" is unknown although "Cell" is a tag the writer
    // uses.
    bytes.replace(0, 4, "CELL");
    TCellInfo* dst = Cell(1, 1);
    dst->SetText(u"mine");
    LoadInto(dst, bytes);
    EXPECT_EQ(dst->GetText(), u"mine");
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

TEST_F(GridTest, SizesApplyOnlyWhenAsked) {
    Grid->SetColWidth(0, 90);
    Grid->SetRowHeight(0, 30);
    const std::string bytes = Saved(Cell(0, 0));
    // The sizes in the record are those of the source's column 0 and row 0, but they go to the
    // column and row of the target, here column 1 and row 2.
    LoadInto(Cell(2, 1), bytes, false);
    EXPECT_EQ(Grid->GetColWidth(1), Grid->GetDefaultColWidth());
    EXPECT_EQ(Grid->GetRowHeight(2), Grid->GetDefaultRowHeight());
    LoadInto(Cell(2, 1), bytes, true);
    EXPECT_EQ(Grid->GetColWidth(1), 90);
    EXPECT_EQ(Grid->GetRowHeight(2), 30);
    // In millimetres the physical sizes come after the pixel ones and decide.
    Grid->SetUnitType(utMillimeter);
    // This is set after the unit changes, so the saved record holds a physical width that did not
    // come from the earlier pixel width of 90.
    Grid->SetPhyColWidth(0, 40.0);
    const std::string mm = Saved(Cell(0, 0));
    LoadInto(Cell(3, 2), mm, true);
    EXPECT_NEAR(Grid->GetPhyColWidth(2), 40.0, 0.01);
}

TEST_F(GridTest, TheRecordReaderKeepsFontNamesAsTheyAre) {
    TCellInfo* src = Cell(0, 0);
    src->GetFont()->SetName(u"MS Sans Serif");
    LoadInto(Cell(1, 0), Saved(src));
    EXPECT_EQ(Peek(1, 0)->GetFont()->GetName(), u"MS Sans Serif");
}

TEST_F(GridTest, AFormulaValueThatIsNoNumberIsWrittenAsZero) {
    TCellInfo* c = Cell(0, 0);
    // The record's field for the formula value is a float and has no room for a text, so 0 is
    // written in its place.
    c->SetFormulaValue(Variant(u"abc"));
    const std::string bytes = Saved(c);
    TCellInfo* d = Cell(1, 0);
    // The 9 shows that the 0 found afterwards came from the record and was not merely the value of
    // a fresh cell.
    d->SetFormulaValue(Variant(9.0));
    LoadInto(d, bytes);
    EXPECT_EQ(d->GetFormulaValue().AsDouble(), 0.0);
}

TEST_F(GridTest, TheWholeReaderGivesACellARecordTheGridFileReaderDoesNot) {
    TCellInfo* src = Cell(0, 0);
    src->SetText(u"only text");
    const std::string bytes = Saved(src);
    // A cell that holds a text but no attribute record is written with this tag. The grid-file
    // reader can then fill a target that has no record either and leave it so, which keeps large
    // sheets small.
    ASSERT_EQ(bytes.substr(0, 4), "Cel_");
    // The record was saved from column 0 before this, so 77 is a width it cannot contain; finding
    // it later proves that no size was applied.
    Grid->SetColWidth(1, 77);
    TCellInfo* a = Cell(1, 1);
    LoadInto(a, bytes);
    EXPECT_NE(a->GetData(), nullptr);
    TCellInfo* b = Cell(2, 1);
    LoadInto(b, bytes, false, true);
    EXPECT_EQ(b->GetData(), nullptr);
    EXPECT_EQ(b->GetText(), u"only text");
    EXPECT_EQ(Grid->GetColWidth(1), 77);   // ApplySize false: no size changed
    // A text that makes the record (LeftText) sends the reader to the whole record.
    src->SetText(u"");
    src->SetLeftText(u"L");
    TCellInfo* c = Cell(3, 1);
    LoadInto(c, Saved(src), false, true);
    EXPECT_NE(c->GetData(), nullptr);
    EXPECT_EQ(c->GetLeftText(), u"L");
    // A cell that already has a record reads the whole form, formula value included.
    TCellInfo* d = Cell(3, 3);
    // This write gives the target a record before the load, so the reader cannot take the short
    // way.
    d->SetBackColor(clYellow);
    d->SetFormulaValue(Variant(3.0));
    LoadInto(d, bytes, false, true);
    EXPECT_EQ(d->GetFormulaValue().AsDouble(), 0.0);
    // The yellow is overwritten by the colour in the record, which is that of column 0 because the
    // source cell stood there and had none of its own.
    EXPECT_EQ(d->GetBackColor(), Column(0)->GetBackColor());
}

TEST_F(GridTest, The3DLookKeepsItsStoredBackColourOnlyInTheGridFile) {
    TCellInfo* src = Cell(0, 0);
    src->SetCtl3D(true);
    // The colour is set after the 3-D look, because switching the look on brings its own colours,
    // as the whole reader's result clBtnFace below shows.
    src->SetBackColor(0x224466);
    const std::string bytes = Saved(src);
    TCellInfo* a = Cell(1, 1);
    LoadInto(a, bytes);
    EXPECT_EQ(a->GetBackColor(), clBtnFace);
    TCellInfo* b = Cell(2, 1);
    LoadInto(b, bytes, false, true);
    EXPECT_EQ(b->GetBackColor(), 0x224466);
    EXPECT_TRUE(b->GetCtl3D());
    EXPECT_EQ(b->GetLeftFrameColor(), clWhite);
    EXPECT_EQ(b->GetRightFrameColor(), clGray);
}

TEST_F(GridTest, AnEmptyMaskClearsOnlyAMaskTheCellHolds) {
    // The mask belongs to the target's column only; the source cell in column 0 has none and so
    // writes an empty one.
    Column(1)->SetMask(u"999");
    const std::string bytes = Saved(Cell(0, 0));   // Mask empty
    TCellInfo* fresh = Cell(2, 1);
    LoadInto(fresh, bytes);
    EXPECT_EQ(fresh->GetMask(), u"999");
    TCellInfo* own = Cell(3, 1);
    // Any attribute write makes the record and copies the column's values into it, so this cell
    // now holds "999" itself. The fresh cell above held nothing when the empty mask was read, and
    // so it keeps the column's.
    own->SetBackColor(clAqua);
    LoadInto(own, bytes);
    EXPECT_EQ(own->GetMask(), u"");
}

TEST_F(GridTest, TheShortFormSkipsTheHintAndKeepsTheRichText) {
    const std::string rich(300, 'r');
    TBytes b = FreshRecord(Grid, 0);
    std::string s = b.Str();
    // Put a 10-character hint and 300 bytes of rich text into a fresh record.
    const size_t hintAt = 4 + 24 + 12 + 13 + 96 + 8 + 44;
    // The hint's count stands at offset 201: 4 for the tag, 24 for six texts, 12 for three more
    // counts, 13 for the font, 96 up to the transparency mark, 8 for the sizes and 44 up to the
    // cursor.
    TBytes hint;
    hint.Text(u"0123456789");
    s.replace(hintAt, 4, hint.Str());
    // After the new hint come 24 bytes for its count and ten UTF-16 characters, 4 for the item
    // index and 10 for the increment, so the rich text's count is at 239.
    const size_t richAt = hintAt + 24 + 4 + 10;
    TBytes blob;
    blob.Blob(rich);
    s.replace(richAt, 4, blob.Str());
    TCellInfo* c = Cell(1, 1);
    LoadInto(c, s, false, true);
    // A hint needs an attribute record and is passed over to avoid making one. Rich text is kept
    // apart from the record, so it can be stored without it.
    EXPECT_EQ(c->GetData(), nullptr);
    EXPECT_EQ(c->GetHint(), u"");
    ASSERT_TRUE(c->HasRichText());
    EXPECT_EQ(Contents(*c->GetRichStream()), rich);
    // A negative hint count never moves back: nothing after it is read.
    std::string neg = FreshRecord(Grid, 0).Str();
    // The bytes are -16 in little-endian order. Added to the position, it would send the reader
    // back into fields it has already read.
    neg.replace(hintAt, 4, std::string("\xF0\xFF\xFF\xFF", 4));
    TCellInfo* d = Cell(2, 1);
    LoadInto(d, neg, false, true);
    EXPECT_EQ(d->GetData(), nullptr);
    EXPECT_FALSE(d->HasRichText());
}

TEST_F(GridTest, Version8RecordsHoldAnsiTextsAndRichTextAsItIs) {
    // GridFileVersion is global, and the ASSERT below leaves the test at once when it fails. The
    // destructor restores the old value on that way too, so later tests do not read version 8.
    struct TVersion {
        Integer Saved = GridFileVersion;
        ~TVersion() { GridFileVersion = Saved; }
    } keep;
    std::string s = FreshRecord(Grid, 0).Str();
    TBytes text;
    text.Text(u"中文", true);
    s.replace(4, 4, text.Str());
    // The hint here is empty, so 4 for its count and 14 for item index and increment lead to the
    // rich text. The last term adds the bytes of the text, whose count was already in the fresh
    // record.
    const size_t richAt = 4 + 24 + 12 + 13 + 96 + 8 + 44 + 4 + 14 + (text.Size() - 4);
    TBytes blob;
    // The two high bytes have to come back unchanged: rich text is raw bytes and is not converted
    // the way the cell's text is.
    blob.Blob("{\\rtf1 \xD6\xD0}");
    s.replace(richAt, 4, blob.Str());
    GridFileVersion = 8;
    TCellInfo* c = Cell(1, 1);
    LoadInto(c, s, false, true);
    EXPECT_EQ(c->GetText(), u"中文");
    ASSERT_TRUE(c->HasRichText());
    EXPECT_EQ(Contents(*c->GetRichStream()), "{\\rtf1 \xD6\xD0}");
}

TEST_F(GridTest, CopyTextFromStreamTakesTheFirstThreeTexts) {
    TCellInfo* src = Cell(0, 0);
    src->SetText(u"t");
    src->SetBackColor(clRed);
    src->SetLeftText(u"");
    const std::string bytes = Saved(src);
    TCellInfo* dst = Cell(1, 1);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    dst->CopyTextFromStream(&s);
    EXPECT_EQ(dst->GetText(), u"t");
    EXPECT_NE(dst->GetBackColor(), clRed);
    // The stream stops at 18: 4 for the tag, 6 for "t" with its count and 4 each for two empty
    // texts. Nothing after the third text is read, which is why the red back colour does not
    // arrive.
    EXPECT_EQ(s.GetPosition(), 4 + 6 + 4 + 4);
}

TEST_F(GridTest, CountsPastTheRecordStopItQuietlyAndAllocateNothing) {
    struct Case {
        size_t At;   // where the count is
        const char* What;
    } cases[] = {{4, "text"}, {4 + 24, "items"}, {4 + 28, "picture"}, {4 + 32, "font name"}};
    for (const Case& k : cases) {
        std::string s = FreshRecord(Grid, 0).Str();
        // The bytes are 0x7FFFFFF0 in little-endian order, a positive count of almost 2 GiB. A
        // reader that reserved room before comparing it with the bytes left would show up as one
        // large allocation.
        s.replace(k.At, 4, std::string("\xF0\xFF\xFF\x7F", 4));
        TCellInfo* c = Cell(1, 1);
        c->SetText(u"before");
        TAllocationProbe watch;
        LoadInto(c, s);
        EXPECT_LT(watch.Largest(), size_t(1) << 20) << k.What;
        // With the count at offset 4 the text itself is refused and the old one stays. In the
        // other cases the empty text was read before the bad count, so it has already replaced the
        // old one.
        EXPECT_EQ(c->GetText(), k.At == 4 ? u"before" : u"") << k.What;
        EXPECT_EQ(Grid->GetUpdateCount(), 0) << k.What;
    }
}

TEST_F(GridTest, NotDefaultCellAsTheCopyUsesIt) {
    TCellInfo* probe = Cell(0, 0);
    EXPECT_FALSE(probe->notDefaultCell(nullptr));
    EXPECT_FALSE(probe->notDefaultCell(Cell(1, 1)));
    // The compared cell is never written to. The difference comes from its column, which shows
    // that the comparison takes the values a cell answers with and not just those in a record.
    Column(2)->SetDigits(3);
    EXPECT_TRUE(probe->notDefaultCell(Cell(1, 2)));
    Column(3)->SetBackColor(clYellow);
    EXPECT_TRUE(probe->notDefaultCell(Cell(1, 3)));
}

TEST_F(GridTest, ABorderTheCellAlreadyShowsLeavesItsNeighboursAlone) {
    Grid->Cells(0, 0)->SetText(u"甲");
    // The area covers rows 1 and 2 and columns 0 and 1, so the record saved from its first cell
    // holds a size of 2 by 2.
    Grid->MergeCells(1, 0, 2, 1);
    std::string rec;
    Peek(1, 0)->SaveToRecord(rec);
    ASSERT_EQ(rec.substr(0, 4), "Cell");
    TCellInfo* c = Cell(1, 0);
    // The cell goes back to a single one, so that the load has to build the merged area again from
    // the record.
    c->SetRows(1);
    c->SetCols(1);
    Cell(0, 0);
    // Number 0 is the cell at row 0, column 0. It is thrown away and made anew, so that it has no
    // record left over from the merge when the load begins.
    TCustomRyxGrid::TShape::DeleteItem2(*Grid, 0);
    TCellInfo* above = Cell(0, 0);
    above->SetText(u"甲");
    LoadInto(c, rec, false, true);
    EXPECT_EQ(c->GetRows(), 2);
    // The cell above shares a border with the loaded one, and a border setter makes a record even
    // when the value stays the same. So the reader must not set a border the cell already shows.
    EXPECT_EQ(above->GetData(), nullptr);
}

// A record's own column width and row height are applied only when they are sizes a sheet
// can have; damaged ones leave the sizes as they are.
TEST_F(GridTest, ARecordsSizesOutsideTheStoredRangeAreIgnored) {
    // 91 and 33 are chosen to be found again: the search below looks for the two numbers side by
    // side in the bytes.
    Grid->SetColWidth(2, 91);
    Grid->SetRowHeight(1, 33);
    TCellInfo* src = Cell(1, 2);
    src->SetBackColor(clYellow);
    const std::string bytes = Saved(src);
    auto i32 = [](int32_t V) { return std::string(reinterpret_cast<const char*>(&V), 4); };
    const size_t at = bytes.find(i32(91) + i32(33));
    // If the writer ever moved the sizes apart, the search would fail, and replacing at npos would
    // throw; the test stops here instead.
    ASSERT_NE(at, std::string::npos);
    struct TCase { int32_t Width, Height, KeptWidth, KeptHeight; };
    // The first two cases pair a width and a height that are both out of range and expect the old
    // 60 and 18. The third has valid sizes and shows that the load does apply them when it can.
    for (const TCase& k : {TCase{0x7fff0000, -5, 60, 18}, TCase{MaxStoredPixels + 1, 1 << 30, 60, 18},
                           TCase{120, 40, 120, 40}}) {
        std::string changed = bytes;
        changed.replace(at, 8, i32(k.Width) + i32(k.Height));
        // Set again for every case, since the sizes are the sheet's and a load that applied its
        // own would leave them for the next one.
        Grid->SetColWidth(3, 60);
        Grid->SetRowHeight(2, 18);
        LoadInto(Cell(2, 3), changed, true);
        EXPECT_EQ(Grid->GetColWidth(3), k.KeptWidth) << k.Width;
        EXPECT_EQ(Grid->GetRowHeight(2), k.KeptHeight) << k.Height;
    }
}
