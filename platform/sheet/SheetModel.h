// The in-memory workbook behind the spreadsheet application: sheets of cells with shared
// styles, column widths, row heights, merged areas and comments. Texts are UTF-8, as the
// .xlsx parts hold them; colours are 0x00BBGGRR values as the application's members take them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../rtl/Exceptions.h"
#include "NumberFormat.h"

namespace tarvex {

// A workbook file that cannot be read or written.
class ESheetError : public Exception {
public:
    using Exception::Exception;
    explicit ESheetError(const std::string& Utf8Msg) : Exception(Utf8Msg.c_str()) {}
};

// Constants of the application's members.
enum : int32_t {
    xlNone = -4142,
    xlLeft = -4131, xlRight = -4152, xlCenter = -4108, xlGeneral = 1,
    xlTop = -4160, xlBottom = -4107,
    xlContinuous = 1, xlDash = -4115, xlDot = -4118, xlDashDot = 4, xlDashDotDot = 5, xlDouble = -4119,
    xlSlantDashDot = 13,
    xlHairline = 1, xlThin = 2, xlMedium = -4138, xlThick = 4,
    xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9, xlEdgeRight = 10,
    xlSolid = 1,
    xlUnderlineStyleNone = -4142, xlUnderlineStyleSingle = 2,
};

constexpr int32_t kSheetAutomatic = -1;   // a colour nobody set

struct TSheetBorderLine {
    int32_t LineStyle = xlNone;
    int32_t Weight = xlThin;
    int32_t Color = kSheetAutomatic;
    bool operator==(const TSheetBorderLine&) const = default;
};

struct TSheetStyle {
    std::string NumberFormat;          // empty: General
    std::string FontName = "Calibri";
    double FontSize = 11;
    int32_t FontColor = kSheetAutomatic;
    bool Bold = false, Italic = false, Strikethrough = false, Underline = false;
    int32_t HorizontalAlignment = xlGeneral;
    int32_t VerticalAlignment = xlBottom;
    bool WrapText = false, ShrinkToFit = false;
    int32_t FillColor = kSheetAutomatic;   // automatic: no fill
    TSheetBorderLine Borders[4];          // left, top, bottom, right (edge index - 7)
    // The named cell style the format belongs to, as a file of the book names it; empty for
    // the default style and the application's built-in ones.
    std::string Name;
    bool operator==(const TSheetStyle&) const = default;
};

enum TSheetCellKind : uint8_t { skEmpty, skNumber, skString, skBoolean, skFormula, skError };

struct TSheetCell {
    double Number = 0;     // a number or Boolean; a formula's computed number
    uint32_t Text = 0;     // index into the book's texts (string, formula without "=", error)
    uint32_t Style = 0;    // index into the book's styles; 0 is the default style
    uint32_t Result = 0;   // a formula's computed text (index into the book's texts)
    TSheetCellKind Kind = skEmpty;
    // What a formula computed, kept for readers that do not compute: skNumber, skBoolean
    // (both in Number), skString, skError (both in Result) or skEmpty for nothing known.
    TSheetCellKind ResultKind = skEmpty;
};

struct TSheetArea {
    int32_t Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;   // 0-based, inclusive
    bool Contains(int32_t R, int32_t C) const { return R >= Row1 && R <= Row2 && C >= Col1 && C <= Col2; }
    bool Intersects(const TSheetArea& A) const {
        return A.Row1 <= Row2 && A.Row2 >= Row1 && A.Col1 <= Col2 && A.Col2 >= Col1;
    }
};

// Sizes: a column width in characters of the default font (7 pixels each plus 5 pixels of
// padding at 96 dpi), a row height in points; a hidden one is kept with its size.
struct TSheetSize {
    double Size = 0;
    bool Hidden = false;
};

// A picture over the sheet: the bytes of its file (BMP, PNG, JPEG or GIF), the cell of its
// top-left corner and its offset from that cell's corner in pixels at 96 dpi.
struct TSheetPicture {
    std::string Bytes;
    int32_t Row = 0, Col = 0;
    double OffsetX = 0, OffsetY = 0;
};

class TSheetBook;

// Where the bulk of books made from now on is cut from (their sheets' rows of cells and row
// heights, their texts): the heap unless the program names a resource that serves large
// pieces better. The resource outlives every book made with it.
void SetSheetBulkMemory(std::pmr::memory_resource* Resource);

// The bulk of one book or sheet: pieces cut one after another and given back all at once.
class TSheetBulk : public std::pmr::monotonic_buffer_resource {
public:
    TSheetBulk();
};

using TSheetRowCells = std::pmr::vector<TSheetCell>;

// What a sheet is: only worksheets hold cells; the others are kept as their file had them.
enum TSheetType : uint8_t { stWorksheet, stChartsheet, stDialogsheet, stMacrosheet };
// "worksheet", "chart sheet", "dialog sheet", "macro sheet".
const char* SheetTypeName(TSheetType Type);

// A part of a kept sheet: its name in the file it came from, its content type, its bytes, and
// its relationships with their targets as part names of that file ("/xl/charts/chart1.xml").
struct TKeptPart {
    std::string Name, ContentType, Bytes, Rels;
};

// A sheet the book does not read into cells (a chart, dialog or macro sheet): its relationship
// type and the parts it reaches, the sheet's own first, written back as they were.
struct TKeptSheet {
    std::string RelType;
    std::vector<TKeptPart> Parts;
};

class TSheetData {
    TSheetBulk FBulk;   // first: what is cut from it goes before it

public:
    explicit TSheetData(TSheetBook* Book, std::string AName) : Name(std::move(AName)), FBook(Book) {}
    std::string Name;
    TSheetType Type = stWorksheet;
    std::shared_ptr<const TKeptSheet> Kept;   // for any other type
    std::map<int32_t, TSheetSize> ColWidths;
    std::pmr::map<int32_t, TSheetSize> RowHeights{&FBulk};
    std::map<std::pair<int32_t, int32_t>, std::string> Comments;
    std::vector<TSheetPicture> Pictures;
    // The selected area; a picture inserted lands at its first cell.
    TSheetArea Selection;
    // What of the sheet a reader could not take as its file has it (a cell left out, a
    // formula only its stored result stands for), one line each, for the reader's caller.
    std::vector<std::string> Warnings;

    const TSheetCell* Peek(int32_t Row, int32_t Col) const;
    TSheetCell& Cell(int32_t Row, int32_t Col);   // created on first use
    // Room for the row's first Width cells at once, for a reader that knows a row's width
    // before its cells; the cells there stay.
    void ReserveRow(int32_t Row, int32_t Width);
    // Room for Rows rows, for a writer that knows how many it fills.
    void ReserveRows(int32_t Rows);
    size_t RowCount() const { return FRows.size(); }
    // The cells held (with content or style), however far apart they lie.
    size_t CellCount() const;
    size_t SlotCount() const { return FSlots; }   // cells kept in rows, empty ones between included
    const TSheetRowCells& Row(int32_t R) const { return FRows[size_t(R)]; }
    void Clear();
    // The smallest area holding every cell with content, style, comment or merge; false when none.
    bool UsedArea(TSheetArea& Area) const;
    // The merged area that holds the cell; false when it lies in none.
    bool MergeAt(int32_t Row, int32_t Col, TSheetArea& Area) const;
    const std::vector<TSheetArea>& GetMerges() const { return FMerges; }
    void AddMerge(const TSheetArea& Area);   // replaces the merges it overlaps
    // A merge as a file states it, beside any it overlaps.
    void AppendMerge(const TSheetArea& Area);
    TSheetBook* Book() const { return FBook; }

private:
    TSheetBook* FBook;
    std::pmr::vector<TSheetRowCells> FRows{&FBulk};
    std::vector<TSheetArea> FMerges;
    size_t FSlots = 0;
    // Every cell of the smaller merges -> its merge; the larger ones are searched in turn.
    mutable std::unordered_map<uint64_t, uint32_t> FMergeIndex;
    mutable std::vector<uint32_t> FLargeMerges;
    mutable bool FMergeIndexValid = false;
    // Merges by their bottom row, so that AddMerge looks only at those that can overlap the
    // new area; made again when merges were appended since.
    void IndexMergeBottoms();
    std::multimap<int32_t, uint32_t> FMergesByBottom;
    int32_t FTallestMerge = 0;
    size_t FMergeBottomsIndexed = 0;
};

class TSheetBook {
public:
    TSheetBook();
    std::vector<std::unique_ptr<TSheetData>> Sheets;
    // Whether the book carries everything its file held; a book read with parts the model
    // does not keep must not be written back.
    bool CarriesAll = true;
    // The date system of the book's numbers: days counted from 1904 rather than 1900.
    bool Date1904 = false;
    // What the reader of the book's file left behind and why, one sentence each: a sheet
    // that could not be read while the others could.
    std::vector<std::string> Warnings;

    uint32_t AddText(std::string Text);
    // The number of a text equal to Text put in before through InternText, else of Text added:
    // a sheet's many equal values hold their text once.
    uint32_t InternText(std::string_view Text);
    const std::string& Text(uint32_t Index) const { return FTexts[Index]; }
    size_t TextCount() const { return FTexts.size(); }
    uint32_t InternStyle(const TSheetStyle& Style);
    // The style From with one attribute changed by Change; Attr and Value name the change, so
    // a change made before is answered from a table without building the style again.
    template <class F>
    uint32_t ChangedStyle(uint32_t From, uint32_t Attr, uint64_t Value, F&& Change) {
        const TStyleChange key{From, Attr, Value};
        const auto it = FChanges.find(key);
        if (it != FChanges.end()) return it->second;
        TSheetStyle s = FStyles[From];
        Change(s);
        const uint32_t to = InternStyle(s);
        FChanges.emplace(key, to);
        return to;
    }
    // A small number for a text attribute value, the same for equal texts.
    uint32_t ValueKey(const std::string& Text);
    const TSheetStyle& Style(uint32_t Index) const { return FStyles[Index]; }
    size_t StyleCount() const { return FStyles.size(); }

private:
    TSheetBulk FBulk;
    // A deque: a sheet adds a text per cell, and growing never moves the texts held.
    std::pmr::deque<std::string> FTexts{&FBulk};
    // Open addressing over the interned texts' numbers; 0 (the empty text) marks a free slot.
    std::vector<uint32_t> FInterned;
    size_t FInternedCount = 0;
    std::vector<TSheetStyle> FStyles;
    std::unordered_multimap<size_t, uint32_t> FStyleIndex;
    struct TStyleChange {
        uint32_t From, Attr;
        uint64_t Value;
        bool operator==(const TStyleChange&) const = default;
    };
    struct TStyleChangeHash {
        size_t operator()(const TStyleChange& K) const {
            return size_t((uint64_t(K.From) << 8 ^ K.Attr) * 0x9E3779B97F4A7C15ull ^ K.Value * 0xC2B2AE3D27D4EB4Full);
        }
    };
    std::unordered_map<TStyleChange, uint32_t, TStyleChangeHash> FChanges;
    std::unordered_map<std::string, uint32_t> FValueKeys;
};

// A formula as a cell Rows down and Cols right of the one it was written for means it:
// relative references move, the parts after "$" stay; a reference moved off the sheet
// becomes #REF!. Texts in quotes, quoted sheet names and bracketed parts are left alone.
std::string ShiftSheetFormula(std::string_view Formula, int32_t Rows, int32_t Cols);

// Whether Text is one of the error values a spreadsheet file can hold ("#DIV/0!", "#N/A",
// "#SPILL!", ...), in the case spreadsheets write them.
bool IsSheetErrorText(std::string_view Text);

// Column letters of a 0-based column ("A", "AB"); cell labels "B3" and areas "B3:C4".
std::string SheetColumnLetters(int32_t Col);
std::string SheetCellLabel(int32_t Row, int32_t Col);
// Reads "B3" or "B3:C4" (letters in either case, "$" allowed); false when it is neither.
bool ParseSheetArea(std::string_view Text, TSheetArea& Area);

// The .xlsx file: read into a book (ESheetError for a file that is missing, truncated or
// damaged, never a partial book), and a book written to a file, beside it first and then
// renamed, so a failed write leaves the old file as it was.
std::unique_ptr<TSheetBook> ReadXlsxFile(const std::string& FileName);
std::unique_ptr<TSheetBook> ReadXlsxBytes(const void* Data, size_t Size);
void WriteXlsxFile(const TSheetBook& Book, const std::string& FileName);
// An older binary workbook (.xls): its sheets' texts and numbers, a number in its number
// format and no other style; the book does not carry all of its file, so it is never written
// back.
std::unique_ptr<TSheetBook> ReadXlsFile(const std::string& FileName);
std::unique_ptr<TSheetBook> ReadXlsBytes(const void* Data, size_t Size);
// "bmp", "png", "jpeg" or "gif" by a picture's first bytes; empty for anything else.
std::string SheetPictureExtension(const std::string& Bytes);
// The picture's width and height in pixels as a sheet shows it (at 96 dpi: pictures that name
// another resolution answer false, as do damaged ones).
bool SheetPictureSize(const std::string& Bytes, int32_t& Width, int32_t& Height);
// The bytes of a workbook file (ESheetError when it cannot be read).
std::string ReadSheetFileBytes(const std::string& FileName);
// Either kind of workbook file, told by its first bytes.
std::unique_ptr<TSheetBook> ReadWorkbookFile(const std::string& FileName);

constexpr int32_t kSheetMaxRows = 1048576;
constexpr int32_t kSheetMaxCols = 16384;

}  // namespace tarvex
