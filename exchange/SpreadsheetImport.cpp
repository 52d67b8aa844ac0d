// The grid rebuilt from a rectangle of one sheet of a workbook through the spreadsheet
// application: sizes first, then every cell's text or formula, comment, span, alignment,
// wrapping, font, fill and frame lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "../cells/CellInfo.h"
#include "../cells/FormulaErrors.h"
#include "GridExchange.h"
#include "SpreadsheetRun.h"
#include "../grid/GridScrolling.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/Strings.h"
#include "../platform/sheet/NumberFormat.h"
#include "../platform/sheet/SheetDates.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

TPenStyle PenStyleOf(int32_t LineStyle) {
    switch (LineStyle) {
        case xlDot: return psDot;
        case xlDash: return psDash;
        case xlDashDot: return psDashDot;
        case xlDashDotDot: return psDashDotDot;
        default: return psSolid;
    }
}

// One edge of the sheet cell as the grid cell's side: a frame where its colour is not the
// grid's line colour, no grid line where a filled cell has no border.
void ImportCellFrames(TCustomRyxGrid* G, TCellInfo* Cell, int32_t Edge, const TSheetRange& Range) {
    const TSheetBorder border = Range.Borders(Edge);
    const int32_t weight = border.GetWeight();
    const Integer width = weight == xlMedium ? 2 : weight == xlThick ? 3 : 1;
    const int32_t lineStyle = border.GetLineStyle();
    if (lineStyle != xlNone) {
        const TPenStyle style = PenStyleOf(lineStyle);
        const auto color = TColor(border.GetColor());
        // The line colour compares as shown: a system colour is resolved first.
        if (color != TColor(ColorToRGB(G->GetLineColor()) & 0xFFFFFF)) {
            switch (Edge) {
                case xlEdgeLeft:
                    Cell->SetLeftFrame(true), Cell->SetLeftFrameColor(color), Cell->SetLeftFrameWidth(width),
                        Cell->SetLeftFrameStyle(style);
                    break;
                case xlEdgeTop:
                    Cell->SetTopFrame(true), Cell->SetTopFrameColor(color), Cell->SetTopFrameWidth(width),
                        Cell->SetTopFrameStyle(style);
                    break;
                case xlEdgeRight:
                    Cell->SetRightFrame(true), Cell->SetRightFrameColor(color), Cell->SetRightFrameWidth(width),
                        Cell->SetRightFrameStyle(style);
                    break;
                default:
                    Cell->SetBottomFrame(true), Cell->SetBottomFrameColor(color), Cell->SetBottomFrameWidth(width),
                        Cell->SetBottomFrameStyle(style);
                    break;
            }
        }
    }
    if (lineStyle == xlNone && Range.Interior().GetColorIndex() != xlNone) {
        switch (Edge) {
            case xlEdgeLeft: Cell->SetLeftLine(false); break;
            case xlEdgeTop: Cell->SetTopLine(false); break;
            case xlEdgeRight: Cell->SetRightLine(false); break;
            default: Cell->SetBottomLine(false); break;
        }
    }
}

// The sheet font set on a grid font, as a cell takes it.
void PutSheetFont(TFont* Font, const TSheetFont& SheetFont) {
    Font->SetName(SheetFont.GetName());
    Font->SetSize(int(std::lround(SheetFont.GetSize())));
    Font->SetColor(TColor(SheetFont.GetColor()));
    TFontStyles style = Font->GetStyle();
    auto flag = [&style](TFontStyle S, bool On) { On ? style.Include(S) : style.Exclude(S); };
    flag(fsBold, SheetFont.GetBold());
    flag(fsItalic, SheetFont.GetItalic());
    flag(fsStrikeOut, SheetFont.GetStrikethrough());
    flag(fsUnderline, SheetFont.GetUnderline() == xlUnderlineStyleSingle);
    Font->SetStyle(style);
}

// The fonts of the sheet's styles as cells take them, worked out once per style and shared by
// the style's cells: a sheet of a million cells in a few styles makes a few fonts.
class TImportFonts {
public:
    explicit TImportFonts(TCustomRyxGrid* Grid) : G(Grid) {}
    void Apply(TCellInfo* Cell, const TSheetRange& Range) {
        if (Cell->PeekFont()) {
            PutSheetFont(Cell->GetFont(), Range.Font());
            return;
        }
        const uint32_t index = Range.StyleIndex();
        if (index >= FShared.size()) FShared.resize(size_t(index) + 1, nullptr);
        if (!FShared[index]) {
            // As a fresh cell's font: the grid's, with the sheet's font set on it.
            TFont font;
            font.Assign(G->GetFont());
            PutSheetFont(&font, Range.Font());
            FShared[index] = G->SharedFont(&font);
        }
        Cell->ShareFont(FShared[index]);
    }

private:
    TCustomRyxGrid* G;
    std::vector<TFont*> FShared;   // by style index
};

// A number as the grid holds it: its whole value in the process's separators.
WideString NumberText(double Value) {
    WideString text = Utf8ToWide(SheetNumberText(Value));
    for (char16_t& c : text)
        if (c == u'.') c = FormatSettings.DecimalSeparator;
    return text;
}

// The number looks of the sheet as the grid's number types show them, set before the text,
// which they would otherwise round. A currency shows as the grid shows its currency: its
// symbol (the grid's one symbol, the first the sheet shows) before the grouped digits, not in
// ledger boxes; a currency of another symbol shows its digits alone.
class TImportLooks {
public:
    explicit TImportLooks(TCustomRyxGrid* Grid) : G(Grid) {}
    // False for a look no grid number type shows.
    bool Apply(TCellInfo* Cell, const TSheetNumberLook& Look) {
        switch (Look.Kind) {
            case TSheetNumberLook::nlPlain: {
                if (Look.Currency && !FSymbolTaken) {
                    G->SetCurrencySymbol(Utf8ToWide(Look.Symbol));
                    FSymbolTaken = true;
                }
                const bool currency = Look.Currency && Utf8ToWide(Look.Symbol) == G->GetCurrencySymbol();
                Cell->SetValueType(currency ? vtCurrency : vtFloat);
                if (currency) Cell->SetShowCurrencyLine(false);
                Cell->SetDigits(Look.Decimals);
                Cell->SetThousandSeparators(Look.Thousands);
                return true;
            }
            case TSheetNumberLook::nlPercent:
                Cell->SetValueType(vtPercent);
                Cell->SetDigits(Look.Decimals + 2);
                Cell->SetThousandSeparators(Look.Thousands);
                return true;
            default: return false;
        }
    }

private:
    TCustomRyxGrid* G;
    bool FSymbolTaken = false;
};

// The look a workbook cell gives numbers: a grid number type where one shows them alike, else
// the workbook's code. An empty cell under General stays a grid cell of the column's look; a
// formula keeps General too, as its figure is no typed number the grid's digits would cut.
void ImportLook(TCellInfo* Cell, const TSheetRange& SheetCell, TImportLooks& Looks, bool Formula) {
    TSheetNumberLook look = SheetCell.GetNumberLook();
    if (Formula && (look.Kind == TSheetNumberLook::nlPlain || look.Kind == TSheetNumberLook::nlPercent)) {
        // What a formula computes may take another section of the code (a negative one in
        // brackets, zero as a dash): a grid type shows it only where it shows every sign alike.
        const std::string code = WideToUtf8(SheetCell.GetNumberFormatLocal());
        for (const double v : {-1.0, 0.0, 1.0}) {
            const TSheetNumberLook other = SheetNumberLook(v, code);
            if (other.Kind != look.Kind || other.Decimals != look.Decimals || other.Thousands != look.Thousands ||
                other.Currency != look.Currency || other.Symbol != look.Symbol)
                look.Kind = TSheetNumberLook::nlOther;
        }
    }
    if (Looks.Apply(Cell, look) || (!Formula && look.Kind == TSheetNumberLook::nlGeneral)) return;
    Cell->SetNumberFormat(SheetCell.GetNumberFormatLocal());
}

// A number cell's value and look: the grid's number types where they show the number as the
// workbook does; for a date or time the text of a date cell, which reads back as its serial,
// with the workbook's code it shows through (the text the code shows where that reads back
// alike, else the date and time in full); and else the number with the workbook's format code,
// which shows it as the workbook does (exponents, fractions, texts beside or between the
// digits): a shown text in place of the number would leave the cell no number to compute with
// or to write back.
WideString ImportNumber(TCellInfo* Cell, const TSheetRange& SheetCell, double Value, TImportLooks& Looks,
                        bool Date1904, bool& Date) {
    const TSheetNumberLook look = SheetCell.GetNumberLook();
    Date = look.Kind == TSheetNumberLook::nlDate;
    if (Date) {
        const WideString code = SheetCell.GetNumberFormatLocal();
        Cell->SetNumberFormat(code);
        const std::string utf8 = WideToUtf8(code);
        const WideString kept = KeptDateText(Value, utf8, Date1904);
        // A day no calendar shows keeps its number, counted as the grid's codes count.
        if (kept.empty()) return NumberText(Date1904 && Value >= 1 && SheetDateParts(utf8).Day ? Value + 1462 : Value);
        return kept;
    }
    if (look.Kind == TSheetNumberLook::nlOther) Cell->SetNumberFormat(SheetCell.GetNumberFormatLocal());
    else Looks.Apply(Cell, look);
    return NumberText(Value);
}

// The cell's value, look and place; true when the cell took the workbook's formula.
bool ImportCell(TCustomRyxGrid* G, TCellInfo* Cell, TSheetWorksheet* Sheet, int32_t SR, int32_t SC, Integer I,
                Integer J, TImportFonts& Fonts, TImportLooks& Looks) {
    const TSheetRange sheetCell = Sheet->Cells(SR, SC);
    bool handled = false;
    WideString value;
    if (G->OnImportCell) {
        value = sheetCell.GetFormula();
        G->OnImportCell(G, SR - 1, SC - 1, value, handled);
    }
    double number = 0;
    bool checked = false, checkBox = false, date = false, formula = false;
    if (!handled) {
        if (sheetCell.GetHasFormula()) {
            formula = true;
            // A formula shows what it computes through its cell's format, a grid number type
            // where one shows it alike, else the workbook's code, General and dates included.
            ImportLook(Cell, sheetCell, Looks, true);
            value = sheetCell.GetFormula();
        } else if (sheetCell.GetNumberValue(number)) {
            value = ImportNumber(Cell, sheetCell, number, Looks, Sheet->Data()->Book()->Date1904, date);
        } else if (sheetCell.GetBooleanValue(checked)) {
            // The grid's own check boxes come back as their state; any other TRUE or FALSE
            // is what the workbook shows, in a column of whatever it holds.
            checkBox = sheetCell.GetStyleName() == kCheckBoxStyle;
            value = checkBox ? WideString() : sheetCell.GetText();
        } else {
            value = sheetCell.GetText();
            if (value.empty()) value = sheetCell.GetValue();
            // An empty cell keeps the look a number typed there would take.
            if (value.empty()) ImportLook(Cell, sheetCell, Looks, false);
        }
    }
    if (auto comment = sheetCell.Comment()) Cell->SetHint(comment->GetText());
    Cell->SetText(value);
    Cell->SetCellType(checkBox ? ctCheckBox : date ? ctDate : ctEdit);
    if (checkBox) Cell->SetChecked(checked);
    // The range the cell's label names is the sheet cell itself: no label is made and read.
    const TSheetRange& range = sheetCell;
    // A merged area reaching past the rectangle is cut at the grid's edge; a cell already
    // spanning what the area asks for is left as it is.
    const TSheetRange area = range.MergeArea();
    const Integer cols = std::min<Integer>(area.ColumnsCount(), G->GetCols() - J);
    const Integer rows = std::min<Integer>(area.RowsCount(), G->GetRows() - I);
    if (cols != Cell->GetCols() || rows != Cell->GetRows()) {
        Cell->SetCols(cols);
        Cell->SetRows(rows);
    }
    switch (range.GetHorizontalAlignment()) {
        case xlRight: Cell->SetAlignment(taRightJustify); break;
        case xlLeft: Cell->SetAlignment(taLeftJustify); break;
        case xlCenter: Cell->SetAlignment(taCenter); break;
        default: break;
    }
    switch (range.GetVerticalAlignment()) {
        case xlTop: Cell->SetVerAlignment(vtaTop); break;
        case xlCenter: Cell->SetVerAlignment(vtaCenter); break;
        case xlBottom: Cell->SetVerAlignment(vtaBottom); break;
        default: break;
    }
    Cell->SetWordWrap(range.GetWrapText());
    Cell->SetShrinkToFit(range.GetShrinkToFit());
    Fonts.Apply(Cell, range);
    Cell->SetBackColor(TColor(range.Interior().GetColor()));
    return formula;
}

class TGridImport {
public:
    TGridImport(TCustomRyxGrid* Grid, TSpreadsheetRun& Run) : G(Grid), FRun(Run) {}
    // Cleared turns true once the grid's old content is gone.
    void Run(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow, Integer ToCol,
             Integer SheetIndex, bool& Cleared);
    // What of the sheet the reader could not take as its file has it, and what of the book
    // the import left behind or took in place of what was asked; empty when all came.
    WideString Warnings(const WideString& FileName) const;
    // A formula the grid computes an error for where the workbook stored a result (a function
    // the grid lacks, a reference the workbook had already lost) shows that result, and the
    // import says so. With ReadersToo false, a formula that reads another such formula is
    // left for later: it may compute once that one shows its result. True when any changed.
    bool ShowStoredResults(bool ReadersToo);

private:
    TSheetWorksheet* SheetToImport(TSheetWorkbook* Book, Integer SheetIndex);
    std::vector<std::string> FWarnings, FBookWarnings;
    std::string FSheetName;
    TSheetWorksheet* FSheet = nullptr;
    // The grid cells that took a formula, and where the imported rectangle begins in the sheet.
    std::vector<std::pair<Integer, Integer>> FFormulaCells;
    Integer FFromRow = 0, FFromCol = 0;
    TCustomRyxGrid* G;
    TSpreadsheetRun& FRun;
    TImportFonts FFonts{G};
    TImportLooks FLooks{G};
};

// The sheet asked for; for a macro sheet, or a chart or dialog sheet in first place, which the
// book keeps as its file had them, the book's first worksheet.
TSheetWorksheet* TGridImport::SheetToImport(TSheetWorkbook* Book, Integer SheetIndex) {
    TSheetWorksheet* asked = Book->Sheets(std::max<Integer>(SheetIndex, 0) + 1);
    const TSheetType type = asked->Data()->Type;
    if (type == stWorksheet || (type != stMacrosheet && SheetIndex > 0)) return asked;
    for (int32_t i = 1; i <= Book->SheetsCount(); ++i) {
        TSheetWorksheet* sheet = Book->Sheets(i);
        if (sheet->Data()->Type != stWorksheet) continue;
        FBookWarnings.push_back("The sheet \"" + asked->Data()->Name + "\" is a " + SheetTypeName(type) +
                                ": the worksheet \"" + sheet->Data()->Name + "\" is imported in its place");
        return sheet;
    }
    return asked;
}

void TGridImport::Run(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow, Integer ToCol,
                      Integer SheetIndex, bool& Cleared) {
    TSpreadsheetRun::ProcessMessages();
    FRun.Hold(CreateAutomationObject(u"Excel.Application"));
    TSheetApplication* app = FRun.App();
    app->WorkBooks()->Open(FileName);
    TSheetWorkbook* book = app->ActiveWorkBook();
    FBookWarnings = book->Book()->Warnings;
    TSheetWorksheet* sheet = SheetToImport(book, SheetIndex);
    FWarnings = sheet->Data()->Warnings;
    FSheetName = sheet->Data()->Name;
    FSheet = sheet;

    const TSheetRange used = sheet->UsedRange();
    const Integer lastRow = used.RowsCount() + used.GetRow() - 1;
    const Integer lastCol = used.ColumnsCount() + used.GetColumn() - 1;
    FromRow = std::min(std::max<Integer>(FromRow, 0), lastRow - 1);
    FromCol = std::min(std::max<Integer>(FromCol, 0), lastCol - 1);
    if (ToRow < 0 || ToRow > lastRow - 1) ToRow = lastRow - 1;
    if (ToCol < 0 || ToCol > lastCol - 1) ToCol = lastCol - 1;
    const Integer rowCount = ToRow - FromRow + 1, colCount = ToCol - FromCol + 1;
    if (rowCount <= 0 || colCount <= 0) throw ESheetError("The rectangle to import is empty");
    // The used area names the sheet's corners, not its content: two cells far apart must not
    // make the grid hold millions of cells the file never had.
    const auto held = int64_t(sheet->Data()->CellCount()) + int64_t(sheet->Data()->GetMerges().size());
    if (int64_t(rowCount) * colCount > std::max<int64_t>(int64_t(1) << 20, 16 * held))
        throw ESheetError("The sheet's used area is far larger than what it holds");

    FFromRow = FromRow;
    FFromCol = FromCol;
    FRun.Start(rowCount + colCount + rowCount * colCount);
    G->SetColor(clWhite);
    // A grid without a window yet measures on the screen.
    const int ppi = TSpreadsheetRun::ScreenPPI(G->HandleAllocated() ? G->GetHandle() : nullptr);
    G->Clear();
    Cleared = true;
    G->SetRows(rowCount);
    G->SetCols(colCount);
    for (Integer c = FromCol; c <= ToCol; ++c) {
        const double width = sheet->Columns(c + 1).GetWidth();
        G->SetColWidth(c - FromCol, Integer(std::lround(width / 72 * ppi)) + 3);
        FRun.Step();
    }
    for (Integer r = FromRow; r <= ToRow; ++r) {
        const double height = sheet->Rows(r + 1).GetRowHeight();
        G->SetRowHeight(r - FromRow, Integer(std::lround(ppi * (height / 72))) + 3);
        FRun.Step();
    }
    for (Integer i = 0; i < G->GetRows(); ++i)
        for (Integer j = 0; j < G->GetCols(); ++j) {
            const auto sr = int32_t(i + FromRow + 1), sc = int32_t(j + FromCol + 1);
            TCellInfo* cell = G->Cells(i, j);
            if (cell->GetNeedDraw() && ImportCell(G, cell, sheet, sr, sc, i, j, FFonts, FLooks))
                FFormulaCells.emplace_back(i, j);
            const TSheetRange range = sheet->Cells(sr, sc);
            for (const int32_t edge : {xlEdgeLeft, xlEdgeTop, xlEdgeRight, xlEdgeBottom})
                ImportCellFrames(G, cell, edge, range);
            FRun.Step();
        }
}

bool TGridImport::ShowStoredResults(bool ReadersToo) {
    auto key = [](Integer R, Integer C) { return uint64_t(uint32_t(R)) << 32 | uint32_t(C); };
    std::vector<size_t> failing;
    std::unordered_set<uint64_t> failingAt;
    for (size_t k = 0; k < FFormulaCells.size(); ++k) {
        const auto [i, j] = FFormulaCells[k];
        const TCellInfo* cell = G->PeekCell(i, j);
        const TFormulaErrorKind error = cell ? FormulaErrorOf(cell->GetFormulaValue()) : fekNone;
        if (error == fekNone) continue;
        const TSheetRange sheetCell = FSheet->Cells(int32_t(i + FFromRow + 1), int32_t(j + FFromCol + 1));
        double number = 0;
        const TSheetCellKind stored = sheetCell.GetFormulaResult(number);
        // Nothing stored, or the workbook showed the same failure: the formula stays.
        if (stored == skEmpty || sheetCell.GetText() == FormulaErrorText(error)) continue;
        failing.push_back(k);
        failingAt.insert(key(i, j));
    }
    if (failing.empty()) return false;
    TCustomRyxGrid::TUpdateBracket bracket(G);
    std::vector<TFormulaRef> reads;
    bool changed = false;
    for (const size_t k : failing) {
        const auto [i, j] = FFormulaCells[k];
        TCellInfo* cell = G->Cells(i, j);
        const WideString formula = cell->GetText();
        if (!ReadersToo) {
            reads.clear();
            G->GetFormulaCellList(cell, formula, reads);
            if (std::any_of(reads.begin(), reads.end(), [&](const TFormulaRef& R) {
                    return failingAt.count(key(R.Row, R.Col)) && !(R.Row == i && R.Col == j);
                }))
                continue;
        }
        const auto sr = int32_t(i + FFromRow), sc = int32_t(j + FFromCol);
        const TSheetRange sheetCell = FSheet->Cells(sr + 1, sc + 1);
        FWarnings.push_back(SheetCellLabel(sr, sc) + ": the grid computes " +
                            WideToUtf8(FormulaErrorText(FormulaErrorOf(cell->GetFormulaValue()))) + " for " +
                            WideToUtf8(formula) + "; its stored result stands in for it");
        double number = 0;
        if (sheetCell.GetFormulaResult(number) == skNumber) {
            bool date = false;
            cell->SetText(ImportNumber(cell, sheetCell, number, FLooks, FSheet->Data()->Book()->Date1904, date));
            if (date) cell->SetCellType(ctDate);
        } else {
            cell->SetText(sheetCell.GetText());
        }
        FFormulaCells[k] = {-1, -1};
        changed = true;
    }
    return changed;
}

WideString TGridImport::Warnings(const WideString& FileName) const {
    if (FWarnings.empty() && FBookWarnings.empty()) return {};
    constexpr size_t kShown = 20;
    WideString text = u"Imported \"" + FileName + u"\" with warnings" +
                      (FWarnings.empty() ? WideString(u":") : u", in sheet \"" + Utf8ToWide(FSheetName) + u"\":");
    for (const std::string& w : FBookWarnings) text += u"\n" + Utf8ToWide(w);
    for (size_t i = 0; i < FWarnings.size() && i < kShown; ++i) text += u"\n" + Utf8ToWide(FWarnings[i]);
    if (FWarnings.size() > kShown) text += u"\nand " + Utf8ToWide(std::to_string(FWarnings.size() - kShown)) + u" more";
    return text;
}

}  // namespace

bool TGridExchange::ImportFromExcel(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow,
                                    Integer ToCol, Integer SheetIndex, TProgressBar* ProgressBar) {
    static constexpr char16_t What[] = u"Cannot import %s";
    TSpreadsheetRun run(&G, ProgressBar);
    if (!run.Begin(FExchanging)) {
        FLastExchangeError = TSpreadsheetRun::BusyReason(What, FileName);
        return false;
    }
    if (G.GetEditorMode()) G.HideEditor();
    bool ok = false, cleared = false;
    TGridImport import(&G, run);
    {
        TCustomRyxGrid::TUpdateBracket bracket(&G);
        try {
            import.Run(FileName, FromRow, FromCol, ToRow, ToCol, SheetIndex, cleared);
            ok = true;
        } catch (...) {
            FLastExchangeError = TSpreadsheetRun::FailureReason(What, FileName);
        }
    }
    if (ok) {
        // The grid computed the formulas as its bracket closed; the book is still open.
        try {
            import.ShowStoredResults(false);
            import.ShowStoredResults(true);
            run.Finish();
            FLastExchangeError = import.Warnings(FileName);
        } catch (...) {
            ok = false;
            FLastExchangeError = TSpreadsheetRun::FailureReason(What, FileName);
        }
    }
    if (ok || cleared) {
        TCustomRyxGrid::TScrolling::ScrollToOrigin(G);
        G.CalViewRegion();
        if (G.GetShowPagesLine()) G.GetPages();
        G.Invalidate();
    }
    return ok;
}

}  // namespace tarvex
