// The grid's own share of its grid file: the grid block (rows, columns and settings), the
// frames read into its sheet, and the sheet set aside while a file is read. The file itself,
// its body, packing and threads, is exchange/'s (exchange/GridFile.cpp).
#include "GridSheetFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../cells/RecordIO.h"
#include "../cells/RyxConsts.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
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

// --- Writing ---------------------------------------------------------------------------------

void TCustomRyxGrid::WriteGridBlock(std::string& Out, bool SaveAllRows) {
    TRecordWriter w(Out);
    w.I32(SaveAllRows ? FRows : FTitleRows + FFooterRows);
    w.I32(FCols);
    auto row = [&](Integer R, Integer Index) {
        const TRowInfo& ri = FRowHeights[size_t(R)];
        if (FUnitType == utPixel && ri.Height == FDefaultRowHeight && ri.RowType == 0) return;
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
    for (Integer r = 0; r < FTitleRows; ++r) row(r, r);
    if (SaveAllRows)
        for (Integer r = FTitleRows; r < FRows - FFooterRows; ++r) row(r, r);
    for (Integer r = FRows - FFooterRows; r < FRows; ++r) row(r, SaveAllRows ? r : r - FRows + FFooterRows + FTitleRows);
    for (Integer c = 0; c < FCols; ++c) Columns(c)->SaveToRecord(Out);
    WriteGridProperties(Out);
}

void TCustomRyxGrid::WriteGridProperties(std::string& Out) {
    TRecordWriter w(Out);
    w.U8(FGridType);
    w.I32(GetColor());
    w.Bool(GetCtl3D());
    w.I32(FFixRowCount);
    w.I32(FFixColCount);
    for (Integer m : {FLeftMargin, FTopMargin, FRightMargin, FBottomMargin}) w.I32(m);
    w.I32(FBackColor);
    w.I32(FLineColor);
    w.U8(FBorderStyle);
    for (Integer s : {FLeftSpace, FTopSpace, FRightSpace, FBottomSpace}) w.I32(s);
    w.I32(FShadowColor);
    w.I32(FMovingOnRow);
    w.I32(FMovingOnCol);
    w.I32(4);
    w.I32(static_cast<int32_t>(FOptions.Bits()));
    w.Text(GetColumnTitles()->GetText());
    w.U8(FColumnTitleAlign);
    WriteFontBlock(w, FColumnTitleFont.get());
    w.I32(FSort.FSortBeginRow);
    w.I32(FSort.FSortEndRow);
    w.Bool(GetShowHint());
    WriteFontBlock(w, GetFont());
    w.I32(FFooterRows);
    w.I32(FTitleRows);
    w.I32(FSort.FSortCol);
    w.Bool(FSort.FSortASC);
    // Reserved, which readers pass over: the separators of the number texts (the cell
    // texts are written with them, whatever this process uses), an empty text, a zero byte.
    w.Text(WideString{FileNumberSeparators.Point, FileNumberSeparators.Group});
    w.I32(0);
    w.U8(0);
    w.I32(FDefaultRowHeight);
    w.I32(FDefaultColWidth);
    w.F64(FRTFLineSpace);
    w.Bool(FShowGroupFooter);
    w.Bool(FShowPagesLine);
    w.Bool(FAutoShowBlobField);
    w.Blob(StoredPictureBytes(FBackGround.get()));
    w.I32(0);   // reserved
    w.I32(0);
    w.U8(0);
    w.Bool(FColumnUserDefined);
    w.Bool(FIncludeHiddenData);
    w.Bool(GetGrouped());
    w.I32(GetGroupHeaderRow());
    w.I32(GetGroupFooterRow());
    w.Text(FCurrencySymbol);
    w.I32(FCurrencyCellWidth);
    w.I32(FCurrencyDigits);
    w.I32(FDecimalSeparatorColor);
    w.I32(FThousandSeparatorColor);
    w.I32(FTitleColor);
    w.I32(FTitleHeight);
    w.I32(FTitleWidth);
    w.I32(FCurrencySeparatorColor);
    w.Bool(FTileBackGround);
    w.I32(FFocusColor);
    w.Bool(FLockBackGround);
    w.Bool(HorzScrollTracking);
    w.Bool(VertScrollTracking);
    w.U8(FMoveDirEnter);
    w.I32(FTitleLineColor);
    w.U8(FUnitType);
    for (double m : {FPhyLeftMargin, FPhyRightMargin, FPhyTopMargin, FPhyBottomMargin}) w.F64(m);
}

void TCustomRyxGrid::WriteBodyHead(std::string& Out, bool SaveAllRows) {
    FTitleRows = std::clamp(FTitleRows, 0, FRows);
    FFooterRows = std::clamp(FFooterRows, 0, FRows);
    if (FTitleRows + FFooterRows > FRows) FFooterRows = FRows - FTitleRows;

    TRecordWriter w(Out);
    w.I32(CurrentGridFileVersion);
    w.Tag("RGRD");
    const size_t lengthAt = w.Size();
    w.I32(0);
    WriteGridBlock(Out, SaveAllRows);
    w.PatchI32(lengthAt, static_cast<int32_t>(Out.size() - lengthAt - 4));
    // The print settings of the bound print component, first of the frames.
    if (FPrintControl) {
        TMemoryStream settings;
        FPrintControl->SaveToStream(&settings);
        if (settings.GetSize() > 0) {
            w.I32(0);
            w.I32(static_cast<int32_t>(settings.GetSize()));
            w.Bytes(settings.GetMemory(), size_t(settings.GetSize()));
        }
    }
}

// --- Reading ---------------------------------------------------------------------------------

void TCustomRyxGrid::SettleReadSheet() {
    FGridWidth = GetColsW(FCols - 1) + FLeftMargin + FRightMargin + GetShadowWidth();
    FGridHeight = GetRowsH(FRows - 1) + FTopMargin + FBottomMargin + GetShadowWidth();
    FTopOff = FTopSpace;
    FLeftOff = FLeftSpace;
    InUpdate = false;
    CalMergeCell();
    UpdateTitlePanelSize();
    UpdateScrollRange();
    CalViewRegion();
    if (FShowPagesLine) GetPages();
    // The objects go to their cells in the layout now complete.
    UpdateControlPos();
}

void TCustomRyxGrid::SettleLoadedSheet() {
    FAutoHeightRows->Clear();
    SettleReadSheet();
}

void TCustomRyxGrid::ScrollToOrigin() {
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftOff = FLeftSpace;
    FTopOff = FTopSpace;
}

// --- The user's sheet while a file is read ------------------------------------------------------

void TCustomRyxGrid::SwapSheet(TSheetAside& Other) noexcept {
    std::swap(FRows, Other.Rows);
    std::swap(FCols, Other.Cols);
    FRowHeights.swap(Other.RowHeights);
    FColumns.swap(Other.Columns);
    FCellList.swap(Other.CellList);
    FNameList.swap(Other.NameList);
    FColumnNameList.swap(Other.ColumnNameList);
    FMergeCells.swap(Other.MergeCells);
    FAutoHeightRows.swap(Other.AutoHeightRows);
    FFormulas.swap(Other.Formulas);
}

void TCustomRyxGrid::SetSheetAside(TSheetAside& Kept) {
    // Everything is made before anything moves: a failure here leaves the grid as it is.
    WriteGridProperties(Kept.Settings);
    Kept.Columns = std::make_unique<TOwnedList<TRyxColumn>>();
    Kept.CellList = std::make_unique<TCellList>();
    Kept.NameList = std::make_unique<TNameList>(100, HashKey, nullptr);
    Kept.ColumnNameList = std::make_unique<TNameList>(100, HashKey, nullptr);
    Kept.MergeCells = std::make_unique<TRefList<TCellInfo>>();
    Kept.AutoHeightRows = std::make_unique<TObjList>();
    Kept.Formulas = NewFormulaEngine(this);
    Kept.Row = FRow;
    Kept.Col = FCol;
    Kept.SaveIndex = FSaveIndex;
    Kept.FocusIndex = FFocusIndex;
    Kept.SelBegin = FMultiSelBegin;
    Kept.SelEnd = FMultiSelEnd;
    Kept.HorzPosition = Position(sbHorizontal);
    Kept.VertPosition = Position(sbVertical);
    SwapSheet(Kept);
}

// A cell leaves the formula lists and the merges of its grid by position: the cells of a
// sheet set aside are freed while that sheet's own lists are the grid's.
void TCustomRyxGrid::FreeSheetAside(TSheetAside& Kept) {
    SwapSheet(Kept);
    struct TSwapBack {
        TCustomRyxGrid* Grid;
        TSheetAside& Kept;
        ~TSwapBack() { Grid->SwapSheet(Kept); }
    } back{this, Kept};
    ClearItem();
    ClearColumnObj();
}

// The settings, the focus, the selection and the view of a sheet taken back, as they were
// when it was set aside.
void TCustomRyxGrid::RestoreSheetAside(TSheetAside& Kept) {
    // The settings as a file of this version gives them, every row keeping its height.
    FCustomRows.assign(size_t(FRows), 1);
    FBackGround->SetGraphic(nullptr);
    TRecordReader r(Kept.Settings.data(), Kept.Settings.size());
    ReadGridProperties(r, CurrentGridFileVersion, nullptr);
    FCustomRows.clear();
    FRow = Kept.Row;
    FCol = Kept.Col;
    FSaveIndex = Kept.SaveIndex;
    FFocusIndex = Kept.FocusIndex;
    FMultiSelBegin = Kept.SelBegin;
    FMultiSelEnd = Kept.SelEnd;
    CalTotalWH(0, 0);
    SettleReadSheet();
    SetPosition(Kept.HorzPosition, sbHorizontal);
    SetPosition(Kept.VertPosition, sbVertical);
    CalViewRegion();
}

// --- The grid block -------------------------------------------------------------------------------

// Rows, columns and the cell list of the new shape, once the shape is known to fit.
void TCustomRyxGrid::ResetShape(Integer Rows, Integer Cols, size_t BodySize) {
    if (Rows < 0 || Cols < 0) GridFileMalformed("negative row or column count");
    if (SheetBytes(Rows, Cols) > std::max<Int64>(SheetFloorBytes, SheetBytesPerBodyByte * Int64(BodySize)))
        GridFileMalformed("sheet far larger than its data");
    CheckSheetSize(Rows, Cols);
    Clear();
    InternalSetRows(Rows);
    InternalSetCols(Cols);
    FCustomRows.assign(size_t(Rows), 0);
    ClearItem();
    FCellList->SetCount(Rows * Cols);
}

// Heights and widths as a file gives them must add up to a sheet the grid can measure.
void TCustomRyxGrid::CheckSheetTotals() {
    Int64 h = 0, w = 0;
    for (const TRowInfo& ri : FRowHeights) h += ri.Height;
    for (Integer c = 0; c < FCols; ++c) w += Columns(c)->GetWidth();
    if (h > MaxSheetPixels || w > MaxSheetPixels) GridFileMalformed("sheet too large to measure");
    CalTotalWH(0, 0);
}

// The 16-byte records of older files, one per row and then one per column: a size (Height
// or Width), a running total that is computed again, the kept size and visibility.
void TCustomRyxGrid::ReadSizeRecords(TRecordReader& R, bool MarkRows) {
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
    for (Integer i = 0; i < FRows; ++i) {
        read(size, clone, visible);
        if (MarkRows) FCustomRows[size_t(i)] = 1;
        TRowInfo& ri = FRowHeights[size_t(i)];
        ri.Height = SanePixels(size) ? size : FDefaultRowHeight;
        ri.CloneHeight = SanePixels(clone) ? clone : ri.Height;
        ri.Visible = visible;
    }
    for (Integer i = 0; i < FCols; ++i) {
        read(size, clone, visible);
        TRyxColumn* c = Columns(i);
        c->FWidth = SanePixels(size) ? size : FDefaultColWidth;
        c->CloneWidth = SanePixels(clone) ? clone : c->FWidth;
        c->FVisible = visible;
    }
}

void TCustomRyxGrid::ReadGridBlock(TRecordReader& r, Integer Version, WideString& NumberMarks, size_t BodySize) {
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
            FCustomRows[size_t(index)] = 1;
            TRowInfo& ri = FRowHeights[size_t(index)];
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
        for (Integer i = 0; i < cols; ++i) r.Skip(Columns(i)->LoadFromRecord(r.Here(), r.Left()));
    CheckSheetTotals();
    ReadGridProperties(r, Version, &NumberMarks);
    if (Version == 4)
        for (Integer i = 0; i < cols; ++i) Columns(i)->SetDefault();
}

// The settings after the columns, in their order. A file of an older version ends
// earlier: what it lacks keeps the grid's value, with the exceptions noted below.
void TCustomRyxGrid::ReadGridProperties(TRecordReader& r, Integer Version, WideString* NumberMarks) {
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
        if (SanePixels(i)) (this->*Set)(i);
        return true;
    };

    bool haveSymbol = false, haveUserDefined = false;
    // The reading in table order; every return leaves the properties after it as they were.
    [&] {
        if (!r.U8(b)) return;
        if (b <= gtGrid) SetGridType(static_cast<TGridType>(b));
        if (!r.I32(i)) return;
        SetColor(i);
        if (!r.Bool(f)) return;
        SetCtl3D(f);
        if (!r.I32(i)) return;
        SetFixRowCount(std::min(i, FRows));
        if (!r.I32(i)) return;
        SetFixColCount(std::min(i, FCols));
        if (!pixels(&TCustomRyxGrid::SetLeftMargin) || !pixels(&TCustomRyxGrid::SetTopMargin) ||
            !pixels(&TCustomRyxGrid::SetRightMargin) || !pixels(&TCustomRyxGrid::SetBottomMargin))
            return;
        if (!r.I32(i)) return;
        SetBackColor(i);
        if (!r.I32(i)) return;
        SetLineColor(i);
        if (!r.U8(b)) return;
        if (b <= bsSizeToolWin) SetBorderStyle(static_cast<TFormBorderStyle>(b));
        if (!pixels(&TCustomRyxGrid::SetLeftSpace) || !pixels(&TCustomRyxGrid::SetTopSpace) ||
            !pixels(&TCustomRyxGrid::SetRightSpace) || !pixels(&TCustomRyxGrid::SetBottomSpace))
            return;
        if (!r.I32(i)) return;
        SetShadowColor(i);
        if (!r.I32(i)) return;
        SetMovingOnRow(i);
        if (!r.I32(i)) return;
        SetMovingOnCol(i);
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
        SetOptions(options);
        if (Version < 8) SetOptions(options.Include(agoAutoCalFormula));
        if (Version < 10) SetOptions(options.Include(agoAutoSelectRow).Include(agoAutoSelectCol));
        if (Version < 11) SetOptions(options.Include(agoShowHintSymbol));
        if (Version < 12) SetOptions(options.Include(agoShowSizeInfo));
        if (Version < 13) SetOptions(options.Include(agoAutoNextRowCol));

        if (!r.Text(t, Version)) return;
        FColumnTitles->Clear();
        FColumnTitles->SetText(t);
        if (!r.U8(b)) return;
        if (b <= taCenter) SetColumnTitleAlign(static_cast<TAlignment>(b));
        if (!fontBlock(FColumnTitleFont.get(), false)) return;
        if (Version == 4) {
            for (Integer c = 0; c < FCols; ++c) {
                TRyxColumnTitle* title = Columns(c)->GetTitle();
                title->GetFont()->Assign(FColumnTitleFont.get());
                title->SetCaption(c < FColumnTitles->GetCount() ? FColumnTitles->Get(c) : WideString());
                title->SetAlignment(FColumnTitleAlign);
            }
            if (FColumnTitles->GetCount() > 0) SetGridType(gtGrid);
        }
        if (!r.I32(FSort.FSortBeginRow) || !r.I32(FSort.FSortEndRow) || !r.Bool(f)) return;
        SetShowHint(f);
        if (!fontBlock(GetFont(), true)) return;
        if (!r.I32(i)) return;
        SetFooterRows(i);
        if (!r.I32(i)) return;
        SetTitleRows(i);
        if (!r.I32(FSort.FSortCol) || !r.Bool(FSort.FSortASC)) return;

        // Reserved: two texts and a byte; missing, the reading goes on at DefaultRowHeight.
        // The first says the separators of the number texts, in files that say them.
        if (r.Left() >= 4) {
            if (!r.Text(t, Version)) return;
            if (NumberMarks) *NumberMarks = t;
            if (!r.Text(t, Version) || !r.U8(b)) return;
        }
        const bool haveDefault = r.I32(i);
        if (haveDefault && i <= MaxStoredPixels) {
            // The rows at the old default take the new one unless that makes the sheet too tall.
            Int64 total = 0;
            for (size_t k = 0; k < FRowHeights.size(); ++k)
                total += !FCustomRows[k] && FRowHeights[k].Height == FDefaultRowHeight ? i : FRowHeights[k].Height;
            if (total <= MaxSheetPixels) SetDefaultRowHeight(i);
        }
        FCustomRows.clear();
        if (!haveDefault) return;
        if (!r.I32(i)) return;
        if (SanePixels(i)) FDefaultColWidth = i;

        // Without a line space, the reading goes on at the second reserved group.
        if (r.F64(d)) {
            if (std::isfinite(d) && std::fabs(d) < 1e6) SetRTFLineSpace(d);
            if (!r.Bool(FShowGroupFooter) || !r.Bool(FShowPagesLine) || !r.Bool(FAutoShowBlobField)) return;
            Integer n;
            if (!r.I32(n)) return;
            if (n < 0 || size_t(n) > r.Left()) GridFileMalformed("background picture past the data");
            if (n > 0) LoadStoredPicture(FBackGround.get(), r.Here(), size_t(n));
            r.Skip(size_t(n));
        }
        if (r.Left() >= 4) {
            if (!r.Text(t, Version) || !r.Text(t, Version) || !r.U8(b)) return;
        }
        if (!r.Bool(FColumnUserDefined)) return;
        haveUserDefined = true;
        if (!r.Bool(FIncludeHiddenData)) return;
        bool grouped = GetGrouped();
        Integer groupHeader = GetGroupHeaderRow(), groupFooter = GetGroupFooterRow();
        const bool groupRead = r.Bool(grouped) && r.I32(groupHeader) && r.I32(groupFooter);
        FOutline.Restore(grouped, groupHeader, groupFooter);
        if (!groupRead) return;
        if (!r.Text(t, Version)) return;
        FCurrencySymbol = t;
        haveSymbol = true;
        if (!r.I32(i)) return;
        if (SanePixels(i)) FCurrencyCellWidth = i;
        if (!r.I32(i)) return;
        if (i >= 0 && i <= 20) FCurrencyDigits = i;
        if (!r.I32(FDecimalSeparatorColor) || !r.I32(FThousandSeparatorColor) || !r.I32(FTitleColor)) return;
        if (!r.I32(i)) return;
        if (SanePixels(i)) FTitleHeight = i;
        if (!r.I32(i)) return;
        if (SanePixels(i)) FTitleWidth = i;
        ChangeTitleWH();
        if (!r.I32(FCurrencySeparatorColor) || !r.Bool(FTileBackGround) || !r.I32(i)) return;
        // The old default focus colour became the system's highlight colour.
        SetFocusColor(Version <= 13 && i == 0xCAB2A9 ? TColor(clHighlight) : TColor(i));
        if (!r.Bool(FLockBackGround) || !r.Bool(HorzScrollTracking) || !r.Bool(VertScrollTracking) || !r.U8(b))
            return;
        if (b <= mdBottom) FMoveDirEnter = static_cast<TMoveDirectory>(b);
        if (!r.I32(FTitleLineColor) || !r.U8(b)) return;
        if (b <= utInch) FUnitType = static_cast<TUnitType>(b);
        for (double* m : {&FPhyLeftMargin, &FPhyRightMargin, &FPhyTopMargin, &FPhyBottomMargin}) {
            if (!r.F64(d)) return;
            if (SaneLength(d)) *m = d;
        }
    }();
    FCustomRows.clear();
    // Files older than this setting count their columns as the user's own.
    if (!haveUserDefined) FColumnUserDefined = true;
    if (!haveSymbol) return;

    // The physical sizes decide in a grid not measured in pixels. Older files hold pixel
    // sizes only, which become sizes in the grid's unit.
    const bool pixelsOnly = Version <= 11;
    if (pixelsOnly) {
        FPhyLeftMargin = PixelToPhyWidth(FLeftMargin);
        FPhyRightMargin = PixelToPhyWidth(FRightMargin);
        FPhyTopMargin = PixelToPhyHeight(FTopMargin);
        FPhyBottomMargin = PixelToPhyHeight(FBottomMargin);
        for (TRowInfo& ri : FRowHeights) {
            ri.PhyHeight = PixelToPhyHeight(ri.Height);
            ri.PhyCloneHeight = PixelToPhyHeight(ri.CloneHeight);
        }
    }
    if (FUnitType != utPixel) {
        SetPhyLeftMargin(FPhyLeftMargin);
        SetPhyTopMargin(FPhyTopMargin);
        SetPhyRightMargin(FPhyRightMargin);
        SetPhyBottomMargin(FPhyBottomMargin);
        for (Integer c = 0; c < FCols; ++c) {
            TRyxColumn* col = Columns(c);
            col->SetPhyWidth(pixelsOnly ? PixelToPhyWidth(col->GetWidth()) : col->GetPhyWidth());
            // A hidden column's record keeps the width to show it at in pixels only.
            if (!col->FVisible) col->FPhyCloneWidth = PixelToPhyWidth(col->CloneWidth);
        }
        CheckSheetTotals();
    }
    BackGroundChange(FBackGround.get());
}

// --- Frames ---------------------------------------------------------------------------------------

void** TCustomRyxGrid::CellSlots() { return FCellList->GetList(); }

void TCustomRyxGrid::ReadFrame(Integer Index, const Byte* P, Integer Length, Integer Count, Integer Version,
                               TLaterFrames& Later) {
    if (Length < 4) return;
    if (std::memcmp(P, "Cell", 4) == 0 || std::memcmp(P, "Cel_", 4) == 0) {
        // A frame for a position outside the sheet is passed over.
        if (Index < 0 || Index >= Count || FCols <= 0) return;
        TCellInfo* cell = Cells(Index / FCols, Index % FCols);
        cell->LoadFromRecord(P, size_t(Length), false, TCellInfo::rkGridFile);
        if (Version < 6 && cell->PeekFont() && cell->ShownFont()->GetName() == u"MS Sans Serif")
            cell->GetFont()->SetName(u"Arial");
    } else if (std::memcmp(P, NumberFormatTag.data(), 4) == 0) {
        if (Index < 0 || Index >= Count || FCols <= 0) return;
        TRecordReader r(P + 4, size_t(Length) - 4);
        WideString code;
        if (ReadNumberFormatCode(r, Version, code)) Cells(Index / FCols, Index % FCols)->SetNumberFormat(code);
    } else if (std::memcmp(P, "OleD", 4) == 0 || std::memcmp(P, "ChtD", 4) == 0 ||
               (std::memcmp(P, "PrnD", 4) == 0 && FPrintControl)) {
        Later.Payloads.emplace_back(reinterpret_cast<const char*>(P), size_t(Length));
    }
    // Other tags are not ours.
}

}  // namespace tarvex
