// A grid built through its own operations from the input: every attribute the cell record
// holds, set on cells and on columns, merged areas, rows and columns inserted and deleted,
// the default row height changed, cells reset, workbook number formats (which follow a cell's
// record in a frame of their own) on cells with or without anything else, and a text handler
// that supplies nothing (so that positions without a cell object are written from their
// columns). Written and read into a fresh grid, every position shows the same values, field
// by field; without the handler the loaded grid writes the same bytes, and a grid read from
// what a loaded grid wrote writes them once more.
#include <cstdio>
#include <memory>
#include <string>

#include "cells/CellRecord.h"
#include "fuzz/FuzzTarget.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr Integer kMaxRows = 8, kMaxCols = 6;

// Texts of the kinds a cell holds: numbers with more decimals than a format shows, words,
// CJK; never a formula, whose value is the formula tests' business.
WideString Text(fuzz::TFuzzInput& In) {
    static const char16_t* const kTexts[] = {u"",      u"a",       u"422.125", u"-3.5", u"0.10",
                                             u"12",    u"1e3",     u"a b",     u"中文", u"x\r\ny",
                                             u"-0",    u"007",     u"1,234.5", u" 5 ",  u"9999999999"};
    return kTexts[In.Int(0, 14)];
}

TColor Color(fuzz::TFuzzInput& In) {
    static const TColor kColors[] = {0, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xC0C0C0, clWindow, clBtnFace};
    return kColors[In.Int(0, 6)];
}

// Workbook number formats, of amounts, dates and numbers; empty removes one.
WideString NumberFormat(fuzz::TFuzzInput& In) {
    static const char16_t* const kFormats[] = {u"", u"#,##0.00", u"yyyy-mm-dd", u"0.00E+00", u"0%"};
    return kFormats[In.Int(0, 4)];
}

// One attribute of a cell, from the input; a workbook number format only when Formats is set.
void SetCell(TCellInfo* C, fuzz::TFuzzInput& In, bool Formats) {
    switch (In.Int(0, Formats ? 72 : 71)) {
        case 0: C->SetText(Text(In)); break;
        case 1: C->SetLeftText(Text(In)); break;
        case 2: C->SetRightText(Text(In)); break;
        case 3: C->SetName(In.Bool() ? u"N1" : u"N2"); break;
        case 4: C->SetTag(Text(In)); break;
        case 5: C->SetMask(In.Bool() ? u"" : u"999"); break;
        case 6: C->GetItems()->SetText(In.Bool() ? u"" : u"p\r\nq"); break;
        case 7: C->GetFont()->SetSize(In.Int(6, 20)); break;
        case 8: C->GetFont()->SetColor(Color(In)); break;
        case 9: C->GetFont()->SetStyle(In.Bool() ? TFontStyles{fsBold} : TFontStyles{fsItalic, fsUnderline}); break;
        case 10: C->GetFont()->SetName(In.Bool() ? u"Arial" : u"宋体"); break;
        case 11: C->SetReadOnly(In.Bool()); break;
        case 12: C->SetAlignment(static_cast<TAlignment>(In.Int(0, 2))); break;
        case 13: C->SetVerAlignment(static_cast<TVerAlignment>(In.Int(0, 2))); break;
        case 14: C->SetBackColor(Color(In)); break;
        case 15: C->SetRows(In.Int(1, 3)); break;
        case 16: C->SetCols(In.Int(1, 3)); break;
        case 17: C->SetFixCell(In.Bool()); break;
        case 18: C->SetWordWrap(In.Bool()); break;
        case 19: C->SetAutoHeight(In.Bool()); break;
        case 20: C->SetCellType(static_cast<TCellType>(In.Int(0, 4))); break;
        case 21: C->SetGraphicHorAlignment(static_cast<TAlignment>(In.Int(0, 2))); break;
        case 22: C->SetBiasColor(Color(In)); break;
        case 23: C->SetChecked(In.Bool()); break;
        case 24: C->SetTopLine(In.Bool()); break;
        case 25: C->SetLeftLine(In.Bool()); break;
        case 26: C->SetRightLine(In.Bool()); break;
        case 27: C->SetBottomLine(In.Bool()); break;
        case 28: C->SetValueType(static_cast<TValueType>(In.Int(0, 6))); break;
        case 29: C->SetDigits(In.Int(0, 5)); break;
        case 30: C->SetThousandSeparators(In.Bool()); break;
        case 31: C->SetPasswordChar(In.Bool() ? '*' : '\0'); break;
        case 32: C->SetMaxLength(In.Int(0, 20)); break;
        case 33: C->SetDirectInput(In.Bool()); break;
        case 34: C->SetLeftFrame(In.Bool()); break;
        case 35: C->SetTopFrame(In.Bool()); break;
        case 36: C->SetRightFrame(In.Bool()); break;
        case 37: C->SetBottomFrame(In.Bool()); break;
        case 38: C->SetTileGraphic(In.Bool()); break;
        case 39: C->SetStretch(In.Bool()); break;
        case 40: C->SetStretchFine(In.Bool()); break;
        case 41: C->SetVerticalText(In.Bool()); break;
        case 42: C->SetLeftFrameWidth(In.Int(1, 3)); break;
        case 43: C->SetTopFrameWidth(In.Int(1, 3)); break;
        case 44: C->SetRightFrameWidth(In.Int(1, 3)); break;
        case 45: C->SetBottomFrameWidth(In.Int(1, 3)); break;
        case 46: C->SetLeftFrameColor(Color(In)); break;
        case 47: C->SetBottomFrameColor(Color(In)); break;
        case 48: C->SetTopFrameStyle(static_cast<TPenStyle>(In.Int(0, 4))); break;
        case 49: C->SetRightFrameStyle(static_cast<TPenStyle>(In.Int(0, 4))); break;
        case 50: C->SetBiasDirection(In.Bool() ? bdUp : bdDown); break;
        case 51: C->SetBiasWidth(In.Int(0, 3)); break;
        case 52: C->SetBiasStyle(static_cast<TPenStyle>(In.Int(0, 4))); break;
        case 53: C->SetTransparent(In.Bool()); break;
        case 54: C->SetComboItemHeight(In.Int(10, 30)); break;
        case 55: C->SetGraphicVerAlignment(static_cast<TVerAlignment>(In.Int(0, 2))); break;
        case 56: C->SetTextLMargin(static_cast<Word>(In.Int(0, 9))); break;
        case 57: C->SetTextBMargin(static_cast<Word>(In.Int(0, 9))); break;
        case 58: C->SetGraphicRMargin(static_cast<Word>(In.Int(0, 9))); break;
        case 59: C->SetImageIndex(In.Int(-1, 3)); break;
        case 60: C->SetCursor(static_cast<TCursor>(In.Int(-3, 0))); break;
        case 61: C->SetHint(Text(In)); break;
        case 62: C->SetIncrement(In.Int(1, 4) * 0.5); break;
        case 63: C->SetBrushStyle(static_cast<TBrushStyle>(In.Int(0, 2))); break;
        case 64: C->SetValueChecked(In.Bool() ? u"是" : u""); break;
        case 65: C->SetTrimZero(In.Bool()); break;
        case 66: C->SetFontAngle(In.Int(0, 3) * 45); break;
        case 67: C->SetShrinkToFit(In.Bool()); break;
        case 68: C->SetPrintable(In.Bool()); break;
        case 69: C->SetVerticalTextSpace(In.Int(0, 6)); break;
        case 70: C->SetShowCurrencyLine(In.Bool()); break;
        case 71: C->SetDropDownCount(In.Int(1, 12)); break;
        default: C->SetNumberFormat(NumberFormat(In)); break;
    }
}

// One attribute of a column, from the input.
void SetColumn(TRyxColumn* C, fuzz::TFuzzInput& In) {
    switch (In.Int(0, 19)) {
        case 0: C->SetReadOnly(In.Bool()); break;
        case 1: C->SetAlignment(static_cast<TAlignment>(In.Int(0, 2))); break;
        case 2: C->SetBackColor(Color(In)); break;
        case 3: C->SetWordWrap(In.Bool()); break;
        case 4: C->SetValueType(static_cast<TValueType>(In.Int(0, 6))); break;
        case 5: C->SetDigits(In.Int(0, 5)); break;
        case 6: C->SetMask(In.Bool() ? u"" : u"999"); break;
        case 7: C->SetHint(Text(In)); break;
        case 8: C->SetTrimZero(In.Bool()); break;
        case 9: C->SetShrinkToFit(In.Bool()); break;
        case 10: C->SetPrintable(In.Bool()); break;
        case 11: C->SetFontAngle(In.Int(0, 3) * 45); break;
        case 12: C->SetShowCurrencyLine(In.Bool()); break;
        case 13: C->SetDropDownCount(In.Int(1, 12)); break;
        case 14: C->SetVerticalTextSpace(In.Int(0, 6)); break;
        case 15: C->SetPrintCurrencyLine(In.Bool()); break;
        case 16: C->SetCharCase(static_cast<TEditCharCase>(In.Int(0, 2))); break;
        case 17: C->SetIncrement(In.Int(1, 4) * 0.5); break;
        case 18: C->SetVerAlignment(static_cast<TVerAlignment>(In.Int(0, 2))); break;
        default: C->SetAutoHeight(In.Bool()); break;
    }
}

void Step(TProbeGrid* G, fuzz::TFuzzInput& In, bool Formats) {
    const Integer row = In.Int(0, kMaxRows - 1), col = In.Int(0, kMaxCols - 1);
    switch (In.Int(0, 15)) {
        case 0: G->InsertRow(row, In.Int(1, 2), In.Bool()); break;
        case 1: G->DeleteRow(row); break;
        case 2: G->InsertCol(col, 1); break;
        case 3: G->DeleteCol(col); break;
        case 4: G->SetDefaultRowHeight(In.Int(1, 40)); break;
        case 5:
            if (!G->ErrorRowCol(row, col)) G->Cells(row, col)->SetDefault();
            break;
        case 6:
            if (!G->ErrorCol(col)) SetColumn(G->Columns(col), In);
            break;
        default:
            if (!G->ErrorRowCol(row, col)) SetCell(G->Cells(row, col), In, Formats);
            break;
    }
    // The sheet stays small: each step costs what the sheet holds.
    if (G->GetRows() > kMaxRows) G->SetRows(kMaxRows);
    if (G->GetCols() > kMaxCols) G->SetCols(kMaxCols);
}

std::string Save(TProbeGrid* G) {
    TMemoryStream s;
    G->SaveToStream(&s, false, true);
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

void Load(TProbeGrid* G, const std::string& Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
    s.SetPosition(0);
    G->LoadFromStream(&s);
    TARVEX_FUZZ_CHECK(MessageBoxResponder().Shown().empty(), "a written grid file is refused");
}

// What a position shows, as its record and its workbook number format carry it; a position
// without a cell object answers its column's values.
std::string Shown(TProbeGrid* G, Integer R, Integer C) {
    TCellRecordValues v;
    if (TCellInfo* c = G->PeekCell(R, C)) {
        c->GetRecordValues(v);
    } else {
        TCellInfo blank(G, R, C);
        blank.GetRecordValues(v);
    }
    v.HasRecord = false;
    std::string bytes;
    WriteCellRecord(v, bytes);
    if (const TCellInfo* c = G->PeekCell(R, C)) {
        const WideString& code = c->GetNumberFormat();
        bytes.append(reinterpret_cast<const char*>(code.data()), 2 * code.size());
    }
    return bytes;
}

void CheckSame(TProbeGrid* A, TProbeGrid* B) {
    TARVEX_FUZZ_CHECK(A->GetRows() == B->GetRows() && A->GetCols() == B->GetCols(), "the sheet's size changed");
    for (Integer r = 0; r < A->GetRows(); ++r)
        for (Integer c = 0; c < A->GetCols(); ++c) {
            const std::string a = Shown(A, r, c), b = Shown(B, r, c);
            if (a == b) continue;
            size_t at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
            std::fprintf(stderr, "cell (%d, %d): the record differs from byte %zu of %zu/%zu\n", r, c, at, a.size(),
                         b.size());
            TARVEX_FUZZ_CHECK(false, "a cell shows other values after a save and a load");
        }
}

TProbeGrid* NewGrid(TForm* Form) {
    auto* g = new TProbeGrid(Form);
    g->SetParent(Form);
    g->SetBounds(0, 0, 400, 300);
    return g;
}

}  // namespace

TARVEX_FUZZ_TARGET(grid_round_trip) {
    fuzz::TFuzzInput in(Data, Size);
    MessageBoxResponder().Clear();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    TProbeGrid* grid = NewGrid(form.get());
    form->Show();
    grid->SetRows(in.Int(1, kMaxRows));
    grid->SetCols(in.Int(1, kMaxCols));
    // The lowest bit: a text handler; the highest: workbook number formats among the cell
    // attributes. Inputs made before the formats came have it clear and keep their meaning.
    const uint8_t setup = in.Byte();
    const bool handler = setup & 1, formats = setup & 0x80;
    if (handler) grid->OnGetText = [](TObject*, Integer, Integer, WideString&) {};
    for (int steps = 0; steps < 64 && !in.Empty(); ++steps) Step(grid, in, formats);
    // What a step refused is not kept: the grid stays as it was.
    MessageBoxResponder().Clear();
    headless::Pump();

    const std::string first = Save(grid);
    TProbeGrid* loaded = NewGrid(form.get());
    Load(loaded, first);
    headless::Pump();
    CheckSame(grid, loaded);
    const std::string second = Save(loaded);
    if (!handler) TARVEX_FUZZ_CHECK(second == first, "a loaded grid writes other bytes than it was read from");
    TProbeGrid* again = NewGrid(form.get());
    Load(again, second);
    headless::Pump();
    CheckSame(loaded, again);
    TARVEX_FUZZ_CHECK(Save(again) == second, "a loaded grid writes other bytes than it was read from");
    const std::string fault = SheetFault(again);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    TARVEX_FUZZ_CHECK(fault.empty(), "a loaded sheet is unsound");
    form.reset();
    headless::Pump();
    return 0;
}
