// The grid's own share of its grid file (GridSheetFile.cpp), and what it and the file's reader
// and writer in exchange/ (exchange/GridFile.h) share.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../cells/CellRecord.h"
#include "../cells/LargeMemory.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Streams.h"

namespace tarvex {

class TGridObjects;   // embedded/GridObjects.h; only exchange/ makes and frees one here

// The version every grid file is written in.
constexpr Integer CurrentGridFileVersion = 14;

// The reader's messages name what they read so; a file's reader names the file instead.
constexpr std::u16string_view GridData = u"The grid data";

// Raises EReadError: the grid data is damaged, What saying how.
[[noreturn]] void GridFileMalformed(const char* What);

struct TNumberSeparators {
    WideChar Point = u'.';
    WideChar Group = u',';   // 0: no grouping
    bool operator==(const TNumberSeparators&) const = default;
};

// The form of the number texts of a grid file.
constexpr TNumberSeparators FileNumberSeparators{u'.', u','};

// The form of the date and time texts of a grid file, as the file says it: the year, month and
// day in that order, '-' between them, ':' between the parts of a time (exchange/DateTexts.h).
constexpr std::u16string_view FileDateMarks = u"ymd-:";

// What a grid file says of the form of its texts (empty where an older file says nothing): the
// separators of its number texts, the form of its date texts.
struct TTextMarks {
    WideString Numbers, Dates;
};

// What a load replaces, kept while the file is read into a fresh sheet: the sheet's lists
// (moved, not copied), its settings as the grid block holds them, where the user stood and
// the placed OLE objects and charts (the user controls stay placed).
struct TSheetAside {
    Integer Rows = 0, Cols = 0;
    std::vector<TRowInfo, TLargeAllocator<TRowInfo>> RowHeights;
    std::unique_ptr<TOwnedList<TRyxColumn>> Columns;
    std::unique_ptr<TCellList> CellList;
    std::unique_ptr<TNameList> NameList, ColumnNameList;
    std::unique_ptr<TMergeList> MergeCells;
    std::unique_ptr<TObjList> AutoHeightRows;
    std::unique_ptr<TFormulaEngine> Formulas;
    std::unique_ptr<TGridObjects> Objects;
    std::string Settings;
    Integer Row = -1, Col = -1, SaveIndex = -1, FocusIndex = -1;
    TRowCol SelBegin, SelEnd;
    Integer HorzPosition = 0, VertPosition = 0;
    // Cells of this sheet the grid's new one took back at their places (a design given back
    // holding cells the grid had lent it): freeing either sheet leaves them to the other.
    bool SharesCells = false;
};

// The frames that change more than the sheet, kept in the file's order.
struct TLaterFrames {
    std::vector<std::string> Payloads;
};

// The grid's side of its grid file: the grid block written and read, the user's sheet set
// aside while a file is read into a fresh one, the frames read into the sheet, and the grid
// file a hosting form's stream handed over (GridStoredCells.cpp), kept until the form has
// loaded. The grid makes one on first use (SheetFile()).
class TCustomRyxGrid::TSheetFile {
public:
    explicit TSheetFile(TCustomRyxGrid& Grid) : G(Grid) {}
    ~TSheetFile();
    TSheetFile(const TSheetFile&) = delete;
    TSheetFile& operator=(const TSheetFile&) = delete;

    /// The plain grid file up to its frames: version, magic, grid block and the print
    /// settings' frame. First brings the title and footer rows into range, in the grid itself.
    void WriteBodyHead(std::string& Out, bool SaveAllRows);
    void WriteGridBlock(std::string& Out, bool SaveAllRows);
    /// The grid properties of the grid block, as the file holds them.
    void WriteGridProperties(std::string& Out);
    /// The user's sheet while a file is read into a fresh one: set aside (its placed objects
    /// by the reader), let go once the whole file has read, taken back as it was when the
    /// reading fails.
    void SetSheetAside(TSheetAside& Kept);
    /// True once the grid has made its list of OLE objects and charts (the reader sets them
    /// aside only then).
    bool HasPlacedObjects() const { return G.FObjects != nullptr; }
    void SwapSheet(TSheetAside& Other) noexcept;
    /// Frees the cells and columns of a sheet set aside, with the lists of its own.
    void FreeSheetAside(TSheetAside& Kept);
    /// The settings, focus, selection and view of a sheet taken back.
    void RestoreSheetAside(TSheetAside& Kept);
    /// What a read sheet ends with: its sizes, merges, title panels, scroll range and view.
    void SettleReadSheet();
    /// The same for a sheet a load read, its rows waiting for an automatic height dropped.
    void SettleLoadedSheet();
    void ResetShape(Integer Rows, Integer Cols, size_t BodySize);
    void CheckSheetTotals();
    void ReadSizeRecords(TRecordReader& R, bool MarkRows);
    /// The grid block after its length, R holding the whole block; Marks: what the file says
    /// of the form of its texts.
    void ReadGridBlock(TRecordReader& R, Integer Version, TTextMarks& Marks, size_t BodySize);
    void ReadGridProperties(TRecordReader& R, Integer Version, TTextMarks* Marks);
    /// A frame read into the sheet; the frames that change more than the sheet wait in Later.
    void ReadFrame(Integer Index, const Byte* P, Integer Length, Integer Count, Integer Version, TLaterFrames& Later);
    /// The slots of the cell list (row x GetCols() + column), for a reader that fills empty
    /// ones with the cells it made.
    void** CellSlots();
    /// Slot Index holds no cell, not even a borrowed one.
    bool SlotVacant(Integer Index) const;
    /// A cell made for vacant slot Index put there.
    void PutMadeCell(Integer Index, TCellInfo* Cell);
    /// Vacant slot Index borrows Cell, the cell at Index of Lender, a grid of this one's shape,
    /// until this grid reads or changes it (TCellList); false when it cannot.
    bool BorrowCell(Integer Index, TCellInfo* Cell, TCustomRyxGrid& Lender);
    /// Whether any slot holds a borrowed cell.
    bool BorrowsCells() const;
    /// The lender's cell slot Index borrows; nil when it holds none.
    TCellInfo* LentCell(Integer Index) const;
    /// Slot Index hands its borrowed cell back, uncopied, and holds nothing then.
    void ForgetLentCell(Integer Index);
    /// Frees the cell object at Index of a grid given away as its file is made, once its record
    /// is written, so that its room serves the grid the file is read into: only a bare cell that
    /// nothing else of the sheet points to (no formula, no merged area, no open editor).
    /// True when it went.
    bool LetWrittenCellGo(Integer Index);
    /// The same cell taken out of its slot instead of freed, for the grid the file is read
    /// into to keep as its own (TCellInfo::MoveTo); nil where LetWrittenCellGo keeps it.
    std::unique_ptr<TCellInfo> TakeWrittenCell(Integer Index);

    /// The form's grid file (ReadBinaryData), kept in a temporary file until Loaded applies it.
    void KeepFormCells(TStream* Stream);
    /// The kept grid file; nil when none waits.
    TStream* FormCells() const { return FDFMStream.get(); }
    /// The kept bytes and their file let go.
    void DropFormCells();

private:
    /// The cell at Index when LetWrittenCellGo may let it go, else nil.
    TCellInfo* WrittenCellThatMayGo(Integer Index) const;

    TCustomRyxGrid& G;
    std::unique_ptr<TFileStream> FDFMStream;
    WideString FDFMFile;
};

}  // namespace tarvex
