// The grid's own share of its grid file: the grid block (rows, columns and settings), the
// frames read into its sheet, and the sheet set aside while a file is read. The file itself,
// its body, packing and threads, is exchange/'s (exchange/GridFile.cpp).
#include "GridSheetFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../cells/RecordIO.h"
#include "../cells/RyxConsts.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
#include "GridCellRecords.h"
#include "GridSizing.h"
#include "GridShape.h"
#include "GridStructureSteps.h"
#include "PrintLink.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

constexpr size_t RowRecordSize = 56;

// The running totals of the sheet stay well inside an Integer, margins added.
constexpr Int64 MaxSheetPixels = INT32_MAX / 2;
// A file may describe a sheet larger than its bytes (rows and cells are stored sparsely),
// but not without bound: its rows, slots and columns may take this much memory, or this
// many times the size of the body, whichever is more.
constexpr Int64 SheetFloorBytes = 8 << 20;
constexpr Int64 SheetBytesPerBodyByte = 4096;

Int64 SheetBytes(Int64 Rows, Int64 Cols) {
    return Rows * (Int64(sizeof(TRowInfo)) + 1) + Rows * Cols * Int64(sizeof(void*)) + Cols * 1024;
}

bool SanePixels(Integer V) { return V >= 0 && V <= MaxStoredPixels; }
bool SaneLength(double V) { return std::isfinite(V) && V >= 0 && V < 1e6; }

void WriteFontBlock(TRecordWriter& W, TFont* Font) {
    W.Text(Font->GetName());
    W.I32(Font->GetSize());
    W.U8(Font->GetCharset());
    W.I32(Font->GetColor());
    const TFontStyles s = Font->GetStyle();
    for (TFontStyle f : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) W.Bool(s.Contains(f));
}

}  // namespace

void GridFileMalformed(const char* What) {
    throw EReadError(WideString(GridData) + u" is damaged: " + AnsiToWide(What));
}

TCustomRyxGrid::TSheetFile& TCustomRyxGrid::SheetFile() {
    if (!FSheetFile) FSheetFile = std::make_unique<TSheetFile>(*this);
    return *FSheetFile;
}

// --- Writing ---------------------------------------------------------------------------------

void TCustomRyxGrid::TSheetFile::WriteGridBlock(std::string& Out, bool SaveAllRows) {
    TRecordWriter w(Out);
    w.I32(SaveAllRows ? G.FRows : G.FTitleRows + G.FFooterRows);
    w.I32(G.FCols);
    auto row = [&](Integer R, Integer Index) {
        const TRowInfo& ri = G.FRowHeights[size_t(R)];
        if (G.FUnitType == utPixel && ri.Height == G.FDefaultRowHeight && ri.RowType == 0) return;
        TRowInfo copy = ri;
        copy.DBRecNo = 0;
        Byte bytes[RowRecordSize] = {};
        std::memcpy(bytes, &copy, RowRecordSize);
        bytes[12] = copy.Visible ? 1 : 0;
        std::memset(bytes + 13, 0, 3);
        std::memset(bytes + 36, 0, 4);
        w.I32(Index);
        w.Tag("RowD");
        w.Bytes(bytes, RowRecordSize);
    };
    for (Integer r = 0; r < G.FTitleRows; ++r) row(r, r);
    if (SaveAllRows)
        for (Integer r = G.FTitleRows; r < G.FRows - G.FFooterRows; ++r) row(r, r);
    for (Integer r = G.FRows - G.FFooterRows; r < G.FRows; ++r)
        row(r, SaveAllRows ? r : r - G.FRows + G.FFooterRows + G.FTitleRows);
    for (Integer c = 0; c < G.FCols; ++c) G.Columns(c)->SaveToRecord(Out);
    WriteGridProperties(Out);
}

void TCustomRyxGrid::TSheetFile::WriteGridProperties(std::string& Out) {
    TRecordWriter w(Out);
    w.U8(G.FGridType);
    w.I32(G.GetColor());
    w.Bool(G.GetCtl3D());
    w.I32(G.FFixRowCount);
    w.I32(G.FFixColCount);
    for (Integer m : {G.FLeftMargin, G.FTopMargin, G.FRightMargin, G.FBottomMargin}) w.I32(m);
    w.I32(G.FBackColor);
    w.I32(G.FLineColor);
    w.U8(G.FBorderStyle);
    for (Integer s : {G.FLeftSpace, G.FTopSpace, G.FRightSpace, G.FBottomSpace}) w.I32(s);
    w.I32(G.FShadowColor);
    w.I32(G.FMovingOnRow);
    w.I32(G.FMovingOnCol);
    w.I32(4);
    w.I32(static_cast<int32_t>(G.FOptions.Bits()));
    w.Text(G.GetColumnTitles()->GetText());
    w.U8(G.FColumnTitleAlign);
    WriteFontBlock(w, G.FColumnTitleFont.get());
    w.I32(G.FSort.FSortBeginRow);
    w.I32(G.FSort.FSortEndRow);
    w.Bool(G.GetShowHint());
    WriteFontBlock(w, G.GetFont());
    w.I32(G.FFooterRows);
    w.I32(G.FTitleRows);
    w.I32(G.FSort.FSortCol);
    w.Bool(G.FSort.FSortASC);
    // Reserved, which readers pass over: the separators of the number texts and the form of
    // the date texts (the cell texts are written with them, whatever this process uses), a
    // zero byte.
    w.Text(WideString{FileNumberSeparators.Point, FileNumberSeparators.Group});
    w.Text(WideString(FileDateMarks));
    w.U8(0);
    w.I32(G.FDefaultRowHeight);
    w.I32(G.FDefaultColWidth);
    w.F64(G.FRTFLineSpace);
    w.Bool(G.FShowGroupFooter);
    w.Bool(G.FShowPagesLine);
    w.Bool(G.FAutoShowBlobField);
    w.Blob(TCellRecords::StoredPictureBytes(G.FBackGround.get()));
    w.I32(0);   // reserved
    w.I32(0);
    w.U8(0);
    w.Bool(G.FColumnUserDefined);
    w.Bool(G.FIncludeHiddenData);
    w.Bool(G.GetGrouped());
    w.I32(G.GetGroupHeaderRow());
    w.I32(G.GetGroupFooterRow());
    w.Text(G.FCurrencySymbol);
    w.I32(G.FCurrencyCellWidth);
    w.I32(G.FCurrencyDigits);
    w.I32(G.FDecimalSeparatorColor);
    w.I32(G.FThousandSeparatorColor);
    w.I32(G.FTitleColor);
    w.I32(G.FTitleHeight);
    w.I32(G.FTitleWidth);
    w.I32(G.FCurrencySeparatorColor);
    w.Bool(G.FTileBackGround);
    w.I32(G.FFocusColor);
    w.Bool(G.FLockBackGround);
    w.Bool(G.HorzScrollTracking);
    w.Bool(G.VertScrollTracking);
    w.U8(G.FMoveDirEnter);
    w.I32(G.FTitleLineColor);
    w.U8(G.FUnitType);
    for (double m : {G.FPhyLeftMargin, G.FPhyRightMargin, G.FPhyTopMargin, G.FPhyBottomMargin}) w.F64(m);
}

void TCustomRyxGrid::TSheetFile::WriteBodyHead(std::string& Out, bool SaveAllRows) {
    G.FTitleRows = std::clamp(G.FTitleRows, 0, G.FRows);
    G.FFooterRows = std::clamp(G.FFooterRows, 0, G.FRows);
    if (G.FTitleRows + G.FFooterRows > G.FRows) G.FFooterRows = G.FRows - G.FTitleRows;

    TRecordWriter w(Out);
    w.I32(CurrentGridFileVersion);
    w.Tag("RGRD");
    const size_t lengthAt = w.Size();
    w.I32(0);
    WriteGridBlock(Out, SaveAllRows);
    w.PatchI32(lengthAt, static_cast<int32_t>(Out.size() - lengthAt - 4));
    // The print settings of the bound print component, first of the frames.
    if (G.FPrintControl) {
        TMemoryStream settings;
        G.FPrintControl->SaveToStream(&settings);
        if (settings.GetSize() > 0) {
            w.I32(0);
            w.I32(static_cast<int32_t>(settings.GetSize()));
            w.Bytes(settings.GetMemory(), size_t(settings.GetSize()));
        }
    }
}

// --- Reading ---------------------------------------------------------------------------------

void TCustomRyxGrid::TSheetFile::SettleReadSheet() {
    G.FGridWidth = G.GetColsW(G.FCols - 1) + G.FLeftMargin + G.FRightMargin + G.GetShadowWidth();
    G.FGridHeight = G.GetRowsH(G.FRows - 1) + G.FTopMargin + G.FBottomMargin + G.GetShadowWidth();
    G.FTopOff = G.FTopSpace;
    G.FLeftOff = G.FLeftSpace;
    G.InUpdate = false;
    G.CalMergeCell();
    G.UpdateTitlePanelSize();
    G.UpdateScrollRange();
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    // The objects go to their cells in the layout now complete.
    G.UpdateControlPos();
}

void TCustomRyxGrid::TSheetFile::SettleLoadedSheet() {
    G.FAutoHeightRows->Clear();
    SettleReadSheet();
}

// --- The user's sheet while a file is read ------------------------------------------------------

void TCustomRyxGrid::TSheetFile::SwapSheet(TSheetAside& Other) noexcept {
    std::swap(G.FRows, Other.Rows);
    std::swap(G.FCols, Other.Cols);
    G.FRowHeights.swap(Other.RowHeights);
    G.FColumns.swap(Other.Columns);
    G.FCellList.swap(Other.CellList);
    G.FNameList.swap(Other.NameList);
    G.FColumnNameList.swap(Other.ColumnNameList);
    G.FMergeCells.swap(Other.MergeCells);
    G.FAutoHeightRows.swap(Other.AutoHeightRows);
    G.FFormulas.swap(Other.Formulas);
}

void TCustomRyxGrid::TSheetFile::SetSheetAside(TSheetAside& Kept) {
    // Everything is made before anything moves: a failure here leaves the grid as it is.
    WriteGridProperties(Kept.Settings);
    Kept.Columns = std::make_unique<TOwnedList<TRyxColumn>>();
    Kept.CellList = std::make_unique<TCellList>();
    Kept.NameList = std::make_unique<TNameList>(100, HashKey, nullptr);
    Kept.ColumnNameList = std::make_unique<TNameList>(100, HashKey, nullptr);
    Kept.MergeCells = std::make_unique<TMergeList>();
    Kept.AutoHeightRows = std::make_unique<TObjList>();
    Kept.Formulas = NewFormulaEngine(&G);
    Kept.Row = G.FRow;
    Kept.Col = G.FCol;
    Kept.SaveIndex = G.FSaveIndex;
    Kept.FocusIndex = G.FFocusIndex;
    Kept.SelBegin = G.FMultiSelBegin;
    Kept.SelEnd = G.FMultiSelEnd;
    Kept.HorzPosition = G.Position(sbHorizontal);
    Kept.VertPosition = G.Position(sbVertical);
    SwapSheet(Kept);
}

// A cell leaves the formula lists and the merges of its grid by position: the cells of a
// sheet set aside are freed while that sheet's own lists are the grid's.
void TCustomRyxGrid::TSheetFile::FreeSheetAside(TSheetAside& Kept) {
    SwapSheet(Kept);
    struct TSwapBack {
        TSheetFile* File;
        TSheetAside& Kept;
        ~TSwapBack() { File->SwapSheet(Kept); }
    } back{this, Kept};
    // A cell both sheets hold at its place is the one the grid keeps.
    if (Kept.SharesCells) {
        const Integer n = std::min(G.FCellList->GetCount(), Kept.CellList->GetCount());
        for (Integer i = 0; i < n; ++i)
            if (TCellInfo* c = G.FCellList->Get(i); c && c == Kept.CellList->Get(i)) G.FCellList->Put(i, nullptr);
    }
    TShape::ClearItem(G);
    TShape::ClearColumnObj(G);
}

// The settings, the focus, the selection and the view of a sheet taken back, as they were
// when it was set aside.
void TCustomRyxGrid::TSheetFile::RestoreSheetAside(TSheetAside& Kept) {
    // The settings as a file of this version gives them, every row keeping its height.
    G.FCustomRows.assign(size_t(G.FRows), 1);
    G.FBackGround->SetGraphic(nullptr);
    TRecordReader r(Kept.Settings.data(), Kept.Settings.size());
    ReadGridProperties(r, CurrentGridFileVersion, nullptr);
    G.FCustomRows.clear();
    G.FRow = Kept.Row;
    G.FCol = Kept.Col;
    G.FSaveIndex = Kept.SaveIndex;
    G.FFocusIndex = Kept.FocusIndex;
    G.FMultiSelBegin = Kept.SelBegin;
    G.FMultiSelEnd = Kept.SelEnd;
    G.CalTotalWH(0, 0);
    SettleReadSheet();
    G.SetPosition(Kept.HorzPosition, sbHorizontal);
    G.SetPosition(Kept.VertPosition, sbVertical);
    G.CalViewRegion();
}

// --- The grid block -------------------------------------------------------------------------------

// Rows, columns and the cell list of the new shape, once the shape is known to fit.
void TCustomRyxGrid::TSheetFile::ResetShape(Integer Rows, Integer Cols, size_t BodySize) {
    if (Rows < 0 || Cols < 0) GridFileMalformed("negative row or column count");
    if (SheetBytes(Rows, Cols) > std::max<Int64>(SheetFloorBytes, SheetBytesPerBodyByte * Int64(BodySize)))
        GridFileMalformed("sheet far larger than its data");
    TStructureSteps(G).CheckSheetSize(Rows, Cols);
    G.Clear();
    TShape::InternalSetRows(G, Rows);
    TShape::InternalSetCols(G, Cols);
    G.FCustomRows.assign(size_t(Rows), 0);
    TShape::ClearItem(G);
    G.FCellList->SetCount(Rows * Cols);
}

// Heights and widths as a file gives them must add up to a sheet the grid can measure.
void TCustomRyxGrid::TSheetFile::CheckSheetTotals() {
    Int64 h = 0, w = 0;
    for (const TRowInfo& ri : G.FRowHeights) h += ri.Height;
    for (Integer c = 0; c < G.FCols; ++c) w += G.Columns(c)->GetWidth();
    if (h > MaxSheetPixels || w > MaxSheetPixels) GridFileMalformed("sheet too large to measure");
    G.CalTotalWH(0, 0);
}

// The 16-byte records of older files, one per row and then one per column: a size (Height
// or Width), a running total that is computed again, the kept size and visibility.
void TCustomRyxGrid::TSheetFile::ReadSizeRecords(TRecordReader& R, bool MarkRows) {
    auto read = [&R](Integer& Size, Integer& Clone, bool& Visible) {
        Integer total;
        R.I32(Size);
        R.I32(total);
        R.I32(Clone);
        R.Bool(Visible);
        R.Skip(3);
    };
    // The callers have checked that every record is there.
    Integer size = 0, clone = 0;
    bool visible = true;
    for (Integer i = 0; i < G.FRows; ++i) {
        read(size, clone, visible);
        if (MarkRows) G.FCustomRows[size_t(i)] = 1;
        TRowInfo& ri = G.FRowHeights[size_t(i)];
        ri.Height = SanePixels(size) ? size : G.FDefaultRowHeight;
        ri.CloneHeight = SanePixels(clone) ? clone : ri.Height;
        ri.Visible = visible;
    }
    for (Integer i = 0; i < G.FCols; ++i) {
        read(size, clone, visible);
        TRyxColumn* c = G.Columns(i);
        c->FWidth = SanePixels(size) ? size : G.FDefaultColWidth;
        c->CloneWidth = SanePixels(clone) ? clone : c->FWidth;
        c->FVisible = visible;
    }
}

void TCustomRyxGrid::TSheetFile::ReadGridBlock(TRecordReader& r, Integer Version, TTextMarks& Marks,
                                               size_t BodySize) {
    Integer rows, cols;
    if (!r.I32(rows) || !r.I32(cols)) GridFileMalformed("no row and column counts");
    // Every column has a record of at least its length.
    if (cols < 0 || Int64(cols) * (Version == 4 ? 16 : 4) > Int64(r.Left())) GridFileMalformed("columns past the data");
    ResetShape(rows, cols, BodySize);

    if (Version == 4) {
        if (Int64(rows) * 16 + Int64(cols) * 16 > Int64(r.Left())) GridFileMalformed("rows past the data");
        ReadSizeRecords(r, true);
    } else {
        const size_t size = Version == 5 ? 16 : Version <= 11 ? 36 : RowRecordSize;
        for (;;) {
            const size_t at = r.Position();
            Integer index;
            char tag[4];
            if (!r.I32(index) || !r.Tag(tag) || !r.IsTag(tag, "RowD")) {
                r.SetPosition(at);
                break;
            }
            if (r.Left() < size) GridFileMalformed("row record past the data");
            const Byte* p = r.Here();
            r.Skip(size);
            // A row outside the sheet is passed over.
            if (index < 0 || index >= rows) continue;
            auto i32 = [p](size_t At) {
                int32_t v;
                std::memcpy(&v, p + At, 4);
                return v;
            };
            // Checked before it is taken: the sheet a failed load leaves must stay measurable.
            if (!SanePixels(i32(0)) || !SanePixels(i32(8))) GridFileMalformed("row height out of range");
            G.FCustomRows[size_t(index)] = 1;
            TRowInfo& ri = G.FRowHeights[size_t(index)];
            ri.Height = i32(0);
            ri.CloneHeight = i32(8);
            ri.Visible = p[12] != 0;
            if (size >= 36) {
                ri.DBRecNo = i32(16);
                ri.RowType = i32(20);
                ri.GroupedCol = i32(24);
                ri.State = i32(28);
                ri.Reserved = i32(32);
            }
            if (size == RowRecordSize) {
                std::memcpy(&ri.PhyHeight, p + 40, 8);
                std::memcpy(&ri.PhyCloneHeight, p + 48, 8);
            }
            if (size != RowRecordSize || !SaneLength(ri.PhyHeight)) ri.PhyHeight = ri.Height;
            if (size != RowRecordSize || !SaneLength(ri.PhyCloneHeight)) ri.PhyCloneHeight = ri.CloneHeight;
        }
    }

    if (Version != 4)
        for (Integer i = 0; i < cols; ++i) r.Skip(G.Columns(i)->LoadFromRecord(r.Here(), r.Left()));
    CheckSheetTotals();
    ReadGridProperties(r, Version, &Marks);
    if (Version == 4)
        for (Integer i = 0; i < cols; ++i) G.Columns(i)->SetDefault();
}

// The settings after the columns, in their order. A file of an older version ends
// earlier: what it lacks keeps the grid's value, with the exceptions noted below.
void TCustomRyxGrid::TSheetFile::ReadGridProperties(TRecordReader& r, Integer Version, TTextMarks* Marks) {
    Integer i;
    Byte b;
    bool f;
    double d;
    WideString t;
    // Runs the steps of the font block that are present; false when it ends early.
    auto fontBlock = [&](TFont* Font, bool Rename) {
        if (!r.Text(t, Version)) return false;
        if (!t.empty()) Font->SetName(t);
        if (Rename && Font->GetName() == u"MS Sans Serif") Font->SetName(u"Arial");
        if (!r.I32(i)) return false;
        if (StoredFontSize(i)) Font->SetSize(i);
        if (!r.U8(b)) return false;
        Font->SetCharset(b);
        if (!r.I32(i)) return false;
        Font->SetColor(i);
        for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
            if (!r.Bool(f)) return false;
            Font->SetStyle(f ? Font->GetStyle() + TFontStyles{s} : Font->GetStyle() - TFontStyles{s});
        }
        return true;
    };
    auto pixels = [&](void (TCustomRyxGrid::*Set)(Integer)) {
        if (!r.I32(i)) return false;
        if (SanePixels(i)) (G.*Set)(i);
        return true;
    };

    bool haveSymbol = false, haveUserDefined = false;
    // The reading in table order; every return leaves the properties after it as they were.
    [&] {
        if (!r.U8(b)) return;
        if (b <= gtGrid) G.SetGridType(static_cast<TGridType>(b));
        if (!r.I32(i)) return;
        G.SetColor(i);
        if (!r.Bool(f)) return;
        G.SetCtl3D(f);
        if (!r.I32(i)) return;
        G.SetFixRowCount(std::min(i, G.FRows));
        if (!r.I32(i)) return;
        G.SetFixColCount(std::min(i, G.FCols));
        if (!pixels(&TCustomRyxGrid::SetLeftMargin) || !pixels(&TCustomRyxGrid::SetTopMargin) ||
            !pixels(&TCustomRyxGrid::SetRightMargin) || !pixels(&TCustomRyxGrid::SetBottomMargin))
            return;
        if (!r.I32(i)) return;
        G.SetBackColor(i);
        if (!r.I32(i)) return;
        G.SetLineColor(i);
        if (!r.U8(b)) return;
        if (b <= bsSizeToolWin) G.SetBorderStyle(static_cast<TFormBorderStyle>(b));
        if (!pixels(&TCustomRyxGrid::SetLeftSpace) || !pixels(&TCustomRyxGrid::SetTopSpace) ||
            !pixels(&TCustomRyxGrid::SetRightSpace) || !pixels(&TCustomRyxGrid::SetBottomSpace))
            return;
        if (!r.I32(i)) return;
        G.SetShadowColor(i);
        if (!r.I32(i)) return;
        G.SetMovingOnRow(i);
        if (!r.I32(i)) return;
        G.SetMovingOnCol(i);
        // Options: a word of bits, two bytes before version 7; later versions add options
        // that did not exist when the file was written.
        uint32_t bits = 0;
        if (Version >= 7) {
            Integer n;
            if (!r.I32(n)) return;
            const size_t take = size_t(std::clamp(n, 0, 4));
            if (r.Left() < take) return;
            std::memcpy(&bits, r.Here(), take);
            r.Skip(take);
            if (n > 4 && !r.Skip(size_t(n) - 4)) return;
        } else {
            if (r.Left() < 2) return;
            bits = uint32_t(r.Here()[0]) | uint32_t(r.Here()[1]) << 8;
            r.Skip(2);
        }
        TRyxGridOptions options = TRyxGridOptions::FromBits(bits);
        G.SetOptions(options);
        if (Version < 8) G.SetOptions(options.Include(agoAutoCalFormula));
        if (Version < 10) G.SetOptions(options.Include(agoAutoSelectRow).Include(agoAutoSelectCol));
        if (Version < 11) G.SetOptions(options.Include(agoShowHintSymbol));
        if (Version < 12) G.SetOptions(options.Include(agoShowSizeInfo));
        if (Version < 13) G.SetOptions(options.Include(agoAutoNextRowCol));

        if (!r.Text(t, Version)) return;
        G.FColumnTitles->Clear();
        G.FColumnTitles->SetText(t);
        if (!r.U8(b)) return;
        if (b <= taCenter) G.SetColumnTitleAlign(static_cast<TAlignment>(b));
        if (!fontBlock(G.FColumnTitleFont.get(), false)) return;
        if (Version == 4) {
            for (Integer c = 0; c < G.FCols; ++c) {
                TRyxColumnTitle* title = G.Columns(c)->GetTitle();
                title->GetFont()->Assign(G.FColumnTitleFont.get());
                title->SetCaption(c < G.FColumnTitles->GetCount() ? G.FColumnTitles->Get(c) : WideString());
                title->SetAlignment(G.FColumnTitleAlign);
            }
            if (G.FColumnTitles->GetCount() > 0) G.SetGridType(gtGrid);
        }
        if (!r.I32(G.FSort.FSortBeginRow) || !r.I32(G.FSort.FSortEndRow) || !r.Bool(f)) return;
        G.SetShowHint(f);
        if (!fontBlock(G.GetFont(), true)) return;
        if (!r.I32(i)) return;
        G.SetFooterRows(i);
        if (!r.I32(i)) return;
        G.SetTitleRows(i);
        if (!r.I32(G.FSort.FSortCol) || !r.Bool(G.FSort.FSortASC)) return;

        // Reserved: two texts and a byte; missing, the reading goes on at DefaultRowHeight.
        // The texts say the separators of the number texts and the form of the date texts, in
        // files that say them.
        if (r.Left() >= 4) {
            if (!r.Text(t, Version)) return;
            if (Marks) Marks->Numbers = t;
            if (!r.Text(t, Version)) return;
            if (Marks) Marks->Dates = t;
            if (!r.U8(b)) return;
        }
        const bool haveDefault = r.I32(i);
        if (haveDefault && i <= MaxStoredPixels) {
            // The rows at the old default take the new one unless that makes the sheet too tall.
            Int64 total = 0;
            for (size_t k = 0; k < G.FRowHeights.size(); ++k)
                total +=
                    !G.FCustomRows[k] && G.FRowHeights[k].Height == G.FDefaultRowHeight ? i : G.FRowHeights[k].Height;
            if (total <= MaxSheetPixels) G.SetDefaultRowHeight(i);
        }
        G.FCustomRows.clear();
        if (!haveDefault) return;
        if (!r.I32(i)) return;
        if (SanePixels(i)) G.FDefaultColWidth = i;

        // Without a line space, the reading goes on at the second reserved group.
        if (r.F64(d)) {
            if (std::isfinite(d) && std::fabs(d) < 1e6) G.SetRTFLineSpace(d);
            if (!r.Bool(G.FShowGroupFooter) || !r.Bool(G.FShowPagesLine) || !r.Bool(G.FAutoShowBlobField)) return;
            Integer n;
            if (!r.I32(n)) return;
            if (n < 0 || size_t(n) > r.Left()) GridFileMalformed("background picture past the data");
            if (n > 0) TCellRecords::LoadStoredPicture(G.FBackGround.get(), r.Here(), size_t(n));
            r.Skip(size_t(n));
        }
        if (r.Left() >= 4) {
            if (!r.Text(t, Version) || !r.Text(t, Version) || !r.U8(b)) return;
        }
        if (!r.Bool(G.FColumnUserDefined)) return;
        haveUserDefined = true;
        if (!r.Bool(G.FIncludeHiddenData)) return;
        bool grouped = G.GetGrouped();
        Integer groupHeader = G.GetGroupHeaderRow(), groupFooter = G.GetGroupFooterRow();
        const bool groupRead = r.Bool(grouped) && r.I32(groupHeader) && r.I32(groupFooter);
        G.FOutline.Restore(grouped, groupHeader, groupFooter);
        if (!groupRead) return;
        if (!r.Text(t, Version)) return;
        G.FCurrencySymbol = t;
        haveSymbol = true;
        if (!r.I32(i)) return;
        if (SanePixels(i)) G.FCurrencyCellWidth = i;
        if (!r.I32(i)) return;
        if (i >= 0 && i <= 20) G.FCurrencyDigits = i;
        if (!r.I32(G.FDecimalSeparatorColor) || !r.I32(G.FThousandSeparatorColor) || !r.I32(G.FTitleColor)) return;
        if (!r.I32(i)) return;
        if (SanePixels(i)) G.FTitleHeight = i;
        if (!r.I32(i)) return;
        if (SanePixels(i)) G.FTitleWidth = i;
        TSizing::ChangeTitleWH(G);
        if (!r.I32(G.FCurrencySeparatorColor) || !r.Bool(G.FTileBackGround) || !r.I32(i)) return;
        // The old default focus colour became the system's highlight colour.
        G.SetFocusColor(Version <= 13 && i == 0xCAB2A9 ? TColor(clHighlight) : TColor(i));
        if (!r.Bool(G.FLockBackGround) || !r.Bool(G.HorzScrollTracking) || !r.Bool(G.VertScrollTracking) || !r.U8(b))
            return;
        if (b <= mdBottom) G.FMoveDirEnter = static_cast<TMoveDirectory>(b);
        if (!r.I32(G.FTitleLineColor) || !r.U8(b)) return;
        if (b <= utInch) G.FUnitType = static_cast<TUnitType>(b);
        for (double* m : {&G.FPhyLeftMargin, &G.FPhyRightMargin, &G.FPhyTopMargin, &G.FPhyBottomMargin}) {
            if (!r.F64(d)) return;
            if (SaneLength(d)) *m = d;
        }
    }();
    G.FCustomRows.clear();
    // Files older than this setting count their columns as the user's own.
    if (!haveUserDefined) G.FColumnUserDefined = true;
    if (!haveSymbol) return;

    // The physical sizes decide in a grid not measured in pixels. Older files hold pixel
    // sizes only, which become sizes in the grid's unit.
    const bool pixelsOnly = Version <= 11;
    if (pixelsOnly) {
        G.FPhyLeftMargin = G.PixelToPhyWidth(G.FLeftMargin);
        G.FPhyRightMargin = G.PixelToPhyWidth(G.FRightMargin);
        G.FPhyTopMargin = G.PixelToPhyHeight(G.FTopMargin);
        G.FPhyBottomMargin = G.PixelToPhyHeight(G.FBottomMargin);
        for (TRowInfo& ri : G.FRowHeights) {
            ri.PhyHeight = G.PixelToPhyHeight(ri.Height);
            ri.PhyCloneHeight = G.PixelToPhyHeight(ri.CloneHeight);
        }
    }
    if (G.FUnitType != utPixel) {
        G.SetPhyLeftMargin(G.FPhyLeftMargin);
        G.SetPhyTopMargin(G.FPhyTopMargin);
        G.SetPhyRightMargin(G.FPhyRightMargin);
        G.SetPhyBottomMargin(G.FPhyBottomMargin);
        for (Integer c = 0; c < G.FCols; ++c) {
            TRyxColumn* col = G.Columns(c);
            col->SetPhyWidth(pixelsOnly ? G.PixelToPhyWidth(col->GetWidth()) : col->GetPhyWidth());
            // A hidden column's record keeps the width to show it at in pixels only.
            if (!col->FVisible) col->FPhyCloneWidth = G.PixelToPhyWidth(col->CloneWidth);
        }
        CheckSheetTotals();
    }
    G.BackGroundChange(G.FBackGround.get());
}

// --- Frames ---------------------------------------------------------------------------------------

void** TCustomRyxGrid::TSheetFile::CellSlots() { return G.FCellList->GetList(); }

bool TCustomRyxGrid::TSheetFile::SlotVacant(Integer Index) const { return G.FCellList->Vacant(Index); }

void TCustomRyxGrid::TSheetFile::PutMadeCell(Integer Index, TCellInfo* Cell) { G.FCellList->Put(Index, Cell); }

bool TCustomRyxGrid::TSheetFile::BorrowCell(Integer Index, TCellInfo* Cell, TCustomRyxGrid& Lender) {
    if (&Lender == &G || G.FCols != Lender.FCols || G.FRows != Lender.FRows || !Lender.FCellList) return false;
    return G.FCellList->Borrow(Index, Cell, *Lender.FCellList, &G, G.FCols);
}

bool TCustomRyxGrid::TSheetFile::BorrowsCells() const { return G.FCellList && G.FCellList->Borrows(); }

TCellInfo* TCustomRyxGrid::TSheetFile::LentCell(Integer Index) const { return G.FCellList->PeekLent(Index); }

void TCustomRyxGrid::TSheetFile::ForgetLentCell(Integer Index) { G.FCellList->ForgetLent(Index); }

TCellInfo* TCustomRyxGrid::TSheetFile::WrittenCellThatMayGo(Integer Index) const {
    TCellInfo* c = G.FCellList->Get(Index);
    // A merged area's cells point to its first one, an open editor to its cell, the formula
    // engine to the cells of formulas.
    if (!c || !c->IsBare() || G.GetEditorMode() || G.GetMergeCount() > 0 || !c->GetNeedDraw()) return nullptr;
    const TCellInfo::TStoredText t = c->PeekStoredText();
    if (t.Shared || (t.Text && IsFormulaText(*t.Text))) return nullptr;
    return c;
}

bool TCustomRyxGrid::TSheetFile::LetWrittenCellGo(Integer Index) {
    if (!WrittenCellThatMayGo(Index)) return false;
    TStructureSteps(G).FreeSlot(Index);
    return true;
}

std::unique_ptr<TCellInfo> TCustomRyxGrid::TSheetFile::TakeWrittenCell(Integer Index) {
    std::unique_ptr<TCellInfo> c(WrittenCellThatMayGo(Index));
    if (c) G.FCellList->Put(Index, nullptr);
    return c;
}

void TCustomRyxGrid::TSheetFile::ReadFrame(Integer Index, const Byte* P, Integer Length, Integer Count, Integer Version,
                               TLaterFrames& Later) {
    if (Length < 4) return;
    if (std::memcmp(P, "Cell", 4) == 0 || std::memcmp(P, "Cel_", 4) == 0) {
        // A frame for a position outside the sheet is passed over.
        if (Index < 0 || Index >= Count || G.FCols <= 0) return;
        TCellInfo* cell = G.Cells(Index / G.FCols, Index % G.FCols);
        cell->LoadFromRecord(P, size_t(Length), false, TCellInfo::rkGridFile);
        if (Version < 6 && cell->PeekFont() && cell->ShownFont()->GetName() == u"MS Sans Serif")
            cell->GetFont()->SetName(u"Arial");
    } else if (std::memcmp(P, NumberFormatTag.data(), 4) == 0) {
        if (Index < 0 || Index >= Count || G.FCols <= 0) return;
        TRecordReader r(P + 4, size_t(Length) - 4);
        WideString code;
        if (ReadNumberFormatCode(r, Version, code)) G.Cells(Index / G.FCols, Index % G.FCols)->SetNumberFormat(code);
    } else if (std::memcmp(P, "OleD", 4) == 0 || std::memcmp(P, "ChtD", 4) == 0 ||
               (std::memcmp(P, "PrnD", 4) == 0 && G.FPrintControl)) {
        Later.Payloads.emplace_back(reinterpret_cast<const char*>(P), size_t(Length));
    }
    // Other tags are not ours.
}

}  // namespace tarvex
