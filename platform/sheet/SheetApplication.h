// The spreadsheet application in process: the object the registry answers for
// "Excel.Application", with the members the grid's export and import call, over books read
// from and written to .xlsx files. Ranges, fonts, fills and edges are small handles on a
// sheet; puts change every cell of the range, reads answer its first cell.
#pragma once

#include <memory>
#include <vector>

#include "../rtl/Types.h"
#include "SheetModel.h"

namespace tarvex {

class TSheetWorkbook;
class TSheetWorksheet;

class TSheetFont {
public:
    TSheetFont(TSheetData* Sheet, TSheetArea Area) : FSheet(Sheet), FArea(Area) {}
    WideString GetName() const;
    void SetName(const WideString& Value);
    double GetSize() const;
    void SetSize(double Value);
    int32_t GetColor() const;
    void SetColor(int32_t Value);
    bool GetBold() const;
    void SetBold(bool Value);
    bool GetItalic() const;
    void SetItalic(bool Value);
    bool GetStrikethrough() const;
    void SetStrikethrough(bool Value);
    int32_t GetUnderline() const;   // xlUnderlineStyleSingle or xlUnderlineStyleNone
    void SetUnderline(int32_t Value);

private:
    TSheetData* FSheet;
    TSheetArea FArea;
};

class TSheetInterior {
public:
    TSheetInterior(TSheetData* Sheet, TSheetArea Area) : FSheet(Sheet), FArea(Area) {}
    int32_t GetColor() const;        // white without a fill
    void SetColor(int32_t Value);
    int32_t GetColorIndex() const;   // xlNone without a fill
    void SetPattern(int32_t Value);

private:
    TSheetData* FSheet;
    TSheetArea FArea;
};

class TSheetBorder {
public:
    TSheetBorder(TSheetData* Sheet, TSheetArea Area, int32_t Edge);
    int32_t GetLineStyle() const;
    void SetLineStyle(int32_t Value);
    int32_t GetWeight() const;
    void SetWeight(int32_t Value);
    int32_t GetColor() const;        // black when automatic
    void SetColor(int32_t Value);

private:
    TSheetData* FSheet;
    TSheetArea FArea;
    int FEdge;
};

class TSheetComment {
public:
    TSheetComment(TSheetData* Sheet, int32_t Row, int32_t Col) : FSheet(Sheet), FRow(Row), FCol(Col) {}
    void SetVisible(bool /*Value*/) {}   // comments are kept hidden
    WideString GetText() const;
    void Text(const WideString& Value);

private:
    TSheetData* FSheet;
    int32_t FRow, FCol;
};

class TSheetRange {
public:
    TSheetRange(TSheetData* Sheet, TSheetArea Area) : FSheet(Sheet), FArea(Area) {}
    const TSheetArea& GetArea() const { return FArea; }
    // 1-based first row and column, and the extent.
    int32_t GetRow() const { return FArea.Row1 + 1; }
    int32_t GetColumn() const { return FArea.Col1 + 1; }
    int32_t RowsCount() const { return FArea.Row2 - FArea.Row1 + 1; }
    int32_t ColumnsCount() const { return FArea.Col2 - FArea.Col1 + 1; }

    void SetNumberFormatLocal(const WideString& Value);
    WideString GetNumberFormatLocal() const;
    // The named cell style of the range: "Normal" for the default one, which other names
    // leave alone but for the name.
    void SetStyleName(const WideString& Value);
    WideString GetStyleName() const;
    // A text put as value becomes a number unless the cell's format is text ("@").
    void SetValue(const WideString& Value);
    WideString GetValue() const;
    // A number or a Boolean put as the value, as it is.
    void SetNumberValue(double Value);
    void SetBooleanValue(bool Value);
    // The first cell's number or Boolean; false when it holds another kind of value.
    bool GetNumberValue(double& Value) const;
    bool GetBooleanValue(bool& Value) const;
    void SetFormula(const WideString& Value);
    WideString GetFormula() const;    // "=..." for a formula, else the value as text
    // What the formula put before computed, written with it for readers that do not compute;
    // nothing for cells without a formula.
    void SetFormulaResult(double Value);
    void SetFormulaResult(const WideString& Value);
    // A failure the formula computed ("#DIV/0!"), stored as an error rather than a text.
    void SetFormulaError(const WideString& Value);
    bool GetHasFormula() const;
    // The kind of result the formula's file stored (skEmpty where nothing is known, and for a
    // cell without a formula); Number takes a stored number or Boolean.
    TSheetCellKind GetFormulaResult(double& Number) const;
    WideString GetText() const;       // the value (a formula's stored one) through its number format
    // The value as a text to compute with: a number as SheetNumberValueText gives it, any
    // other value as Text shows it.
    WideString GetPlainText() const;
    // How the first cell's number shows through its number format (SheetNumberLook), a
    // formula's by the number it computed (nothing computed: by zero), an empty cell's as a
    // number typed there would show; General for a cell that holds another value.
    TSheetNumberLook GetNumberLook() const;
    TSheetFont Font() const { return TSheetFont(FSheet, FArea); }
    // The book's number for the first cell's formats: cells with equal numbers look alike.
    uint32_t StyleIndex() const;
    // Every cell of the range takes the formats of the book's number Index, as another cell
    // of the book answered it through StyleIndex.
    void SetStyleIndex(uint32_t Index);
    TSheetInterior Interior() const { return TSheetInterior(FSheet, FArea); }
    TSheetBorder Borders(int32_t Edge) const { return TSheetBorder(FSheet, FArea, Edge); }
    int32_t GetHorizontalAlignment() const;
    void SetHorizontalAlignment(int32_t Value);
    int32_t GetVerticalAlignment() const;
    void SetVerticalAlignment(int32_t Value);
    bool GetWrapText() const;
    void SetWrapText(bool Value);
    bool GetShrinkToFit() const;
    void SetShrinkToFit(bool Value);
    void Merge();
    TSheetRange MergeArea() const;
    void Select() const { FSheet->Selection = FArea; }
    void AddComment();
    // Nothing when the first cell has no comment.
    std::unique_ptr<TSheetComment> Comment() const;
    void Delete();

private:
    TSheetData* FSheet;
    TSheetArea FArea;
};

class TSheetColumn {
public:
    TSheetColumn(TSheetData* Sheet, int32_t Col) : FSheet(Sheet), FCol(Col) {}
    void SetColumnWidth(double Value);   // characters; 0 hides the column
    double GetColumnWidth() const;
    double GetWidth() const;             // points

private:
    TSheetData* FSheet;
    int32_t FCol;
};

class TSheetRow {
public:
    TSheetRow(TSheetData* Sheet, int32_t Row) : FSheet(Sheet), FRow(Row) {}
    void SetRowHeight(double Value);     // points; 0 hides the row
    double GetRowHeight() const;

private:
    TSheetData* FSheet;
    int32_t FRow;
};

// A picture as a shape, moved by points.
class TSheetShapeRange {
public:
    TSheetShapeRange(TSheetData* Sheet, size_t Index) : FSheet(Sheet), FIndex(Index) {}
    void IncrementTop(double Points);
    void IncrementLeft(double Points);

private:
    TSheetPicture& Picture() const;
    TSheetData* FSheet;
    size_t FIndex;
};

class TSheetPictureObject {
public:
    TSheetPictureObject(TSheetWorkbook* Book, TSheetData* Sheet, size_t Index)
        : FBook(Book), FSheet(Sheet), FIndex(Index) {}
    void Select();   // becomes the application's selection
    TSheetShapeRange ShapeRange() const { return TSheetShapeRange(FSheet, FIndex); }

private:
    TSheetWorkbook* FBook;
    TSheetData* FSheet;
    size_t FIndex;
};

class TSheetPictures {
public:
    TSheetPictures(TSheetWorkbook* Book, TSheetData* Sheet) : FBook(Book), FSheet(Sheet) {}
    // The picture file placed at the first cell of the sheet's selection; ESheetError for a
    // file that is missing or no BMP, PNG, JPEG or GIF picture.
    TSheetPictureObject Insert(const WideString& FileName);
    int32_t Count() const { return int32_t(FSheet->Pictures.size()); }

private:
    TSheetWorkbook* FBook;
    TSheetData* FSheet;
};

class TSheetWorksheet {
public:
    TSheetWorksheet(TSheetWorkbook* Book, TSheetData* Data) : FBook(Book), FData(Data) {}
    void Select();
    void Delete();
    WideString GetName() const;
    void SetName(const WideString& Value);
    void Move(TSheetWorksheet* Before);
    TSheetRange Cells() const;                        // all cells
    TSheetRange Cells(int32_t Row, int32_t Col) const;   // 1-based
    TSheetRange Range(const WideString& Address) const;
    TSheetRange UsedRange() const;                    // A1 alone on an empty sheet
    TSheetColumn Columns(int32_t Col) const;          // 1-based
    TSheetRow Rows(int32_t Row) const;                // 1-based
    TSheetPictures Pictures() const { return TSheetPictures(FBook, CellsData()); }
    TSheetData* Data() const { return FData; }

private:
    // The sheet's cells; ESheetError for a sheet that holds none (a chart sheet).
    TSheetData* CellsData() const;
    TSheetWorkbook* FBook;
    TSheetData* FData;
};

class TSheetWorkbook {
public:
    explicit TSheetWorkbook(std::unique_ptr<TSheetBook> Book, WideString FileName);
    ~TSheetWorkbook();
    // The sheets collection.
    int32_t SheetsCount() const { return int32_t(FSheets.size()); }
    TSheetWorksheet* Sheets(int32_t Index) const;   // 1-based
    TSheetWorksheet* SheetsAdd();                    // stands before the active sheet and becomes active
    void Save();
    void SaveAs(const WideString& FileName);
    void SetSaved(bool Value) { FSaved = Value; }
    bool GetSaved() const { return FSaved; }
    void Close() {}
    TSheetBook* Book() const { return FBook.get(); }

    // What the sheets ask of their workbook.
    void SelectSheet(TSheetWorksheet* Sheet);
    // The selected shape: a picture of one of the sheets; the application's selection.
    void SelectShape(TSheetData* Sheet, size_t Index) { FShapeSheet = Sheet, FShapeIndex = Index; }
    TSheetPictureObject SelectedShape();
    void DeleteSheet(TSheetWorksheet* Sheet);
    void MoveSheet(TSheetWorksheet* Sheet, TSheetWorksheet* Before);

private:
    int32_t IndexOf(const TSheetWorksheet* Sheet) const;
    std::unique_ptr<TSheetBook> FBook;
    WideString FFileName;
    std::vector<std::unique_ptr<TSheetWorksheet>> FSheets;
    std::vector<std::unique_ptr<TSheetWorksheet>> FDeleted;   // handles stay valid for the run
    int32_t FActive = 0;
    bool FSaved = false;
    TSheetData* FShapeSheet = nullptr;
    size_t FShapeIndex = 0;
};

class TSheetWorkbooks {
public:
    TSheetWorkbook* Open(const WideString& FileName);
    TSheetWorkbook* Add();
    void Close() { FBooks.clear(); }
    TSheetWorkbook* Active() const { return FBooks.empty() ? nullptr : FBooks.back().get(); }

private:
    std::vector<std::unique_ptr<TSheetWorkbook>> FBooks;
};

class TSheetApplication {
public:
    TSheetWorkbooks* WorkBooks() { return &FWorkBooks; }
    TSheetWorkbook* ActiveWorkBook() const { return FWorkBooks.Active(); }
    void SetDisplayAlerts(bool Value) { FDisplayAlerts = Value; }
    // What is selected: the shape of the active workbook (ESheetError when none is).
    TSheetPictureObject Selection() const;
    void Quit() { FWorkBooks.Close(); }

private:
    TSheetWorkbooks FWorkBooks;
    bool FDisplayAlerts = true;
};

// Whether the file begins as a workbook does (a zip archive or a compound file), or cannot
// be read to tell: a file that holds something else is no workbook to open, however damaged.
bool LooksLikeWorkbook(const WideString& FileName);

// The in-process object registry: the application for "Excel.Application"; EOleSysError-like
// ESheetError "Invalid class string" for any other name.
std::unique_ptr<TSheetApplication> CreateAutomationObject(const WideString& ClassName);

}  // namespace tarvex
