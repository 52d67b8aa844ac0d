// The designer's commands: rows and columns inserted, appended and deleted, merging, frame
// presets, files (new, open, save, save as, spreadsheet export and import), the clipboard,
// fitting an invoice to the printer page, the format dialogs, printing, page lines, the
// inspector window, the pop-up menu, and leaving the designer with OK, Cancel or the close box.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "../controls/RyxDialogs.h"
#include "AboutBox.h"
#include "CellDesigner.h"
#include "PropertyWindow.h"
#include "SmallDialogs.h"
#include "../grid/EntityStyleForm.h"
#include "../grid/GridExchangePart.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/ProgressBar.h"
#include "../platform/vcl/ToolBar.h"
#include "../print/PrintSetting.h"
#include "../print/RyxPrint.h"

namespace tarvex {

namespace {

// The grid tab's size rows after the sheet changed.
void RefreshSize(TfrmDesign* D) {
    TInspector* insp = D->frmInspForm->GetGridInspector();
    // Marks the writes below as display only: a handler that tests Updating, as OnColumnModify()
    // does, will not take the new numbers for an edit by the user.
    TFlagScope updating(D->Updating);
    insp->SetPropValueByName(u"Cols", Variant(D->RyxGrid1->GetCols()));
    insp->SetPropValueByName(u"Rows", Variant(D->RyxGrid1->GetRows()));
    insp->ItemsChanged();
}

// The name a file is saved under: Ext appended when the name itself (not its folder) has no
// extension, or ends with a dot.
WideString WithExtension(const WideString& FileName, const WideString& Ext) {
    // The extension includes its dot, so a length of at most 1 means there is nothing behind it.
    // With ".tvd", "plan" becomes "plan.tvd", while "plan.txt" keeps its own extension.
    return ExtractFileExt(FileName).size() <= 1 ? FileName + Ext : FileName;
}

}  // namespace

// --- Rows and columns -------------------------------------------------------------------------

void TfrmDesign::btnInsertRowClick(TObject*) {
    // A negative index means there is no current row to insert at. The append commands need no
    // such test, as they work from the end of the sheet.
    if (RyxGrid1->GetRealRow() < 0) return;
    RyxGrid1->InsertRow(RyxGrid1->GetRealRow(), 1, true);
    RefreshSize(this);
    SetModifiedTrue();
}

void TfrmDesign::btnInsertColClick(TObject*) {
    if (RyxGrid1->GetRealCol() < 0) return;
    RyxGrid1->InsertCol(RyxGrid1->GetRealCol(), 1);
    RefreshSize(this);
    SetModifiedTrue();
}

void TfrmDesign::btnAppendRowClick(TObject*) {
    RyxGrid1->AppendRow(1, true);
    RefreshSize(this);
    FModified = true;
}

void TfrmDesign::btnAppendColClick(TObject*) {
    RyxGrid1->AppendCol(1, true);
    RefreshSize(this);
    FModified = true;
}

namespace {

// The block's rows (columns), else the current one; each deletion moves the next ones up.
void DeleteLines(TfrmDesign* D, bool Rows) {
    TCustomRyxGrid* g = D->RyxGrid1;
    // The block is copied before the first deletion, so the loop's bounds stay those the user
    // selected, whatever deleting does to the selection.
    const TCellArea block = g->GetSelectionArea();
    auto remove = [&](Integer I) { Rows ? g->DeleteRow(I) : g->DeleteCol(I); };
    if (block.Row1 != -1) {
        TCustomRyxGrid::TUpdateBracket bracket(g);
        const Integer first = Rows ? block.Row1 : block.Col1, last = Rows ? block.Row2 : block.Col2;
        // The index stays at first while i only counts. For rows 3 to 5, row 3 is deleted three
        // times: after the first deletion the old row 4 has become row 3. Passing i instead would
        // skip every other line.
        for (Integer i = first; i <= last; ++i) remove(first);
    } else if (D->HasCurrentCell()) {
        remove(Rows ? g->GetRealRow() : g->GetRealCol());
    }
    RefreshSize(D);
    D->SetModifiedTrue();
}

}  // namespace

void TfrmDesign::btnDelRowClick(TObject*) { DeleteLines(this, true); }
void TfrmDesign::btnDelColClick(TObject*) { DeleteLines(this, false); }

namespace {

// The values index the texts table in InsertCount(), so both must keep the same order:
// ccInsertCols is 2 and picks the third pair of texts.
enum TCountCommand : uint8_t { ccInsertRows, ccAppendRows, ccInsertCols, ccAppendCols };

void InsertCount(TfrmDesign* D, TCountCommand Command) {
    // Holds functions rather than strings, so each text is fetched when the dialog is about to
    // open.
    static const struct {
        WideString (*Caption)();
        WideString (*Label)();
    } texts[] = {{SInsertCountDlgCaption1, SInsertCountDlgLabelCaption1},
                 {SInsertCountDlgCaption2, SInsertCountDlgLabelCaption1},
                 {SInsertCountDlgCaption3, SInsertCountDlgLabelCaption2},
                 {SInsertCountDlgCaption4, SInsertCountDlgLabelCaption2}};
    auto dlg = std::make_unique<TdlgInsertCount>(D);
    dlg->Label1->SetCaption(texts[Command].Label());
    dlg->SetCaption(texts[Command].Caption());
    if (dlg->ShowModal() != mrOk) return;
    TCustomRyxGrid* g = D->RyxGrid1;
    // Inserting needs a current line to insert at; appending does not, so only the two insert
    // commands can be turned away here.
    if ((Command == ccInsertRows && g->GetRealRow() < 0) || (Command == ccInsertCols && g->GetRealCol() < 0)) return;
    // No number counts as one; a count below one inserts nothing.
    const Integer n = dlg->GetCount();
    if (n < 1) return;
    switch (Command) {
        case ccInsertRows: g->InsertRow(g->GetRealRow(), n, true); break;
        case ccAppendRows: g->AppendRow(n, true); break;
        case ccInsertCols: g->InsertCol(g->GetRealCol(), n); break;
        case ccAppendCols: g->AppendCol(n, true); break;
    }
    RefreshSize(D);
    D->SetModifiedTrue();
}

}  // namespace

void TfrmDesign::menInsertRowsClick(TObject*) { InsertCount(this, ccInsertRows); }
void TfrmDesign::menAddRowsClick(TObject*) { InsertCount(this, ccAppendRows); }
void TfrmDesign::menInsertColsClick(TObject*) { InsertCount(this, ccInsertCols); }
void TfrmDesign::menAddColsClick(TObject*) { InsertCount(this, ccAppendCols); }

void TfrmDesign::btnMergeClick(TObject*) {
    if (!HasBlock()) return;
    RyxGrid1->MergeSelection();
    SetModifiedTrue();
}

void TfrmDesign::menUnMergeClick(TObject*) {
    if (!HasCurrentCell()) return;
    // PeekCell() can yield null, which means there is no cell here and nothing to split.
    TCellInfo* cell = RyxGrid1->PeekCell(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
    if (!cell) return;
    // The two directions are tested separately, so the design is marked modified only if a span
    // really changes. A cell over 3 rows and 1 column has just its rows reset.
    if (cell->GetRows() > 1) {
        cell->SetRows(1);
        SetModifiedTrue();
    }
    if (cell->GetCols() > 1) {
        cell->SetCols(1);
        SetModifiedTrue();
    }
}

// --- Frame presets ------------------------------------------------------------------------------

namespace {

// Frames and Lines choose which group of four is written; a group not chosen keeps its settings.
// btnNoFrameClick() relies on this: it clears the frames and leaves the lines alone.
void AllSides(TCellInfo* C, bool Frames, bool Lines, bool Value) {
    if (Frames) {
        C->SetLeftFrame(Value);
        C->SetTopFrame(Value);
        C->SetRightFrame(Value);
        C->SetBottomFrame(Value);
    }
    if (Lines) {
        C->SetLeftLine(Value);
        C->SetTopLine(Value);
        C->SetRightLine(Value);
        C->SetBottomLine(Value);
    }
}

// All frames (Lines and Value true) or no frame (frames only, false): the current cell, then
// the block's cells.
void FramePreset(TfrmDesign* D, bool Lines, bool Value) {
    if (!D->HasCurrentCell()) return;
    TCustomRyxGrid* g = D->RyxGrid1;
    TCellInfo* current = g->GetSelCell();
    if (!current) return;
    const TCellArea block = g->GetSelectionArea();
    // Opened only for a block, and held until the method returns, so that the write to the current
    // cell and the loop over the block fall into one update.
    std::optional<TCustomRyxGrid::TUpdateBracket> bracket;
    if (block.Row1 != -1) bracket.emplace(g);
    // The current cell is written on its own because it is the only target when there is no block.
    // If it also lies in the block, the loop sets the same values again.
    AllSides(current, true, Lines, Value);
    D->RyxGrid1AfterSelectCell(g, g->GetRealRow(), g->GetRealCol());
    D->SetModifiedTrue();
    if (block.Row1 == -1) return;
    for (Integer r = block.Row1; r <= block.Row2; ++r)
        for (Integer c = block.Col1; c <= block.Col2; ++c) AllSides(g->Cells(r, c), true, Lines, Value);
    D->SetModifiedTrue();
}

}  // namespace

void TfrmDesign::btnAllFrameClick(TObject*) { FramePreset(this, true, true); }
void TfrmDesign::btnNoFrameClick(TObject*) { FramePreset(this, false, false); }

void TfrmDesign::btnFrameClick(TObject*) {
    if (!HasCurrentCell()) return;
    const TCellArea block = RyxGrid1->GetSelectionArea();
    // With no block the outline of the selection is the current cell itself, so it gets all four
    // sides.
    if (block.Row1 == -1) {
        if (TCellInfo* current = RyxGrid1->GetSelCell()) {
            AllSides(current, true, true, true);
            RyxGrid1AfterSelectCell(RyxGrid1, RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
            SetModifiedTrue();
        }
        return;
    }
    SetModifiedTrue();
    TCustomRyxGrid::TUpdateBracket bracket(RyxGrid1);
    for (Integer r = block.Row1; r <= block.Row2; ++r)
        for (Integer c = block.Col1; c <= block.Col2; ++c) {
            TCellInfo* cell = RyxGrid1->Cells(r, c);
            // The four tests are independent, not alternatives. In a block of rows 2 to 4 and
            // columns 1 to 3, cell (2, 1) gets left and top and cell (3, 2) gets nothing; in a
            // block one column wide each cell gets both left and right.
            if (c == block.Col1) {
                cell->SetLeftFrame(true);
                cell->SetLeftLine(true);
            }
            if (c == block.Col2) {
                cell->SetRightFrame(true);
                cell->SetRightLine(true);
            }
            if (r == block.Row1) {
                cell->SetTopFrame(true);
                cell->SetTopLine(true);
            }
            if (r == block.Row2) {
                cell->SetBottomFrame(true);
                cell->SetBottomLine(true);
            }
        }
}

// --- Files ----------------------------------------------------------------------------------------

void TfrmDesign::btnOpenClick(TObject*) {
    // Runs on each way out, the early returns and the exception included, so the grid gets the
    // focus back in all cases.
    TOnExit focus([this] { FocusGrid(); });
    if (!MayReplaceDesign()) return;
    if (!OpenGrid->Execute()) return;
    const WideString file = AnsiToWide(OpenGrid->GetFileName());
    // Named only once it loaded: a file that failed, was refused or went away since the
    // dialog leaves the design on its old name, so that Save never writes elsewhere.
    if (!RyxGrid1->LoadFromFile(file)) {
        // Only a file that no longer exists raises the error here, and its text is therefore built
        // from ENOENT rather than from errno. For a file that is still there the method just
        // returns.
        if (!FileExists(file))
            throw EFOpenError(Format(SFOpenError(), {u"\"" + file + u"\""}) + u". " + Utf8ToWide(std::strerror(ENOENT)));
        return;
    }
    FFileName = file;
    // In file mode the design now equals its file and counts as unmodified. An internal design is
    // meant for the caller's grid, which does not have the loaded content yet, so it counts as
    // modified.
    FModified = FInternalDesign;
    UpdateGridProperty();
    UpdateReportProperty();
    RyxGrid1->SetRow(0);
    RyxGrid1->SetCol(0);
}

void TfrmDesign::btnSaveClick(TObject*) {
    // A design without a name has nowhere to go, so the user is asked for one; menSaveASClick()
    // then does the saving.
    if (FFileName.empty()) return menSaveASClick(menSaveAS);
    RyxGrid1->SaveToFile(FFileName, true);
    // Saving an internal design to a file does not hand it to the caller, so it stays modified and
    // btnCancelClick() still asks.
    if (!FInternalDesign) FModified = false;
}

void TfrmDesign::menSaveASClick(TObject*) {
    TOnExit focus([this] { FocusGrid(); });
    SaveGrid->SetInitialDir(WideToAnsi(DialogFolder()));
    SaveGrid->SetFileName(WideToAnsi(FFileName));
    if (!SaveGrid->Execute()) return;
    WideString file = AnsiToWide(SaveGrid->GetFileName());
    if (file.empty()) return;
    // The extension is completed before the test for an existing file, so the question about
    // overwriting names the file that will really be written.
    file = WithExtension(file, u".tvd");
    if (FileExists(file) &&
        MessageBox(Format(SFileAlreadyExist(), {file}), SErrorCaption(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    RyxGrid1->SaveToFile(file, true);
    // Adopted only after SaveToFile() has returned: a refused overwrite or an exception leaves the
    // design under its earlier name.
    FFileName = file;
    if (!FInternalDesign) FModified = false;
}

void TfrmDesign::menFileNewClick(TObject*) {
    // Asked before the size dialog opens; cancelling either one leaves the sheet as it is.
    if (!MayReplaceDesign()) return;
    auto dlg = std::make_unique<TfrmTableRC>(nullptr);
    if (dlg->ShowModal() != mrOk) return;
    const Integer rows = dlg->GetRowCount(), cols = dlg->GetColCount();
    {
        TCustomRyxGrid::TUpdateBracket bracket(RyxGrid1);
        RyxGrid1->SetRows(rows);
        RyxGrid1->SetCols(cols);
    }
    FModified = FInternalDesign;
    // Without a name the next Save goes through Save As and cannot overwrite the file of the
    // previous design.
    FFileName.clear();
    RyxGrid1->SetRow(0);
    RyxGrid1->SetCol(0);
    UpdateGridProperty();
    UpdateReportProperty();
}

bool TfrmDesign::MayReplaceDesign() {
    if (!FModified) return true;
    // Cancel matches neither case below and so gives false, which makes the open and new commands
    // stop.
    const int answer = AskToKeepChanges(false);
    // Another design takes this one's place only once it was saved.
    return answer == IDNO || (answer == IDYES && SaveDesign());
}

// Tries three places in turn: the folder of the current file, the start folder, the documents
// folder. A folder that has since disappeared is passed over.
WideString TfrmDesign::DialogFolder() const {
    if (!FFileName.empty()) {
        std::error_code ec;
        // A bare name such as "plan.tvd" has no parent folder, so it is made absolute first. The
        // error code keeps a failure here from throwing and lets the search go on.
        const std::filesystem::path file = std::filesystem::absolute(WideToUtf8(FFileName), ec);
        if (!ec && std::filesystem::is_directory(file.parent_path(), ec)) return Utf8ToWide(file.parent_path().string());
    }
    std::error_code ec;
    if (!FStartFolder.empty() && std::filesystem::is_directory(WideToUtf8(FStartFolder), ec)) return FStartFolder;
    return GetDocumentsFolder();
}

bool TfrmDesign::SaveDesign() {
    btnSaveClick(btnSave);
    // A cancelled Save As leaves the design unsaved (and modified, in file mode).
    return !FFileName.empty() && (FInternalDesign || !FModified);
}

void TfrmDesign::btnExportClick(TObject*) {
    TOnExit focus([this] { FocusGrid(); });
    ExportDialog->SetInitialDir(WideToAnsi(DialogFolder()));
    if (!ExportDialog->Execute()) return;
    ProgressBar->SetPosition(0);
    ProgressBar->SetVisible(true);
    // Destroyed before the focus guard above, so the bar is hidden first and the grid takes the
    // focus afterwards, also when the export throws.
    TOnExit hide([this] { ProgressBar->SetVisible(false); });
    WideString file = AnsiToWide(ExportDialog->GetFileName());
    // Stricter than WithExtension(): case is ignored, so "a.XLSX" stays, but another extension is
    // kept and extended, so "a.xls" becomes "a.xls.xlsx".
    if (!SameText(ExtractFileExt(file), u".xlsx")) file += u".xlsx";
    // Starts as true so that declining to overwrite, which skips the export, is not reported as a
    // failure.
    bool done = true;
    if (!FileExists(file) ||
        MessageBox(Format(SFileAlreadyExist(), {file}), SErrorCaption(), MB_YESNO | MB_ICONWARNING) == IDYES)
        done = RyxGrid1->ExportToExcel(file, ProgressBar);
    if (!done) MessageBox(Format(SCannotCreateFile(), {file}), SErrorCaption(), MB_ICONINFORMATION);
}

void TfrmDesign::btnImportClick(TObject*) {
    TOnExit focus([this] { FocusGrid(); });
    if (!ImportDialog->Execute()) return;
    ProgressBar->SetPosition(0);
    ProgressBar->SetVisible(true);
    {
        TOnExit hide([this] { ProgressBar->SetVisible(false); });
        const WideString file = AnsiToWide(ImportDialog->GetFileName());
        // A file that cannot be read says so rather than pass for imported.
        if (!RyxGrid1->ImportFromExcel(file, ProgressBar))
            MessageBox(Format(SFOpenError(), {file}), SErrorCaption(), MB_ICONINFORMATION);
        UpdateGridProperty();
        UpdateReportProperty();
    }
    FModified = true;
}

// --- Clipboard --------------------------------------------------------------------------------------

void TfrmDesign::btnCopyClick(TObject*) { RyxGrid1->CopyToClipBoard(); }

namespace {

// The lines a paste fills from First on, Count of them: those the sheet lacks are appended
// (hidden lines are stepped over, as the paste does). True when it grew.
bool GrowFor(Integer First, Integer Count, Integer Lines, const std::function<bool(Integer)>& Usable,
             const std::function<void(Integer)>& Append) {
    Integer have = 0;
    for (Integer i = First; i < Lines && have < Count; ++i)
        if (Usable(i)) ++have;
    if (have >= Count) return false;
    Append(Count - have);
    return true;
}

}  // namespace

// The design is the user's to size: a paste larger than it makes it larger, rather than drop
// what does not fit. The lines added look like the last one, which the paste fills too, unless
// a merged area on it would be repeated over them and hide what is pasted there.
void TfrmDesign::btnPasteClick(TObject*) {
    Integer rows = 0, cols = 0;
    TCustomRyxGrid* g = RyxGrid1;
    // Without a current cell or a table on the clipboard the sheet is not enlarged; the paste
    // below is attempted all the same.
    if (g->GetRow() >= 0 && g->GetCol() >= 0 && g->ExchangePart().ClipboardTableSize(rows, cols)) {
        // Tells whether the last row (or column) is free of merged areas. The answer goes to
        // AppendRow() or AppendCol() as the choice whether the new lines take after the last one.
        auto plainLast = [g](bool Rows) {
            const Integer last = (Rows ? g->GetRows() : g->GetCols()) - 1, across = Rows ? g->GetCols() : g->GetRows();
            for (Integer k = 0; k < across; ++k) {
                Integer r = Rows ? last : k, c = Rows ? k : last;
                // May change r and c, which is why they are fresh copies in each round. The span
                // is tested on the cell they name afterwards, so that a merged area reaching the
                // last line from elsewhere is found too.
                g->GetRealRowCol(r, c);
                if (const TCellInfo* m = g->PeekCell(r, c); m && (m->GetRows() > 1 || m->GetCols() > 1)) return false;
            }
            return true;
        };
        const bool taller = GrowFor(
            g->GetRow(), rows, g->GetRows(), [g](Integer R) { return g->GetRowHeight(R) > 0 && g->GetRowVisible(R); },
            [&](Integer N) { g->AppendRow(N, plainLast(true)); });
        // Runs after the rows have grown, so plainLast() checks the last column over the new rows
        // as well. Both results are stored before they are combined; calling GrowFor() inside the
        // || would skip the columns whenever rows were added.
        const bool wider = GrowFor(
            g->GetCol(), cols, g->GetCols(), [g](Integer C) { return g->GetColWidth(C) > 0 && g->GetColVisible(C); },
            [&](Integer N) { g->AppendCol(N, plainLast(false)); });
        if (taller || wider) RefreshSize(this);
    }
    // Must follow the growth above, so that the lines the data needs are already there.
    RyxGrid1->PasteFromClipBoard(false);
    RyxGrid1AfterSelectCell(RyxGrid1, RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
    SetModifiedTrue();
}

void TfrmDesign::menCutClick(TObject*) { RyxGrid1->CutToClipBoard(); }

// --- Fit to the printer page ------------------------------------------------------------------------

namespace {

// Narrows the lines (columns or rows) from the last to the first until their total fits
// Target: each first down to 1, then each by one more while any is left.
void Shrink(Integer Count, Integer Total, Integer Target, const std::function<Integer(Integer)>& Get,
            const std::function<void(Integer, Integer)>& Set) {
    Integer total = Total;
    // Takes as much as possible from the last line before touching the one before it. For widths
    // 100, 80 and 60 with a total of 240 and a target of 150, the last goes to 1 (total 181) and
    // the middle to 49 (total 150); the first keeps its 100.
    for (Integer i = Count - 1; i >= 0; --i) {
        Integer w = Get(i);
        while (w > 1 && total > Target) {
            --w;
            --total;
        }
        Set(i, w);
        if (total <= Target) return;
    }
    // Reached only when the first pass was not enough. Three columns of width 1 with a target of 2
    // end as 1, 1 and 0; the max keeps a size from going below zero.
    for (Integer i = Count - 1; i >= 0 && total > Target; --i) {
        Set(i, std::max<Integer>(Get(i) - 1, 0));
        --total;
    }
}

}  // namespace

void TfrmDesign::menGetSizeFromPrinterClick(TObject*) {
    if (RyxGrid1->GetGridType() != gtInvoice) {
        MessageBox(SGridTypeMustBeInvoice(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    auto* p = dynamic_cast<TRyxPrint*>(RyxGrid1->GetPrintControl());
    // A grid with no print control, or with one that is not a TRyxPrint, has no page to fit to,
    // and the command ends without a message.
    if (!p) return;
    const Integer l = RyxGrid1->XmmToPixel(p->GetPageMargins()->GetLeft());
    const Integer r = RyxGrid1->XmmToPixel(p->GetPageMargins()->GetRight());
    const Integer t = RyxGrid1->YmmToPixel(p->GetPageMargins()->GetTop());
    const Integer b = RyxGrid1->YmmToPixel(p->GetPageMargins()->GetBottom());
    const Integer pw = p->GetPageScreenWidth(), ph = p->GetPageScreenHeight();
    // The comparison includes equality, so past this point at least one pixel is left between the
    // margins and Shrink() gets a target of 1 or more.
    if (l + r >= pw || t + b >= ph) {
        MessageBox(SPrintableAreaSmall(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    // Widths, then heights, then the Grid tab: one operation.
    TCustomRyxGrid::TUpdateBracket bracket(RyxGrid1);
    RyxGrid1->SetLeftMargin(l);
    RyxGrid1->SetTopMargin(t);
    const Integer w = RyxGrid1->GetInnerWidth();
    // A sheet that fits keeps its widths and the right margin takes up the rest: with a page of
    // 800, a left margin of 40 and a width of 600 it becomes 160. At a width of 760 and a right
    // margin of 40, the margin stays and the columns are narrowed to 720 in all.
    if (w + l + r <= pw) {
        RyxGrid1->SetRightMargin(pw - w - l);
    } else {
        RyxGrid1->SetRightMargin(r);
        Shrink(RyxGrid1->GetCols(), w, pw - l - r, [&](Integer c) { return RyxGrid1->GetColWidth(c); },
               [&](Integer c, Integer v) { RyxGrid1->SetColWidth(c, v); });
    }
    // Heights follow the same scheme as widths, with the bottom margin taking the slack or the
    // rows being shrunk from the last upwards.
    const Integer h = RyxGrid1->GetInnerHeight();
    if (h + t + b <= ph) {
        RyxGrid1->SetBottomMargin(ph - h - t);
    } else {
        RyxGrid1->SetBottomMargin(b);
        Shrink(RyxGrid1->GetRows(), h, ph - t - b, [&](Integer c) { return RyxGrid1->GetRowHeight(c); },
               [&](Integer c, Integer v) { RyxGrid1->SetRowHeight(c, v); });
    }
    UpdateGridProperty();
}

// --- Dialogs, printing, objects -----------------------------------------------------------------------

void TfrmDesign::menCellStyleClick(TObject*) {
    auto dlg = std::make_unique<TfrmEntityStyle>(this);
    // The dialog works on the grid handed to it. Nothing is copied back here after OK; the method
    // only marks the design and runs the handler for the current cell again.
    dlg->SetCell(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol(), RyxGrid1);
    if (dlg->ShowModal() != mrOk) return;
    FModified = true;
    RyxGrid1AfterSelectCell(RyxGrid1, RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
}

void TfrmDesign::menColumnStyleClick(TObject*) {
    auto dlg = std::make_unique<TfrmEntityStyle>(this);
    dlg->SetColumn(RyxGrid1->Columns(RyxGrid1->GetRealCol()), RyxGrid1);
    if (dlg->ShowModal() != mrOk) return;
    FModified = true;
    RyxGrid1AfterSelectCell(RyxGrid1, RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
}

void TfrmDesign::menPrintClick(TObject*) {
    if (AskPrintFile(this, FRyxPrint->GetDocumentName(), DialogFolder())) FRyxPrint->PrintReport();
}

void TfrmDesign::btnPrintClick(TObject*) {
    FRyxPrint->ShowReport();
    // The page lines follow print settings changed in the preview.
    if (RyxGrid1->GetShowPagesLine()) {
        // The property is already true, so it is switched off and on again to have the lines set
        // up anew with the current print settings.
        RyxGrid1->SetShowPagesLine(false);
        RyxGrid1->SetShowPagesLine(true);
    }
}

void TfrmDesign::menInsertGraphicClick(TObject* Sender) { SelGraphic(Sender); }

void TfrmDesign::menAboutClick(TObject*) { ShowAboutBox(); }

void TfrmDesign::menKeysClick(TObject*) {
    MessageBox(SDesignerKeys(), SHelp(), MB_OK | MB_ICONINFORMATION);
}

// --- Page lines and the inspector window ------------------------------------------------------------

void TfrmDesign::btnPageLineClick(TObject*) { PostMessage(GetHandle(), CM_DESIGNERPAGELINE, 0, 0); }

// The button posts this message instead of switching directly, so the change happens after its
// click has been handled. menPageLineClick() sets the button's state itself and would otherwise do
// so in the middle of the click.
void TfrmDesign::CMPageLine(TMessage&) { menPageLineClick(menPageLine); }

void TfrmDesign::menPageLineClick(TObject*) {
    // The menu item's check mark holds the state; the button, the grid and the inspector are
    // brought in line with it.
    const bool on = !menPageLine->GetChecked();
    menPageLine->SetChecked(on);
    btnPageLine->SetDown(on);
    RyxGrid1->SetShowPagesLine(on);
    TFlagScope updating(Updating);
    // Shows the value read back from the grid rather than the one asked for.
    frmInspForm->GetGridInspector()->SetPropValueByName(u"ShowPagesLine", Variant(RyxGrid1->GetShowPagesLine()));
    frmInspForm->GetGridInspector()->ItemsChanged();
}

void TfrmDesign::btnShowProClick(TObject*) {
    if (!frmInspForm->GetVisible()) frmInspForm->Show();
    // Done even when the window was visible already, as it may lie behind another one.
    SetForegroundWindow(frmInspForm->GetHandle());
}

void TfrmDesign::menInspectorClick(TObject*) {
    const bool on = !menInspector->GetChecked();
    menInspector->SetChecked(on);
    if (on) {
        frmInspForm->Show();
    } else {
        frmInspForm->Hide();
    }
}

void TfrmDesign::menGoToInspectorClick(TObject*) {
    // An open cell editor is closed before the keyboard goes to the inspector, so that it does not
    // stay open in a grid that has lost the focus.
    if (RyxGrid1->GetEditorMode()) RyxGrid1->HideEditor();
    if (!menInspector->GetChecked()) {
        menInspector->SetChecked(true);
        frmInspForm->Show();
    }
    frmInspForm->TakeKeyboard();
}

// --- Grid hooks -------------------------------------------------------------------------------------

void TfrmDesign::RyxGrid1UpdateData(TObject*, Integer Row, Integer Col) {
    // Modifing holds back only the refresh; the design is marked modified in either case.
    if (!Modifing) RyxGrid1AfterSelectCell(RyxGrid1, Row, Col);
    SetModifiedTrue();
}

void TfrmDesign::FormKeyDown(TObject*, WORD&, TShiftState) {}

// --- Leaving the designer -------------------------------------------------------------------------

void TfrmDesign::btnOKClick(TObject*) {
    if (RyxGrid1->GetEditorMode()) RyxGrid1->HideEditor();
    // Tells FormClose() that the decision has been made, so it does not ask about changes again.
    // It must be set before the modal result, which is what brings the form to close.
    FmanualClose = true;
    SetModalResult(mrOk);
}

int TfrmDesign::AskToKeepChanges(bool Leaving) {
    // Leaving an internal design hands the changes to the caller's grid; a design replaced
    // by another keeps them only in a file.
    return MessageBox(FInternalDesign && Leaving ? SApplyWarning() : SSaveWarning(), SErrorCaption(),
                      MB_YESNOCANCEL | MB_ICONINFORMATION);
}

void TfrmDesign::btnCancelClick(TObject*) {
    // Comes before the test of FModified, so that a change the grid reports while its editor
    // closes is still counted.
    if (RyxGrid1->GetEditorMode()) RyxGrid1->HideEditor();
    FmanualClose = true;
    if (!FModified) return SetModalResult(mrCancel);
    switch (AskToKeepChanges(true)) {
        case IDYES:
            // In file mode the designer closes only once the design was saved.
            if (!FInternalDesign && !SaveDesign()) {
                // Saving was cancelled or failed, so the designer stays open. The flag is taken
                // back, or a later click on the close box would drop the changes without a
                // question.
                FmanualClose = false;
                return;
            }
            SetModalResult(mrOk);
            break;
        case IDNO: SetModalResult(mrCancel); break;
        // Cancel sets no modal result, so the designer stays open, again with the flag taken back
        // for the next attempt to close.
        default: FmanualClose = false; break;
    }
}

void TfrmDesign::FormClose(TObject*, TCloseAction& Action) {
    if (RyxGrid1->GetEditorMode()) RyxGrid1->HideEditor();
    // True only for a close that did not come through OK or Cancel, such as the close box, with
    // changes pending. The answers are treated as in btnCancelClick().
    if (!FmanualClose && FModified) {
        const int answer = AskToKeepChanges(true);
        if (answer == IDCANCEL || (answer == IDYES && !FInternalDesign && !SaveDesign())) {
            // caNone keeps the form open, and the return leaves the inspector open with it.
            Action = caNone;
            return;
        }
        // Yes reports success to the caller, either to take over an internal design or after the
        // file was saved; No leaves the modal result as it was.
        if (answer == IDYES) SetModalResult(mrOk);
    }
    frmInspForm->Close();
}

}  // namespace tarvex
